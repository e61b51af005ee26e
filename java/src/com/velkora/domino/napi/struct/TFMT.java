package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** How a time is shown: date part, time part, zone and arrangement. */
public final class TFMT extends BaseStruct {
    private static final int[] LAYOUT = new int[5];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int DATE = LAYOUT[1];
    private static final int TIME = LAYOUT[2];
    private static final int ZONE = LAYOUT[3];
    private static final int STRUCTURE = LAYOUT[4];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public TFMT() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public TFMT(long address) {
        super(address);
    }

    public int getDate() {
        return C.getBYTE(address(), DATE) & 0xFF;
    }

    public void setDate(int value) {
        C.setBYTE(address(), DATE, (byte) value);
    }

    public int getTime() {
        return C.getBYTE(address(), TIME) & 0xFF;
    }

    public void setTime(int value) {
        C.setBYTE(address(), TIME, (byte) value);
    }

    public int getZone() {
        return C.getBYTE(address(), ZONE) & 0xFF;
    }

    public void setZone(int value) {
        C.setBYTE(address(), ZONE, (byte) value);
    }

    public int getStructure() {
        return C.getBYTE(address(), STRUCTURE) & 0xFF;
    }

    public void setStructure(int value) {
        C.setBYTE(address(), STRUCTURE, (byte) value);
    }
}
