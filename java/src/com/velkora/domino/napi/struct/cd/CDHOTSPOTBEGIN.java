package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;

/** Start of a hotspot (link, button, popup); DataLength bytes of its data follow. */
public final class CDHOTSPOTBEGIN extends BaseStruct {
    private static final int[] LAYOUT = new int[5];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int TYPE = LAYOUT[2];
    private static final int FLAGS = LAYOUT[3];
    private static final int DATA_LENGTH = LAYOUT[4];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDHOTSPOTBEGIN() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDHOTSPOTBEGIN(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public WSIG getHeader() {
        return new WSIG(address() + HEADER);
    }

    public int getType() {
        return C.getWORD(address(), TYPE) & 0xFFFF;
    }

    public void setType(int value) {
        C.setWORD(address(), TYPE, (short) value);
    }

    public int getFlags() {
        return C.getDWORD(address(), FLAGS);
    }

    public void setFlags(int value) {
        C.setDWORD(address(), FLAGS, value);
    }

    public int getDataLength() {
        return C.getWORD(address(), DATA_LENGTH) & 0xFFFF;
    }

    public void setDataLength(int value) {
        C.setWORD(address(), DATA_LENGTH, (short) value);
    }
}
