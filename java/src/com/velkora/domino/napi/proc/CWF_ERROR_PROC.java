package com.velkora.domino.napi.proc;

import com.velkora.domino.napi.NativeLibrary;

/** Called once per field that failed validation or computation. Runs on the calling thread, inside the Domino call. */
public abstract class CWF_ERROR_PROC {
    static {
        NativeLibrary.load();
        initNative();
    }

    private static native boolean initNative();

    public abstract short callback(long fieldPtr, short phase, short error, long errorTextHandle, short errorTextSize);
}
