package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** One entry of an agent's run-data object: its length and flags. */
public final class ODS_ASSISTRUNOBJECTENTRY extends BaseStruct {
    private static final int[] LAYOUT = new int[3];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int LENGTH = LAYOUT[1];
    private static final int FLAGS = LAYOUT[2];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public ODS_ASSISTRUNOBJECTENTRY() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public ODS_ASSISTRUNOBJECTENTRY(long address) {
        super(address);
    }

    public int getLength() {
        return C.getDWORD(address(), LENGTH);
    }

    public void setLength(int value) {
        C.setDWORD(address(), LENGTH, value);
    }

    public int getFlags() {
        return C.getDWORD(address(), FLAGS);
    }

    public void setFlags(int value) {
        C.setDWORD(address(), FLAGS, value);
    }
}
