package com.velkora.domino.napi.proc;

import com.velkora.domino.napi.NativeLibrary;

/** Called once per note found. The SEARCH_MATCH at the first address is valid only during the call; 413 stops the search quietly. Runs on the calling thread, inside the Domino call. */
public abstract class NSFSEARCHPROC {
    static {
        NativeLibrary.load();
        initNative();
    }

    private static native boolean initNative();

    public abstract short callback(long searchMatchPtr, long summaryBufferPtr);
}
