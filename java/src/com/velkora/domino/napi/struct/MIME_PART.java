package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** Head of a MIME part item; the part's boundary, headers and body follow it. */
public final class MIME_PART extends BaseStruct {
    private static final int[] LAYOUT = new int[10];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int W_VERSION = LAYOUT[1];
    private static final int DW_FLAGS = LAYOUT[2];
    private static final int C_PART_TYPE = LAYOUT[3];
    private static final int C_SPARE = LAYOUT[4];
    private static final int W_BYTE_COUNT = LAYOUT[5];
    private static final int W_BOUNDARY_LEN = LAYOUT[6];
    private static final int W_HEADERS_LEN = LAYOUT[7];
    private static final int W_SPARE = LAYOUT[8];
    private static final int DW_SPARE = LAYOUT[9];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public MIME_PART() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public MIME_PART(long address) {
        super(address);
    }

    public int getWVersion() {
        return C.getWORD(address(), W_VERSION) & 0xFFFF;
    }

    public void setWVersion(int value) {
        C.setWORD(address(), W_VERSION, (short) value);
    }

    public int getDwFlags() {
        return C.getDWORD(address(), DW_FLAGS);
    }

    public void setDwFlags(int value) {
        C.setDWORD(address(), DW_FLAGS, value);
    }

    public int getCPartType() {
        return C.getBYTE(address(), C_PART_TYPE) & 0xFF;
    }

    public void setCPartType(int value) {
        C.setBYTE(address(), C_PART_TYPE, (byte) value);
    }

    public int getCSpare() {
        return C.getBYTE(address(), C_SPARE) & 0xFF;
    }

    public void setCSpare(int value) {
        C.setBYTE(address(), C_SPARE, (byte) value);
    }

    public int getWByteCount() {
        return C.getWORD(address(), W_BYTE_COUNT) & 0xFFFF;
    }

    public void setWByteCount(int value) {
        C.setWORD(address(), W_BYTE_COUNT, (short) value);
    }

    public int getWBoundaryLen() {
        return C.getWORD(address(), W_BOUNDARY_LEN) & 0xFFFF;
    }

    public void setWBoundaryLen(int value) {
        C.setWORD(address(), W_BOUNDARY_LEN, (short) value);
    }

    public int getWHeadersLen() {
        return C.getWORD(address(), W_HEADERS_LEN) & 0xFFFF;
    }

    public void setWHeadersLen(int value) {
        C.setWORD(address(), W_HEADERS_LEN, (short) value);
    }

    public int getWSpare() {
        return C.getWORD(address(), W_SPARE) & 0xFFFF;
    }

    public void setWSpare(int value) {
        C.setWORD(address(), W_SPARE, (short) value);
    }

    public int getDwSpare() {
        return C.getDWORD(address(), DW_SPARE);
    }

    public void setDwSpare(int value) {
        C.setDWORD(address(), DW_SPARE, value);
    }
}
