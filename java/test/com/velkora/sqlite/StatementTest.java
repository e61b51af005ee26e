package com.velkora.sqlite;

import static com.velkora.sqlite.SQLiteImpl.*;
import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

class StatementTest {
    static {
        new Db().close();  // initlib before any other call
    }

    @Test
    void bindsAndReadsEveryType() {
        try (Db db = new Db()) {
            db.exec("CREATE TABLE t(i INTEGER, l INTEGER, d REAL, s TEXT, b BLOB, n)");
            long ins = prepare(db.handle, "INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)");
            assertEquals(6, bindParameterCount(ins));
            assertEquals(SQLITE_OK, bindInt(ins, 1, Integer.MIN_VALUE));
            assertEquals(SQLITE_OK, bindInt64(ins, 2, Long.MAX_VALUE));
            assertEquals(SQLITE_OK, bindDouble(ins, 3, -0.125));
            assertEquals(SQLITE_OK, bindText(ins, 4, "héllo"));
            assertEquals(SQLITE_OK, bindBlob(ins, 5, new byte[] {0, -1, 7}));
            assertEquals(SQLITE_OK, bindNull(ins, 6));
            assertEquals(SQLITE_DONE, step(ins));
            assertEquals(1, changes(db.handle));
            assertEquals(SQLITE_OK, SQLiteImpl.finalize(ins));

            long q = prepare(db.handle, "SELECT i, l, d, s, b, n, i + 1 AS e FROM t");
            assertEquals(SQLITE_ROW, step(q));
            assertEquals(7, columnCount(q));
            int[] types = {SQLITE_INTEGER, SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL, SQLITE_INTEGER};
            for (int c = 0; c < types.length; c++) assertEquals(types[c], columnType(q, c), "column " + c);
            assertEquals(Integer.MIN_VALUE, columnInt(q, 0));
            assertEquals(Long.MAX_VALUE, columnInt64(q, 1));
            assertEquals(-1, columnInt(q, 1), "columnInt keeps the low 32 bits");
            assertEquals(-0.125, columnDouble(q, 2));
            assertEquals("héllo", columnText(q, 3));
            assertArrayEquals(new byte[] {0, -1, 7}, columnBlob(q, 4));
            assertNull(columnText(q, 5));
            assertArrayEquals(new byte[0], columnBlob(q, 5), "NULL reads as an empty array, never null");
            assertEquals("-2147483648", columnText(q, 0));
            assertEquals((double) Integer.MIN_VALUE, columnDouble(q, 0));

            assertEquals("s", columnName(q, 3));
            assertEquals("e", columnName(q, 6));
            assertEquals("t", columnTableName(q, 3));
            assertNull(columnTableName(q, 6), "an expression has no table");
            assertEquals("TEXT", columnDecltype(q, 3));
            assertNull(columnDecltype(q, 6));
            assertNull(columnName(q, 99));
            assertEquals(SQLITE_DONE, step(q));
            assertEquals(SQLITE_OK, reset(q));
            assertEquals(SQLITE_ROW, step(q), "reset runs the statement again");
            assertEquals(SQLITE_OK, SQLiteImpl.finalize(q));
        }
    }

    @Test
    void nullTextAndNullBlobBindSqlNull() {
        try (Db db = new Db()) {
            assertEquals("null", db.value("SELECT typeof(?)", (String) null));
            long s = prepare(db.handle, "SELECT typeof(?1), typeof(?2), length(?3)");
            assertEquals(SQLITE_OK, bindText(s, 1, null));
            assertEquals(SQLITE_OK, bindBlob(s, 2, null));
            assertEquals(SQLITE_OK, bindBlob(s, 3, new byte[0]));
            assertEquals(SQLITE_ROW, step(s));
            assertEquals("null", columnText(s, 0));
            assertEquals("null", columnText(s, 1));
            assertEquals(0, columnInt(s, 2), "an empty array is an empty blob, not NULL");
            SQLiteImpl.finalize(s);
            assertArrayEquals(new byte[0], (byte[]) db.value("SELECT x''"));
        }
    }

