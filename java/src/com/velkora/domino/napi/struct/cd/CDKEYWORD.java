package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;

/** A keyword field shown as check boxes or radio buttons; the on and off texts follow. */
public final class CDKEYWORD extends BaseStruct {
    private static final int[] LAYOUT = new int[5];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int FONT_ID = LAYOUT[2];
    private static final int ON_LENGTH = LAYOUT[3];
    private static final int OFF_LENGTH = LAYOUT[4];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDKEYWORD() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDKEYWORD(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public WSIG getHeader() {
        return new WSIG(address() + HEADER);
    }

    public int getFontID() {
        return C.getFONTID(address(), FONT_ID);
    }

    public void setFontID(int value) {
        C.setFONTID(address(), FONT_ID, value);
    }

    public int getOnLength() {
        return C.getWORD(address(), ON_LENGTH) & 0xFFFF;
    }

    public void setOnLength(int value) {
        C.setWORD(address(), ON_LENGTH, (short) value);
    }

    public int getOffLength() {
        return C.getWORD(address(), OFF_LENGTH) & 0xFFFF;
    }

    public void setOffLength(int value) {
        C.setWORD(address(), OFF_LENGTH, (short) value);
    }
}
