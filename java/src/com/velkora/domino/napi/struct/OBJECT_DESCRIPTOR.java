package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** The type and record ID of an object in a database. */
public final class OBJECT_DESCRIPTOR extends BaseStruct {
    private static final int[] LAYOUT = new int[3];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int OBJECT_TYPE = LAYOUT[1];
    private static final int RRV = LAYOUT[2];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public OBJECT_DESCRIPTOR() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public OBJECT_DESCRIPTOR(long address) {
        super(address);
    }

    public int getObjectType() {
        return C.getDWORD(address(), OBJECT_TYPE);
    }

    public void setObjectType(int value) {
        C.setDWORD(address(), OBJECT_TYPE, value);
    }

    public int getRRV() {
        return C.getDWORD(address(), RRV);
    }

    public void setRRV(int value) {
        C.setDWORD(address(), RRV, value);
    }
}
