package com.velkora.domino.napi.proc;

import com.velkora.domino.napi.NativeLibrary;

/** Called once per profile document; the user name is null for a database-wide profile. Runs on the calling thread, inside the Domino call. */
public abstract class NSFPROFILEENUMPROC {
    static {
        NativeLibrary.load();
        initNative();
    }

    private static native boolean initNative();

    public abstract short callback(long hDb, String profileName, String userName, int profileNoteId);
}
