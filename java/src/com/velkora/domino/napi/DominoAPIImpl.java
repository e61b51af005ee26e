package com.velkora.domino.napi;

/**
 * The wrapped Domino C API. Every method is a static native named after the Domino
 * function it wraps. A failing STATUS is thrown as {@link DominoException}; the method
 * then returns 0, false or null.
 *
 * <p>Handles: 32-bit Domino handles cross as {@code long} (zero-extended, only the low 32
 * bits are passed back); pointer-sized handles cross as the whole {@code long}.
 */
public final class DominoAPIImpl {
    static {
        NativeLibrary.load();
    }

    private DominoAPIImpl() {}

    // Runtime start-up. Pairing the calls is the caller's duty.

    public static native boolean NotesInit();

    public static native boolean NotesInitExtended(String[] args);

    public static native boolean NotesInitThread();

    public static native void NotesTerm();

    public static native void NotesTermThread();

    // Late-bound entry points, looked up by name in the Domino library on first use.

    /** The calling thread's debug flags; 0 when the entry point is missing. */
    public static native long OSGetThreadDebug();

    /** Sets the calling thread's debug flags (low 32 bits); false when the entry point is missing. */
    public static native boolean OSSetThreadDebug(long flags);
}
