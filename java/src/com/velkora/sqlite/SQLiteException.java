package com.velkora.sqlite;

/** A failed open, prepare or close; the message is SQLite's own text for the connection. */
public class SQLiteException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    public SQLiteException(String message) {
        super(message);
    }
}
