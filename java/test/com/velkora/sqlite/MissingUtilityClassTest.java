package com.velkora.sqlite;

import static com.velkora.sqlite.SQLiteImpl.*;
import static org.junit.jupiter.api.Assertions.*;

import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/**
 * Run on a class path without com.velkora.jni.JNIUtils: initlib reports the missing class,
 * and SQLite is initialised all the same.
 */
@Tag("own-jvm")
class MissingUtilityClassTest {
    @Test
    void initlibFailsButSqliteWorks() {
        assertThrows(ClassNotFoundException.class, () -> Class.forName("com.velkora.jni.JNIUtils"));
        assertThrows(NoClassDefFoundError.class, () -> initlib(0), "FindClass's error is left pending");
        long db = open(":memory:");
        assertNotEquals(0L, db);
        long s = prepare(db, "SELECT jsonval('{\"a\":7}', 'a')");
        assertEquals(SQLITE_ROW, step(s));
        assertEquals(7.0, columnDouble(s, 0), "functions registered on open");
        assertEquals(SQLITE_OK, SQLiteImpl.finalize(s));
        close(db);
    }
}
