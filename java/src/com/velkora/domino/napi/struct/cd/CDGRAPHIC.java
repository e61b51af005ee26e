package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;

/** Start of a picture: its displayed and cropped sizes, crop offsets and version. */
public final class CDGRAPHIC extends BaseStruct {
    private static final int[] LAYOUT = new int[9];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int DEST_SIZE = LAYOUT[2];
    private static final int CROP_SIZE = LAYOUT[3];
    private static final int CROP_OFFSET = LAYOUT[4];
    private static final int F_RESIZE = LAYOUT[5];
    private static final int VERSION = LAYOUT[6];
    private static final int B_FLAGS = LAYOUT[7];
    private static final int W_RESERVED = LAYOUT[8];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDGRAPHIC() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDGRAPHIC(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public LSIG getHeader() {
        return new LSIG(address() + HEADER);
    }

    public int getDestWidth() {
        return C.getWORD(address(), DEST_SIZE) & 0xFFFF;
    }

    public void setDestWidth(int value) {
        C.setWORD(address(), DEST_SIZE, (short) value);
    }

    public int getDestHeight() {
        return C.getWORD(address(), DEST_SIZE + 2) & 0xFFFF;
    }

    public void setDestHeight(int value) {
        C.setWORD(address(), DEST_SIZE + 2, (short) value);
    }

    public int getCropWidth() {
        return C.getWORD(address(), CROP_SIZE) & 0xFFFF;
    }

    public void setCropWidth(int value) {
        C.setWORD(address(), CROP_SIZE, (short) value);
    }

    public int getCropHeight() {
        return C.getWORD(address(), CROP_SIZE + 2) & 0xFFFF;
    }

    public void setCropHeight(int value) {
        C.setWORD(address(), CROP_SIZE + 2, (short) value);
    }

    public int getCropLeft() {
        return C.getWORD(address(), CROP_OFFSET) & 0xFFFF;
    }

    public void setCropLeft(int value) {
        C.setWORD(address(), CROP_OFFSET, (short) value);
    }

    public int getCropTop() {
        return C.getWORD(address(), CROP_OFFSET + 2) & 0xFFFF;
    }

    public void setCropTop(int value) {
        C.setWORD(address(), CROP_OFFSET + 2, (short) value);
    }

    public int getCropRight() {
        return C.getWORD(address(), CROP_OFFSET + 4) & 0xFFFF;
    }

    public void setCropRight(int value) {
        C.setWORD(address(), CROP_OFFSET + 4, (short) value);
    }

    public int getCropBottom() {
        return C.getWORD(address(), CROP_OFFSET + 6) & 0xFFFF;
    }

    public void setCropBottom(int value) {
        C.setWORD(address(), CROP_OFFSET + 6, (short) value);
    }

    public int getFResize() {
        return C.getWORD(address(), F_RESIZE) & 0xFFFF;
    }

    public void setFResize(int value) {
        C.setWORD(address(), F_RESIZE, (short) value);
    }

    public int getVersion() {
        return C.getBYTE(address(), VERSION) & 0xFF;
    }

    public void setVersion(int value) {
        C.setBYTE(address(), VERSION, (byte) value);
    }

    public int getBFlags() {
        return C.getBYTE(address(), B_FLAGS) & 0xFF;
    }

    public void setBFlags(int value) {
        C.setBYTE(address(), B_FLAGS, (byte) value);
    }

    public int getWReserved() {
        return C.getWORD(address(), W_RESERVED) & 0xFFFF;
    }

    public void setWReserved(int value) {
        C.setWORD(address(), W_RESERVED, (short) value);
    }
}