    /** Null references where a String is taken: SQLite's own reading of a null pointer. */
    @Test
    void nullArguments() {
        long db = open(null);
        assertNotEquals(0L, db, "a null name opens a temporary database");
        try {
            assertEquals("", filename(db));
            SQLiteException e = assertThrows(SQLiteException.class, () -> prepare(db, null));
            assertEquals("bad parameter or other API misuse", e.getMessage(),
                    "SQLite's text for the misuse: the connection's own message is \"" + errmsg(db) + "\"");
        } finally {
            SQLiteImpl.close(db);
        }
        assertEquals("(NULL)", NescapeSqlString(null), "%q of a null pointer");
        assertEquals("", jsonByKey(null, null));
    }

    @Test
    void bindOutOfRangeAnswersTheCode() {
        try (Db db = new Db()) {
            long s = prepare(db.handle, "SELECT ?");
            assertEquals(SQLITE_RANGE, bindInt(s, 2, 1));
            assertEquals(SQLITE_RANGE, bindText(s, 0, "x"));
            assertEquals(SQLITE_RANGE, bindBlob(s, 5, new byte[] {1}));
            assertEquals(SQLITE_RANGE, errcode(db.handle));
            SQLiteImpl.finalize(s);
        }
    }

    @Test
    void prepareCompilesOnlyTheFirstStatement() {
        try (Db db = new Db()) {
            db.exec("CREATE TABLE t(x); INSERT INTO t VALUES (1)");
            long s = prepare(db.handle, "SELECT x FROM t; DROP TABLE t");
            assertEquals(SQLITE_ROW, step(s));
            assertEquals(SQLITE_DONE, step(s));
            SQLiteImpl.finalize(s);
            assertEquals(List.of(1L), db.column("SELECT x FROM t"), "the DROP never ran");
        }
    }

    @Test
    void prepareOfNoStatementAnswersZero() {
        try (Db db = new Db()) {
            for (String sql : new String[] {"", "   ", "-- only a comment", ";"}) {
                assertEquals(0L, prepare(db.handle, sql), sql);
            }
        }
    }

    @Test
    void prepareErrorThrowsSqliteMessage() {
        try (Db db = new Db()) {
            SQLiteException e = assertThrows(SQLiteException.class, () -> prepare(db.handle, "SELEC 1"));
            assertEquals("near \"SELEC\": syntax error", e.getMessage());
            assertEquals(SQLITE_ERROR, errcode(db.handle));
            assertEquals(e.getMessage(), errmsg(db.handle));
            e = assertThrows(SQLiteException.class, () -> prepare(db.handle, "SELECT * FROM nowhere"));
            assertEquals("no such table: nowhere", e.getMessage());
        }
    }

    @Test
    void stepErrorsAnswerCodesAndMessages() {
        try (Db db = new Db()) {
            db.exec("CREATE TABLE t(k UNIQUE); INSERT INTO t VALUES (1)");
            long s = prepare(db.handle, "INSERT INTO t VALUES (1)");
            assertEquals(SQLITE_CONSTRAINT, step(s));
            assertEquals(SQLITE_CONSTRAINT, errcode(db.handle));
            assertEquals(2067, extendederrcode(db.handle), "SQLITE_CONSTRAINT_UNIQUE");
            assertEquals("UNIQUE constraint failed: t.k", errmsg(db.handle));
            assertEquals(SQLITE_CONSTRAINT, SQLiteImpl.finalize(s));
        }
    }

    @Test
    void closeWithUnfinalizedStatementThrowsAndKeepsConnection() {
        Db db = new Db();
        long s = prepare(db.handle, "SELECT 42");
        SQLiteException e = assertThrows(SQLiteException.class, () -> SQLiteImpl.close(db.handle));
        assertEquals("unable to close due to unfinalized statements or unfinished backups", e.getMessage());
        assertEquals(SQLITE_ROW, step(s), "the connection is still usable");
        assertEquals(42, columnInt(s, 0));
        assertEquals(SQLITE_OK, SQLiteImpl.finalize(s));
        SQLiteImpl.close(db.handle);
    }

