package com.velkora.sqlite;

import static com.velkora.sqlite.SQLiteImpl.*;
import static org.junit.jupiter.api.Assertions.*;

import com.velkora.jni.JNIUtils;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/**
 * Runtime code 4: no method ID is cached, every raise and every log line looks its Java
 * method up again. Needs a JVM in which initlib was never called with another code (the
 * lookup count itself is shown by the native unit tests).
 */
@Tag("own-jvm")
class NoCacheRuntimeTest {
    @Test
    void everyCallLooksUpAgainAndStillWorks() {
        assertTrue(initlib(RUNTIME_NO_CACHE));
        List<String> lines = new ArrayList<>();
        JNIUtils.setConsole(lines::add);
        long db = open(":memory:");
        try {
            for (int i = 0; i < 3; i++) {
                String table = "missing" + i;
                SQLiteException e = assertThrows(SQLiteException.class, () -> prepare(db, "SELECT * FROM " + table));
                assertEquals("no such table: " + table, e.getMessage());
            }
            assertEquals(3, lines.size(), lines::toString);
            for (int i = 0; i < 3; i++) assertTrue(lines.get(i).startsWith("no such table: missing" + i), lines.get(i));
        } finally {
            close(db);
        }

        // After a shutdown, initlib configures and initialises SQLite again, log included.
        shutdownlib();
        assertTrue(initlib(RUNTIME_NO_CACHE));
        lines.clear();
        long again = open(":memory:");
        try {
            assertThrows(SQLiteException.class, () -> prepare(again, "SELECT * FROM after_restart"));
            assertEquals(1, lines.size(), lines::toString);
            assertTrue(lines.get(0).startsWith("no such table: after_restart"), lines.get(0));
        } finally {
            close(again);
        }
    }
}
