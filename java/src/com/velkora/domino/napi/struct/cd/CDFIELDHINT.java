package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;

/** The hint shown in an empty field; the text follows. */
public final class CDFIELDHINT extends BaseStruct {
    private static final int[] LAYOUT = new int[6];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int HINT_TEXT_LENGTH = LAYOUT[2];
    private static final int FLAGS = LAYOUT[3];
    private static final int FLAGS2 = LAYOUT[4];
    private static final int RESERVED = LAYOUT[5];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDFIELDHINT() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDFIELDHINT(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public WSIG getHeader() {
        return new WSIG(address() + HEADER);
    }

    public int getHintTextLength() {
        return C.getWORD(address(), HINT_TEXT_LENGTH) & 0xFFFF;
    }

    public void setHintTextLength(int value) {
        C.setWORD(address(), HINT_TEXT_LENGTH, (short) value);
    }

    public int getFlags() {
        return C.getWORD(address(), FLAGS) & 0xFFFF;
    }

    public void setFlags(int value) {
        C.setWORD(address(), FLAGS, (short) value);
    }

    public int getFlags2() {
        return C.getDWORD(address(), FLAGS2);
    }

    public void setFlags2(int value) {
        C.setDWORD(address(), FLAGS2, value);
    }

    public int getReserved() {
        return C.getDWORD(address(), RESERVED);
    }

    public void setReserved(int value) {
        C.setDWORD(address(), RESERVED, value);
    }
}
