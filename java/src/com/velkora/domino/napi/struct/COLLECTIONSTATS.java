package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** Counts of a collection: its top-level entries. */
public final class COLLECTIONSTATS extends BaseStruct {
    private static final int[] LAYOUT = new int[3];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int TOP_LEVEL_ENTRIES = LAYOUT[1];
    private static final int RESERVED = LAYOUT[2];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public COLLECTIONSTATS() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public COLLECTIONSTATS(long address) {
        super(address);
    }

    public int getTopLevelEntries() {
        return C.getDWORD(address(), TOP_LEVEL_ENTRIES);
    }

    public void setTopLevelEntries(int value) {
        C.setDWORD(address(), TOP_LEVEL_ENTRIES, value);
    }

    public int getReserved() {
        return C.getDWORD(address(), RESERVED);
    }

    public void setReserved(int value) {
        C.setDWORD(address(), RESERVED, value);
    }
}
