package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;

/** A run of text in one font; the text follows. */
public final class CDTEXT extends BaseStruct {
    private static final int[] LAYOUT = new int[3];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int FONT_ID = LAYOUT[2];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDTEXT() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDTEXT(long address) {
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
}
