package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;

/** One segment of a file held in rich text: DataSize bytes follow, padded to SegSize. */
public final class CDFILESEGMENT extends BaseStruct {
    private static final int[] LAYOUT = new int[6];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int DATA_SIZE = LAYOUT[2];
    private static final int SEG_SIZE = LAYOUT[3];
    private static final int FLAGS = LAYOUT[4];
    private static final int RESERVED = LAYOUT[5];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDFILESEGMENT() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDFILESEGMENT(long address) {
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
