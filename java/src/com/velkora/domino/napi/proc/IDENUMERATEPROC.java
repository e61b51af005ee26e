package com.velkora.domino.napi.proc;

import com.velkora.domino.napi.NativeLibrary;

/** Called once per note ID; a non-zero answer stops the walk. Runs on the calling thread, inside the Domino call. */
public abstract class IDENUMERATEPROC {
    static {
        NativeLibrary.load();
        initNative();
    }

    private static native boolean initNative();

    public abstract short callback(int noteId);
}
