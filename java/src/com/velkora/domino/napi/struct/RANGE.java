package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/**
 * Head of a range value: the number of single entries, then of lower-upper pairs, that follow it.
 */
public final class RANGE extends BaseStruct {
    private static final int[] LAYOUT = new int[3];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int LIST_ENTRIES = LAYOUT[1];
    private static final int RANGE_ENTRIES = LAYOUT[2];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public RANGE() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public RANGE(long address) {
        super(address);
    }

    public int getListEntries() {
        return C.getWORD(address(), LIST_ENTRIES) & 0xFFFF;
    }

    public void setListEntries(int value) {
        C.setWORD(address(), LIST_ENTRIES, (short) value);
    }

    public int getRangeEntries() {
        return C.getWORD(address(), RANGE_ENTRIES) & 0xFFFF;
    }

    public void setRangeEntries(int value) {
        C.setWORD(address(), RANGE_ENTRIES, (short) value);
    }
}
