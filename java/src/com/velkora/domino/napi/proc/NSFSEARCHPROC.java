package com.velkora.domino.napi.proc;

import com.velkora.domino.napi.NativeLibrary;

/** Called once per note found. The SEARCH_MATCH at the first address and the summary buffer at the second (0 unless the search asked for summaries) are valid only during the call: read them then, keep neither address. 413 stops the search quietly. Runs on the calling thread, inside the Domino call. */
public abstract class NSFSEARCHPROC {
    static {
        NativeLibrary.load();
        initNative();
    }

    private static native boolean initNative();

    public abstract short callback(long searchMatchPtr, long summaryBufferPtr);
}
