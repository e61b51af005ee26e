package com.velkora.sqlite;

import static com.velkora.sqlite.SQLiteImpl.*;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;

import java.util.ArrayList;
import java.util.List;

/** A connection for one test, with small helpers over the natives. */
final class Db implements AutoCloseable {
    static {
        if (!initlib(0)) throw new AssertionError("initlib: utility class not bound");
    }

    final long handle;

    Db() {
        this(":memory:");
    }

    Db(String filename) {
        handle = open(filename);
        assertNotEquals(0L, handle);
    }

    /** Runs every statement of the text, one prepare at a time. */
    void exec(String sql) {
        exec(handle, sql);
    }

    /** Runs every statement of the text on the connection, one prepare at a time. */
    static void exec(long db, String sql) {
        for (String one : sql.split(";")) {
            if (one.isBlank()) continue;
            long s = prepare(db, one);
            int rc = step(s);
            SQLiteImpl.finalize(s);
            if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw new AssertionError(rc + ": " + errmsg(db) + " in " + one);
        }
    }

    /** The first column of the single row of a query, as an Object (Long, Double, String, byte[] or null). */
    Object value(String sql, Object... binds) {
        long s = prepare(handle, sql);
        try {
            bindAll(s, binds);
            assertEquals(SQLITE_ROW, step(s), () -> errmsg(handle));
            return column(s, 0);
        } finally {
            SQLiteImpl.finalize(s);
        }
    }

    /** Each row's first column. */
    List<Object> column(String sql) {
        long s = prepare(handle, sql);
        try {
            List<Object> out = new ArrayList<>();
            int rc;
            while ((rc = step(s)) == SQLITE_ROW) out.add(column(s, 0));
            assertEquals(SQLITE_DONE, rc, () -> errmsg(handle));
            return out;
        } finally {
            SQLiteImpl.finalize(s);
        }
    }

    /** The error message of a query that fails when stepped. */
    String stepError(String sql) {
        long s = prepare(handle, sql);
        try {
            assertEquals(SQLITE_ERROR, step(s));
            return errmsg(handle);
        } finally {
            SQLiteImpl.finalize(s);
        }
    }

    static void bindAll(long s, Object... binds) {
        for (int i = 0; i < binds.length; i++) {
            Object b = binds[i];
            int rc;
            if (b == null) rc = bindNull(s, i + 1);
            else if (b instanceof Integer v) rc = bindInt(s, i + 1, v);
            else if (b instanceof Long v) rc = bindInt64(s, i + 1, v);
            else if (b instanceof Double v) rc = bindDouble(s, i + 1, v);
            else if (b instanceof String v) rc = bindText(s, i + 1, v);
            else if (b instanceof byte[] v) rc = bindBlob(s, i + 1, v);
            else throw new IllegalArgumentException(b.getClass().getName());
            assertEquals(SQLITE_OK, rc);
        }
    }

    static Object column(long s, int c) {
        return switch (columnType(s, c)) {
            case SQLITE_INTEGER -> columnInt64(s, c);
            case SQLITE_FLOAT -> columnDouble(s, c);
            case SQLITE_TEXT -> columnText(s, c);
            case SQLITE_BLOB -> columnBlob(s, c);
            case SQLITE_NULL -> null;
            default -> throw new AssertionError("type " + columnType(s, c));
        };
    }

    @Override
    public void close() {
        SQLiteImpl.close(handle);
    }
}
