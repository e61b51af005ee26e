package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;

/** A file held in rich text: its extension follows; its bytes come in SegCount segments. */
public final class CDFILEHEADER extends BaseStruct {
    private static final int[] LAYOUT = new int[7];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int FILE_EXT_LEN = LAYOUT[2];
    private static final int FILE_DATA_SIZE = LAYOUT[3];
    private static final int SEG_COUNT = LAYOUT[4];
    private static final int FLAGS = LAYOUT[5];
    private static final int RESERVED = LAYOUT[6];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDFILEHEADER() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDFILEHEADER(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public LSIG getHeader() {
        return new LSIG(address() + HEADER);
    }

    public int getFileExtLen() {
        return C.getWORD(address(), FILE_EXT_LEN) & 0xFFFF;
    }

    public void setFileExtLen(int value) {
        C.setWORD(address(), FILE_EXT_LEN, (short) value);
    }

    public int getFileDataSize() {
        return C.getDWORD(address(), FILE_DATA_SIZE);
    }

    public void setFileDataSize(int value) {
        C.setDWORD(address(), FILE_DATA_SIZE, value);
    }

    public int getSegCount() {
        return C.getDWORD(address(), SEG_COUNT);
    }

    public void setSegCount(int value) {
        C.setDWORD(address(), SEG_COUNT, value);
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
