package com.velkora.domino.napi.struct;


/** A time range: lower and upper bound. */
public final class TIMEDATE_PAIR extends BaseStruct {
    private static final int[] LAYOUT = new int[3];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int LOWER = LAYOUT[1];
    private static final int UPPER = LAYOUT[2];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public TIMEDATE_PAIR() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public TIMEDATE_PAIR(long address) {
        super(address);
    }

    /** A view of Lower, inside this structure. */
    public TIMEDATE getLower() {
        return new TIMEDATE(address() + LOWER);
    }

    /** A view of Upper, inside this structure. */
    public TIMEDATE getUpper() {
        return new TIMEDATE(address() + UPPER);
    }
}
