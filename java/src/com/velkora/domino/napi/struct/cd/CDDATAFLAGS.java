package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;

/** A set of flags attached to the record before it. */
public final class CDDATAFLAGS extends BaseStruct {
    private static final int[] LAYOUT = new int[5];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int FLAG_COUNT = LAYOUT[2];
    private static final int FLAGS = LAYOUT[3];
    private static final int RESERVED = LAYOUT[4];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDDATAFLAGS() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDDATAFLAGS(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public BSIG getHeader() {
        return new BSIG(address() + HEADER);
    }

    public int getFlagCount() {
        return C.getWORD(address(), FLAG_COUNT) & 0xFFFF;
    }

    public void setFlagCount(int value) {
        C.setWORD(address(), FLAG_COUNT, (short) value);
    }

    public int getFlags() {
        return C.getDWORD(address(), FLAGS);
    }

    public void setFlags(int value) {
        C.setDWORD(address(), FLAGS, value);
    }

    public int getReserved() {
        return C.getDWORD(address(), RESERVED);
    }

    public void setReserved(int value) {
        C.setDWORD(address(), RESERVED, value);
    }
}
