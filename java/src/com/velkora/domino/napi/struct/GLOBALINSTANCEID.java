package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** A note instance: the database's ID, the note part of the UNID and the note ID. */
public final class GLOBALINSTANCEID extends BaseStruct {
    private static final int[] LAYOUT = new int[4];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int NOTE_ID = LAYOUT[3];

    private static native void initNative(int[] layout);

    public GLOBALINSTANCEID() {
        super(SIZE);
    }

    public GLOBALINSTANCEID(long address) {
        super(address);
    }

    public int getNoteID() {
        return C.getDWORD(address(), NOTE_ID);
    }
}
