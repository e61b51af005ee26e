package com.velkora.domino.napi.proc;

import com.velkora.domino.napi.NativeLibrary;

/** Called once per entry of an access control list. Runs on the calling thread, inside the Domino call. */
public abstract class ACLEnumFunc {
    static {
        NativeLibrary.load();
        initNative();
    }

    private static native boolean initNative();

    public abstract void callback(String name, short accessLevel, long privilegesPtr, short accessFlags);
}
