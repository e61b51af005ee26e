package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** A database's replica ID, replication flags and cutoff. */
public final class DBREPLICAINFO extends BaseStruct {
    private static final int[] LAYOUT = new int[5];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int ID = LAYOUT[1];
    private static final int FLAGS = LAYOUT[2];
    private static final int CUTOFF_INTERVAL = LAYOUT[3];
    private static final int CUTOFF = LAYOUT[4];

    private static native void initNative(int[] layout);

    public DBREPLICAINFO() {
        super(SIZE);
    }

    public DBREPLICAINFO(long address) {
        super(address);
    }

    /** A view of the replica ID. */
    public TIMEDATE getID() {
        return new TIMEDATE(address() + ID);
    }

    public int getFlags() {
        return C.getWORD(address(), FLAGS) & 0xFFFF;
    }

    public int getCutoffInterval() {
        return C.getWORD(address(), CUTOFF_INTERVAL) & 0xFFFF;
    }

    public TIMEDATE getCutoff() {
        return new TIMEDATE(address() + CUTOFF);
    }
}
