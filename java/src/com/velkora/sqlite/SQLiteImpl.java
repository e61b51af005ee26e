package com.velkora.sqlite;

/**
 * The SQLite programming interface in its plainest form. Connections and statements are
 * native pointers held in {@code long} values (0: none); the caller owns them and must
 * finalize every statement before closing its connection. {@link #open}, {@link #prepare}
 * and {@link #close} throw {@link SQLiteException} with SQLite's message
 * ({@link #enablesharedcache} one without, should SQLite refuse); {@link #NescapeSqlString}
 * and {@link #jsonByKey} throw {@link OutOfMemoryError} when the library cannot get memory
 * for their answer. Every other call answers SQLite's result code. Text crosses in the
 * JNI's modified UTF-8.
 *
 * <p>{@link #initlib} must be called before anything else.
 */
public final class SQLiteImpl {
    public static final String LIBRARY = "sqlbridge";

    /** Runtime code under which the library caches no method ID. */
    public static final int RUNTIME_NO_CACHE = 4;

    public static final int SQLITE_OK = 0;
    public static final int SQLITE_ERROR = 1;
    public static final int SQLITE_BUSY = 5;
    public static final int SQLITE_INTERRUPT = 9;
    public static final int SQLITE_CONSTRAINT = 19;
    public static final int SQLITE_MISUSE = 21;
    public static final int SQLITE_RANGE = 25;
    public static final int SQLITE_ROW = 100;
    public static final int SQLITE_DONE = 101;

    public static final int SQLITE_INTEGER = 1;
    public static final int SQLITE_FLOAT = 2;
    public static final int SQLITE_TEXT = 3;
    public static final int SQLITE_BLOB = 4;
    public static final int SQLITE_NULL = 5;

    static {
        System.loadLibrary(LIBRARY);
    }

    private SQLiteImpl() {}

    // Library

    /** Initialises SQLite and binds {@code com.velkora.jni.JNIUtils}; false when that class is missing. */
    public static native boolean initlib(int runtime);

    public static native void shutdownlib();

    /** The SQLite the library runs with. */
    public static native String libversion();

    /** The SQLite the library was built with. */
    public static native String VERSION();

    public static native int VERSIONNUMBER();

    /**
     * The string of the first {@code length} bytes of {@code ascii}, all of them 1 to 127,
     * for the library's {@code columnText} and {@code jsonByKey}: making a long string here
     * costs the library one static call, less than a constructor call through the JNI.
     */
    private static String latin1(byte[] ascii, int length) {
        return new String(ascii, 0, length, java.nio.charset.StandardCharsets.ISO_8859_1);
    }

    // Connections

    public static native long open(String filename);

    public static native void close(long db);

    public static native void enablesharedcache(boolean enable);

    public static native int busyTimeout(long db, int milliseconds);

    /** May be called from any thread while another one steps a statement of the connection. */
    public static native void interrupt(long db);

    public static native int changes(long db);

    public static native int errcode(long db);

    public static native int extendederrcode(long db);

    public static native String errmsg(long db);

    public static native String filename(long db);

    // Statements

    /**
     * Compiles the first statement of the text; the rest is ignored. 0 for a text without a
     * statement. A null text raises SQLite's text for misuse ("bad parameter or other API misuse").
     */
    public static native long prepare(long db, String sql);

    public static native int step(long stmt);

    public static native int reset(long stmt);

    public static native int finalize(long stmt);

    public static native int bindParameterCount(long stmt);

    public static native int bindNull(long stmt, int index);

    public static native int bindInt(long stmt, int index, int value);

    public static native int bindInt64(long stmt, int index, long value);

    public static native int bindDouble(long stmt, int index, double value);

    /** A null value binds SQL NULL. */
    public static native int bindText(long stmt, int index, String value);

    /** A null value binds SQL NULL. */
    public static native int bindBlob(long stmt, int index, byte[] value);

    public static native int columnCount(long stmt);

    public static native int columnType(long stmt, int column);

    public static native String columnName(long stmt, int column);

    public static native String columnTableName(long stmt, int column);

    public static native String columnDecltype(long stmt, int column);

    /** Null for SQL NULL. */
    public static native String columnText(long stmt, int column);

    /** Never null: SQL NULL and an empty blob give an empty array. */
    public static native byte[] columnBlob(long stmt, int column);

    public static native double columnDouble(long stmt, int column);

    public static native long columnInt64(long stmt, int column);

    public static native int columnInt(long stmt, int column);

    // Text helpers

    /** Doubles every single quote, for use inside single quotes in SQL text. */
    public static native String NescapeSqlString(String text);

    /**
     * The raw text of the value that follows {@code key} among the direct members of the
     * JSON text's outermost container; "" when there is none, null when the text is malformed.
     * A null key selects the first member.
     */
    public static native String jsonByKey(String json, String key);

    // Encryption: this library has none.

    public static native boolean hasEncryptionLibrary();

    public static native boolean hasEncryptionCapability();

    public static native void key(long db, byte[] key);

    public static native void key_v2(long db, String dbName, byte[] key);

    public static native void rekey(long db, byte[] key);

    public static native void rekey_v2(long db, String dbName, byte[] key);
}
