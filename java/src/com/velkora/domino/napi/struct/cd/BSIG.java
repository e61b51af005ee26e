package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;

/** Header of a rich-text record whose length fits a byte. */
public final class BSIG extends BaseStruct {
    private static final int[] LAYOUT = new int[3];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int SIGNATURE = LAYOUT[1];
    private static final int LENGTH = LAYOUT[2];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public BSIG() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public BSIG(long address) {
        super(address);
    }

    public int getSignature() {
        return C.getBYTE(address(), SIGNATURE) & 0xFF;
    }

    public void setSignature(int value) {
        C.setBYTE(address(), SIGNATURE, (byte) value);
    }

    public int getLength() {
        return C.getBYTE(address(), LENGTH) & 0xFF;
    }

    public void setLength(int value) {
        C.setBYTE(address(), LENGTH, (byte) value);
    }
}
