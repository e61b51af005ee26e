package com.velkora.domino.napi.proc;

import com.velkora.domino.napi.NativeLibrary;

/** Called once per chunk of an extracted attachment; 413 stops the extraction quietly. Runs on the calling thread, inside the Domino call. */
public abstract class NOTEEXTRACTCALLBACK {
    static {
        NativeLibrary.load();
        initNative();
    }

    private static native boolean initNative();

    public abstract short callback(long data, int length);
}