    @Test
    void openFailureThrows(@TempDir Path dir) {
        String path = dir.resolve("missing-dir").resolve("x.db").toString();
        SQLiteException e = assertThrows(SQLiteException.class, () -> open(path));
        assertEquals("unable to open database file", e.getMessage());
    }

    @Test
    void filenameOfFileAndMemory(@TempDir Path dir) throws Exception {
        try (Db mem = new Db()) {
            assertEquals("", filename(mem.handle));
        }
        Path file = dir.resolve("f.db");
        try (Db db = new Db(file.toString())) {
            assertEquals(file.toRealPath().toString(), filename(db.handle));
            assertEquals(SQLITE_OK, busyTimeout(db.handle, 250));
        }
        assertTrue(Files.exists(file), "created when missing");
    }

    @Test
    @Timeout(60)
    void interruptFromSecondThreadStopsLongQuery() throws Exception {
        try (Db db = new Db()) {
            long s = prepare(db.handle,
                    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c");
            CountDownLatch started = new CountDownLatch(1);
            AtomicInteger rc = new AtomicInteger(-1);
            Thread stepper = new Thread(() -> {
                started.countDown();
                rc.set(step(s));
            });
            stepper.start();
            assertTrue(started.await(10, TimeUnit.SECONDS));
            // Interrupt until the step has ended: an interrupt before it began counting is lost.
            while (stepper.isAlive()) {
                Thread.sleep(50);
                interrupt(db.handle);
            }
            assertEquals(SQLITE_INTERRUPT, rc.get());
            assertEquals("interrupted", errmsg(db.handle));
            SQLiteImpl.finalize(s);
        }
    }

    @Test
    void sharedConnectionAcrossThreads() throws Exception {
        // Serialized mode: one connection, many threads, no lock of ours.
        try (Db db = new Db()) {
            db.exec("CREATE TABLE t(x)");
            Thread[] threads = new Thread[4];
            for (int t = 0; t < threads.length; t++) {
                threads[t] = new Thread(() -> {
                    long s = prepare(db.handle, "INSERT INTO t VALUES (?)");
                    for (int i = 0; i < 500; i++) {
                        bindInt(s, 1, i);
                        step(s);
                        reset(s);
                    }
                    SQLiteImpl.finalize(s);
                });
                threads[t].start();
            }
            for (Thread t : threads) t.join();
            assertEquals(2000L, db.value("SELECT count(*) FROM t"));
        }
    }

    @Test
    void nescapeSqlStringDoublesQuotesWhatever() {
        assertEquals("O''Brien", NescapeSqlString("O'Brien"));
        assertEquals("plain text", NescapeSqlString("plain text"));
        assertEquals("", NescapeSqlString(""));
        // Long enough that a doubled quote straddles byte 2047 of the result.
        String text = "a".repeat(2046) + "'" + "b".repeat(3000) + "'; DROP TABLE t; --";
        String escaped = NescapeSqlString(text);
        assertEquals(text.replace("'", "''"), escaped);
        try (Db db = new Db()) {
            db.exec("CREATE TABLE t(x)");
            assertEquals(text, db.value("SELECT '" + escaped + "'"), "escaped text stays one literal");
            assertEquals(List.of(), db.column("SELECT x FROM t"), "table still there");
        }
    }

    @Test
    void noEncryption(@TempDir Path dir) {
        assertFalse(hasEncryptionLibrary());
        assertFalse(hasEncryptionCapability());
        String path = dir.resolve("plain.db").toString();
        try (Db db = new Db(path)) {
            key(db.handle, new byte[] {1, 2, 3});
            key_v2(db.handle, "main", new byte[] {1});
            rekey(db.handle, new byte[] {4});
            rekey_v2(db.handle, "main", new byte[] {4});
            db.exec("CREATE TABLE t(x); INSERT INTO t VALUES ('clear')");
        }
        try (Db db = new Db(path)) {
            assertEquals("clear", db.value("SELECT x FROM t"), "readable without a key");
        }
        enablesharedcache(false);
    }
}
