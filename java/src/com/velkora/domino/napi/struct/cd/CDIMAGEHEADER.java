package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;

/** An image held in rich text: type, size, and the number of segments with its bytes. */
public final class CDIMAGEHEADER extends BaseStruct {
    private static final int[] LAYOUT = new int[9];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int IMAGE_TYPE = LAYOUT[2];
    private static final int WIDTH = LAYOUT[3];
    private static final int HEIGHT = LAYOUT[4];
    private static final int IMAGE_DATA_SIZE = LAYOUT[5];
    private static final int SEG_COUNT = LAYOUT[6];
    private static final int FLAGS = LAYOUT[7];
    private static final int RESERVED = LAYOUT[8];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDIMAGEHEADER() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDIMAGEHEADER(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public LSIG getHeader() {
        return new LSIG(address() + HEADER);
    }

    public int getImageType() {
        return C.getWORD(address(), IMAGE_TYPE) & 0xFFFF;
    }

    public void setImageType(int value) {
        C.setWORD(address(), IMAGE_TYPE, (short) value);
    }

    public int getWidth() {
        return C.getWORD(address(), WIDTH) & 0xFFFF;
    }

    public void setWidth(int value) {
        C.setWORD(address(), WIDTH, (short) value);
    }

    public int getHeight() {
        return C.getWORD(address(), HEIGHT) & 0xFFFF;
    }

    public void setHeight(int value) {
        C.setWORD(address(), HEIGHT, (short) value);
    }

    public int getImageDataSize() {
        return C.getDWORD(address(), IMAGE_DATA_SIZE);
    }

    public void setImageDataSize(int value) {
        C.setDWORD(address(), IMAGE_DATA_SIZE, value);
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
