package com.velkora.sqlite;

import static com.velkora.sqlite.SQLiteImpl.*;
import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.function.IntConsumer;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

/**
 * Eight threads at once, on a connection each to one file and on one shared connection
 * (serialized mode): every call answers success, every row written is read back whole,
 * and the file passes SQLite's integrity check afterwards.
 */
class LoadTest {
    static final int THREADS = 8;
    static final int BATCHES = 20;
    static final int ROWS_PER_BATCH = 50;

    /** Runs body(thread) on THREADS threads started together; the first failure is rethrown. */
    static void together(IntConsumer body) throws Exception {
        CountDownLatch go = new CountDownLatch(1);
        List<Throwable> failures = Collections.synchronizedList(new ArrayList<>());
        List<Thread> threads = new ArrayList<>();
        for (int t = 0; t < THREADS; t++) {
            final int id = t;
            Thread thread = new Thread(() -> {
                try {
                    go.await();
                    body.accept(id);
                } catch (Throwable e) {
                    failures.add(e);
                }
            });
            thread.start();
            threads.add(thread);
        }
        go.countDown();
        for (Thread t : threads) t.join();
        if (!failures.isEmpty()) {
            AssertionError all = new AssertionError(failures.size() + " thread(s) failed", failures.get(0));
            failures.stream().skip(1).forEach(all::addSuppressed);
            throw all;
        }
    }

    static String text(int thread, int row) {
        return ("t" + thread + "r" + row + " é€😀 ").repeat(12);
    }

    static void ok(long db, int expected, int rc) {
        if (rc != expected) throw new AssertionError("answered " + rc + " (" + errmsg(db) + "), expected " + expected);
    }

    /** Writes this thread's batches, each in a transaction, and reads each batch back. */
    static void writeAndCheck(long db, int thread) {
        long ins = prepare(db, "INSERT INTO t(thread, row, body) VALUES (?, ?, ?)");
        long sel = prepare(db, "SELECT row, body FROM t WHERE thread = ? AND row >= ? ORDER BY row");
        assertNotEquals(0L, ins);
        assertNotEquals(0L, sel);
        try {
            for (int b = 0; b < BATCHES; b++) {
                Db.exec(db, "BEGIN IMMEDIATE");
                for (int r = b * ROWS_PER_BATCH; r < (b + 1) * ROWS_PER_BATCH; r++) {
                    ok(db, SQLITE_OK, bindInt(ins, 1, thread));
                    ok(db, SQLITE_OK, bindInt(ins, 2, r));
                    ok(db, SQLITE_OK, bindText(ins, 3, text(thread, r)));
                    ok(db, SQLITE_DONE, step(ins));
                    ok(db, SQLITE_OK, reset(ins));
                }
                Db.exec(db, "COMMIT");
                ok(db, SQLITE_OK, bindInt(sel, 1, thread));
                ok(db, SQLITE_OK, bindInt(sel, 2, b * ROWS_PER_BATCH));
                int expected = b * ROWS_PER_BATCH;
                int rc;
                while ((rc = step(sel)) == SQLITE_ROW) {
                    assertEquals(expected, columnInt(sel, 0));
                    assertEquals(text(thread, expected), columnText(sel, 1));
                    expected++;
                }
                ok(db, SQLITE_DONE, rc);
                ok(db, SQLITE_OK, reset(sel));
                assertEquals((b + 1) * ROWS_PER_BATCH, expected, "rows of batch " + b + " read back");
            }
        } finally {
            SQLiteImpl.finalize(ins);
            SQLiteImpl.finalize(sel);
        }
    }

    static void checkWhole(Db db) {
        assertEquals("ok", db.value("PRAGMA integrity_check"));
        assertEquals((long) THREADS * BATCHES * ROWS_PER_BATCH, db.value("SELECT count(*) FROM t"));
        assertEquals((long) THREADS, db.value("SELECT count(DISTINCT thread) FROM t"));
        assertEquals(0L, db.value("SELECT count(*) FROM (SELECT thread, row FROM t GROUP BY thread, row HAVING count(*) > 1)"));
        for (int thread : new int[] {0, THREADS - 1}) {
            int row = BATCHES * ROWS_PER_BATCH - 1;
            assertEquals(text(thread, row), db.value("SELECT body FROM t WHERE thread = ? AND row = ?", thread, row));
        }
    }

    @Test
    @Timeout(300)
    void aConnectionPerThreadOnOneFile(@TempDir Path dir) throws Exception {
        String file = dir.resolve("load.db").toString();
        try (Db setup = new Db(file)) {
            assertEquals("wal", setup.value("PRAGMA journal_mode = WAL"));
            setup.exec("CREATE TABLE t(thread INTEGER, row INTEGER, body TEXT)");
        }
        together(thread -> {
            try (Db db = new Db(file)) {
                ok(db.handle, SQLITE_OK, busyTimeout(db.handle, 30_000));
                writeAndCheck(db.handle, thread);
            }
        });
        try (Db db = new Db(file)) {
            checkWhole(db);
        }
    }

    @Test
    @Timeout(300)
    void oneConnectionSharedByEveryThread(@TempDir Path dir) throws Exception {
        try (Db db = new Db(dir.resolve("shared.db").toString())) {
            db.exec("CREATE TABLE t(thread INTEGER, row INTEGER, body TEXT)");
            // A transaction belongs to the connection, not the thread: the threads take
            // turns for their batches, while their statements stay their own.
            Object turn = new Object();
            together(thread -> {
                long ins = prepare(db.handle, "INSERT INTO t(thread, row, body) VALUES (?, ?, ?)");
                long count = prepare(db.handle, "SELECT count(*) FROM t WHERE thread = ?");
                try {
                    for (int b = 0; b < BATCHES; b++) {
                        synchronized (turn) {
                            Db.exec(db.handle, "BEGIN");
                            for (int r = b * ROWS_PER_BATCH; r < (b + 1) * ROWS_PER_BATCH; r++) {
                                ok(db.handle, SQLITE_OK, bindInt(ins, 1, thread));
                                ok(db.handle, SQLITE_OK, bindInt(ins, 2, r));
                                ok(db.handle, SQLITE_OK, bindText(ins, 3, text(thread, r)));
                                ok(db.handle, SQLITE_DONE, step(ins));
                                ok(db.handle, SQLITE_OK, reset(ins));
                            }
                            Db.exec(db.handle, "COMMIT");
                        }
                        // Reads run outside the turn, beside other threads' writes.
                        ok(db.handle, SQLITE_OK, bindInt(count, 1, thread));
                        ok(db.handle, SQLITE_ROW, step(count));
                        assertEquals((b + 1) * ROWS_PER_BATCH, columnInt(count, 0));
                        ok(db.handle, SQLITE_OK, reset(count));
                    }
                } finally {
                    SQLiteImpl.finalize(ins);
                    SQLiteImpl.finalize(count);
                }
            });
            checkWhole(db);
        }
    }
}
