package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;

/** One segment of an image: DataSize bytes follow, padded to SegSize. */
public final class CDIMAGESEGMENT extends BaseStruct {
    private static final int[] LAYOUT = new int[4];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int DATA_SIZE = LAYOUT[2];
    private static final int SEG_SIZE = LAYOUT[3];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDIMAGESEGMENT() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDIMAGESEGMENT(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public LSIG getHeader() {
        return new LSIG(address() + HEADER);
    }

    public int getDataSize() {
        return C.getWORD(address(), DATA_SIZE) & 0xFFFF;
    }

    public void setDataSize(int value) {
        C.setWORD(address(), DATA_SIZE, (short) value);
    }

    public int getSegSize() {
        return C.getWORD(address(), SEG_SIZE) & 0xFFFF;
    }

    public void setSegSize(int value) {
        C.setWORD(address(), SEG_SIZE, (short) value);
    }
}
