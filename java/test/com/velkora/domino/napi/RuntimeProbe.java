package com.velkora.domino.napi;

import com.velkora.domino.napi.c.BaseIntRef;

/** Test-only entry points into the bridge runtime (status checks, holders, LMBCS). */
final class RuntimeProbe {
    static {
        NativeLibrary.load();
        System.loadLibrary("nsfbridge_probe");
    }

    /** Reference kinds, in the order the probe's writeBack switch takes them. */
    static final int DWORD_TO_LONG = 0;
    static final int WORD_TO_SHORT = 1;
    static final int DWORD_TO_INT = 2;
    static final int WORD_TO_INT = 3;
    static final int BYTE_TO_BYTE = 4;

    private RuntimeProbe() {}

    static native boolean checkStatus(int status);

    static native boolean checkStatusQuiet(int status, int quietCode);

    static native boolean checkStatusWithPending(int status);

    static native boolean checkFormulaStatus(int status, int compileError, int line, int column,
            int offset, int length);

    static native boolean checkNLSStatus(int nlsStatus);

    static native void printMessage(String pattern, String arg0);

    /** Prints from a native thread the VM does not know; true when it found no JNIEnv. */
    static native boolean printFromUnattachedThread();

    /** Binds {@code ref} with the given kind, stores {@code slot}, then fails with the status (0: no failure). */
    static native void writeBack(int kind, Object ref, long slot, int failStatus);

    /** In-and-out kind (0: 32-bit, 1: 16-bit): answers the initial slot, then stores {@code slot}. */
    static native long inOut(int kind, BaseIntRef ref, long slot, int failStatus);

    /** -1: null text pointer; 0: held inline; 1: on the heap. */
    static native int lmbcsPlacement(String s);

    /** The LMBCS bytes of the string, without the terminator; null for a null pointer. */
    static native byte[] toLmbcs(String s);

    /** Converts exactly a copy of {@code bytes} with the given length (negative: to the terminator). */
    static native String fromLmbcs(byte[] bytes, int length);

    /** Bytes of the C heap in use. */
    static native long heapInUse();

    static native void misuseWithPendingException();

    // ID files and keys.

    /** The LMBCS bytes a password holder hands Domino (empty, never null, for null or ""). */
    static native byte[] secretText(String secret);

    /**
     * What a password holder leaves of its copy once wiped: a first byte 0 when the copy
     * was inline (then the holder's storage after its end), 1 when on the heap (then the
     * whole block right before it is freed).
     */
    static native byte[] secretResidue(String secret);
}
