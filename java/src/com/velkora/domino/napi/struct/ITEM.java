package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** One item of a summary buffer: the lengths of its name and value. */
public final class ITEM extends BaseStruct {
    private static final int[] LAYOUT = new int[3];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int NAME_LENGTH = LAYOUT[1];
    private static final int VALUE_LENGTH = LAYOUT[2];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public ITEM() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public ITEM(long address) {
        super(address);
    }

    public int getNameLength() {
        return C.getWORD(address(), NAME_LENGTH) & 0xFFFF;
    }

    public void setNameLength(int value) {
        C.setWORD(address(), NAME_LENGTH, (short) value);
    }

    public int getValueLength() {
        return C.getWORD(address(), VALUE_LENGTH) & 0xFFFF;
    }

    public void setValueLength(int value) {
        C.setWORD(address(), VALUE_LENGTH, (short) value);
    }
}
