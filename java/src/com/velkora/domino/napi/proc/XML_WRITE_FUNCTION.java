package com.velkora.domino.napi.proc;

import com.velkora.domino.napi.NativeLibrary;

/** Receives each chunk of exported DXL. Runs on the calling thread, inside the Domino call. */
public abstract class XML_WRITE_FUNCTION {
    static {
        NativeLibrary.load();
        initNative();
    }

    private static native boolean initNative();

    public abstract void callback(long buffer, int length);
}
