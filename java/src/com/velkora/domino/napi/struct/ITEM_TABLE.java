package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** Head of a summary buffer: its total length and item count. */
public final class ITEM_TABLE extends BaseStruct {
    private static final int[] LAYOUT = new int[3];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int LENGTH = LAYOUT[1];
    private static final int ITEMS = LAYOUT[2];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public ITEM_TABLE() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public ITEM_TABLE(long address) {
        super(address);
    }

    public int getLength() {
        return C.getWORD(address(), LENGTH) & 0xFFFF;
    }

    public void setLength(int value) {
        C.setWORD(address(), LENGTH, (short) value);
    }

    public int getItems() {
        return C.getWORD(address(), ITEMS) & 0xFFFF;
    }

    public void setItems(int value) {
        C.setWORD(address(), ITEMS, (short) value);
    }
}
