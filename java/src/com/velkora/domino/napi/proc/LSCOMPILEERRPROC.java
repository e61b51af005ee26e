package com.velkora.domino.napi.proc;

import com.velkora.domino.napi.NativeLibrary;

/** Called once per LotusScript compile error with the address of its LSCOMPILE_ERR_INFO. Runs on the calling thread, inside the Domino call. */
public abstract class LSCOMPILEERRPROC {
    static {
        NativeLibrary.load();
        initNative();
    }

    private static native boolean initNative();

    public abstract short callback(long errorInfoPtr);
}
