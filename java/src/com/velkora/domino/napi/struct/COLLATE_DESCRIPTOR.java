package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** One sort key of a collation; its name lies NameOffset bytes into the collation's name area. */
public final class COLLATE_DESCRIPTOR extends BaseStruct {
    private static final int[] LAYOUT = new int[6];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int FLAGS = LAYOUT[1];
    private static final int SIGNATURE = LAYOUT[2];
    private static final int KEYTYPE = LAYOUT[3];
    private static final int NAME_OFFSET = LAYOUT[4];
    private static final int NAME_LENGTH = LAYOUT[5];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public COLLATE_DESCRIPTOR() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public COLLATE_DESCRIPTOR(long address) {
        super(address);
    }

    public int getFlags() {
        return C.getBYTE(address(), FLAGS) & 0xFF;
    }

    public void setFlags(int value) {
        C.setBYTE(address(), FLAGS, (byte) value);
    }

    public int getSignature() {
        return C.getBYTE(address(), SIGNATURE) & 0xFF;
    }

    public void setSignature(int value) {
        C.setBYTE(address(), SIGNATURE, (byte) value);
    }

    public int getKeytype() {
        return C.getBYTE(address(), KEYTYPE) & 0xFF;
    }

    public void setKeytype(int value) {
        C.setBYTE(address(), KEYTYPE, (byte) value);
    }

    public int getNameOffset() {
        return C.getWORD(address(), NAME_OFFSET) & 0xFFFF;
    }

    public void setNameOffset(int value) {
        C.setWORD(address(), NAME_OFFSET, (short) value);
    }

    public int getNameLength() {
        return C.getWORD(address(), NAME_LENGTH) & 0xFFFF;
    }

    public void setNameLength(int value) {
        C.setWORD(address(), NAME_LENGTH, (short) value);
    }
}
