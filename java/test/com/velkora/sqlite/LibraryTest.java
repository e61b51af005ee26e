package com.velkora.sqlite;

import static com.velkora.sqlite.SQLiteImpl.*;
import static org.junit.jupiter.api.Assertions.*;

import com.velkora.jni.JNIUtils;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.function.Consumer;
import org.junit.jupiter.api.Test;

class LibraryTest {
    static {
        new Db().close();
    }

    @Test
    void versionsTellWhatIsInside() {
        // Built and run with the same SQLite here; the number is the string's.
        assertEquals(libversion(), VERSION());
        String[] parts = VERSION().split("\\.");
        int number = Integer.parseInt(parts[0]) * 1_000_000 + Integer.parseInt(parts[1]) * 1_000
                + Integer.parseInt(parts[2]);
        assertEquals(number, VERSIONNUMBER());
        assertTrue(VERSIONNUMBER() >= 3_040_000, "at least 3.40: " + VERSION());
        try (Db db = new Db()) {
            assertEquals(libversion(), db.value("SELECT sqlite_version()"));
        }
    }

    @Test
    void secondInitlibIsHarmless() {
        assertTrue(initlib(0));
        try (Db db = new Db()) {
            assertThrows(SQLiteException.class, () -> prepare(db.handle, "nonsense"));
        }
    }

    /** SQLite's error log reaches _println as its message alone, never with the code. */
    @Test
    void errorLogReachesPrintlnWithoutCode() {
        List<String> lines = Collections.synchronizedList(new ArrayList<>());
        Consumer<String> saved = JNIUtils.getConsole();
        JNIUtils.setConsole(lines::add);
        try (Db db = new Db()) {
            assertThrows(SQLiteException.class, () -> prepare(db.handle, "SELECT * FROM no_such_table_here"));
        } finally {
            JNIUtils.setConsole(saved);
        }
        assertEquals(1, lines.size(), lines::toString);
        assertTrue(lines.get(0).startsWith("no such table: no_such_table_here"), lines.get(0));
    }

    /** A failing console while SQLite logs does not hide the SQLite error: it replaces it. */
    @Test
    void sqliteExceptionReplacesOneRaisedDuringTheCall() {
        Consumer<String> saved = JNIUtils.getConsole();
        JNIUtils.setConsole(line -> {
            throw new IllegalStateException("console broken");
        });
        try (Db db = new Db()) {
            SQLiteException e = assertThrows(SQLiteException.class, () -> prepare(db.handle, "SELECT * FROM nowhere"));
            assertEquals("no such table: nowhere", e.getMessage());
            // Calls that log and do not raise leave nothing pending either.
            assertEquals("[1]", String.valueOf(db.column("SELECT 1")));
        } finally {
            JNIUtils.setConsole(saved);
        }
    }
}
