package com.velkora.sqlite;

/**
 * A failed open, prepare or close, with SQLite's own text for the connection as message;
 * a refused enablesharedcache, without one.
 */
public class SQLiteException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    public SQLiteException(String message) {
        super(message);
    }
}
