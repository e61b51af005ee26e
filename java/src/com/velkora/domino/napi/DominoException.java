package com.velkora.domino.napi;

/**
 * A failed Domino call. {@link #getStatus()} is the full 16-bit STATUS as Domino
 * returned it, flag bits included; {@link #getCode()} is its error code (low 14 bits).
 */
public class DominoException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    /**
     * The status of an entry point that could not be bound late: no Domino STATUS exists
     * for it, so it lies just above every 16-bit STATUS.
     */
    public static final int ENTRY_POINT_MISSING = 0x10000;

    private final int status;

    public DominoException(int status, String message) {
        super(message);
        this.status = status;
    }

    /** Builds the exception without filling in its stack trace (cheap, for expected errors). */
    protected DominoException(int status, String message, boolean writableStackTrace) {
        super(message, null, false, writableStackTrace);
        this.status = status;
    }

    public static DominoException withoutStackTrace(int status, String message) {
        return new DominoException(status, message, false);
    }

    public int getStatus() {
        return status;
    }

    public int getCode() {
        return status & 0x3FFF;
    }

    @Override
    public String toString() {
        return getClass().getName() + ": [" + getCode() + (getCode() != status
                ? String.format(" (STATUS 0x%04X)", status) : "") + "] " + getMessage();
    }
}
