package com.velkora.domino.napi.proc;

import com.velkora.domino.napi.NativeLibrary;

/** Called once per record of a composite-data buffer. Runs on the calling thread, inside the Domino call. */
public abstract class ActionRoutinePtr {
    static {
        NativeLibrary.load();
        initNative();
    }

    private static native boolean initNative();

    public abstract short callback(long recordPtr, short recordType, int recordLength);
}
