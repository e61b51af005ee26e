package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** A number range: lower and upper bound. */
public final class NUMBER_PAIR extends BaseStruct {
    private static final int[] LAYOUT = new int[3];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int LOWER = LAYOUT[1];
    private static final int UPPER = LAYOUT[2];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public NUMBER_PAIR() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public NUMBER_PAIR(long address) {
        super(address);
    }

    public double getLower() {
        return C.getNUMBER(address(), LOWER);
    }

    public void setLower(double value) {
        C.setNUMBER(address(), LOWER, value);
    }

    public double getUpper() {
        return C.getNUMBER(address(), UPPER);
    }

    public void setUpper(double value) {
        C.setNUMBER(address(), UPPER, value);
    }
}
