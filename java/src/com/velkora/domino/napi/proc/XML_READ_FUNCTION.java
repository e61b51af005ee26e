package com.velkora.domino.napi.proc;

import com.velkora.domino.napi.NativeLibrary;

/** Fills the buffer with DXL to import and answers the number of bytes supplied (0: no more). Runs on the calling thread, inside the Domino call. */
public abstract class XML_READ_FUNCTION {
    static {
        NativeLibrary.load();
        initNative();
    }

    private static native boolean initNative();

    public abstract int callback(long buffer, int size);
}
