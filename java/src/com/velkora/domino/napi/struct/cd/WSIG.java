package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;

/** Header of a rich-text record whose length fits a word. */
public final class WSIG extends BaseStruct {
    private static final int[] LAYOUT = new int[3];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int SIGNATURE = LAYOUT[1];
    private static final int LENGTH = LAYOUT[2];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public WSIG() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public WSIG(long address) {
        super(address);
    }

    public int getSignature() {
        return C.getWORD(address(), SIGNATURE) & 0xFFFF;
    }

    public void setSignature(int value) {
        C.setWORD(address(), SIGNATURE, (short) value);
    }

    public int getLength() {
        return C.getWORD(address(), LENGTH) & 0xFFFF;
    }

    public void setLength(int value) {
        C.setWORD(address(), LENGTH, (short) value);
    }
}
