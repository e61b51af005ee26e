package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** Head of a text list value: the number of entries whose lengths and texts follow it. */
public final class LIST extends BaseStruct {
    private static final int[] LAYOUT = new int[2];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int LIST_ENTRIES = LAYOUT[1];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public LIST() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public LIST(long address) {
        super(address);
    }

    public int getListEntries() {
        return C.getWORD(address(), LIST_ENTRIES) & 0xFFFF;
    }

    public void setListEntries(int value) {
        C.setWORD(address(), LIST_ENTRIES, (short) value);
    }
}
