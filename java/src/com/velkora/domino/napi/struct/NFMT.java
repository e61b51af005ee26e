package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** How a number is shown: digits, format, attributes. */
public final class NFMT extends BaseStruct {
    private static final int[] LAYOUT = new int[5];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int DIGITS = LAYOUT[1];
    private static final int FORMAT = LAYOUT[2];
    private static final int ATTRIBUTES = LAYOUT[3];
    private static final int UNUSED = LAYOUT[4];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public NFMT() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public NFMT(long address) {
        super(address);
    }

    public int getDigits() {
        return C.getBYTE(address(), DIGITS) & 0xFF;
    }

    public void setDigits(int value) {
        C.setBYTE(address(), DIGITS, (byte) value);
    }

    public int getFormat() {
        return C.getBYTE(address(), FORMAT) & 0xFF;
    }

    public void setFormat(int value) {
        C.setBYTE(address(), FORMAT, (byte) value);
    }

    public int getAttributes() {
        return C.getBYTE(address(), ATTRIBUTES) & 0xFF;
    }

    public void setAttributes(int value) {
        C.setBYTE(address(), ATTRIBUTES, (byte) value);
    }

    public int getUnused() {
        return C.getBYTE(address(), UNUSED) & 0xFF;
    }

    public void setUnused(int value) {
        C.setBYTE(address(), UNUSED, (byte) value);
    }
}
