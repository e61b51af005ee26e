package com.velkora.domino.napi.proc;

import com.velkora.domino.napi.NativeLibrary;

/** Called once per item of a note with its flags, name and the native address and length of its value; 413 stops the scan quietly. Runs on the calling thread, inside the Domino call. */
public abstract class NSFITEMSCANPROC {
    static {
        NativeLibrary.load();
        initNative();
    }

    private static native boolean initNative();

    public abstract short callback(short itemFlags, String itemName, long valuePointer, int valueLength);
}
