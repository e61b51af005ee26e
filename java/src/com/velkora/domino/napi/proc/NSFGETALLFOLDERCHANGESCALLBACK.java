package com.velkora.domino.napi.proc;

import com.velkora.domino.napi.NativeLibrary;

/** Called once per folder with the ID tables of the notes added to and removed from it. Runs on the calling thread, inside the Domino call. */
public abstract class NSFGETALLFOLDERCHANGESCALLBACK {
    static {
        NativeLibrary.load();
        initNative();
    }

    private static native boolean initNative();

    public abstract short callback(long folderUnidPtr, long addedNoteTable, long removedNoteTable);
}
