package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** Head of a collation: its size and the number of sort keys that follow. */
public final class COLLATION extends BaseStruct {
    private static final int[] LAYOUT = new int[5];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int BUFFER_SIZE = LAYOUT[1];
    private static final int ITEMS = LAYOUT[2];
    private static final int FLAGS = LAYOUT[3];
    private static final int SIGNATURE = LAYOUT[4];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public COLLATION() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public COLLATION(long address) {
        super(address);
    }

    public int getBufferSize() {
        return C.getWORD(address(), BUFFER_SIZE) & 0xFFFF;
    }

    public void setBufferSize(int value) {
        C.setWORD(address(), BUFFER_SIZE, (short) value);
    }

    public int getItems() {
        return C.getWORD(address(), ITEMS) & 0xFFFF;
    }

    public void setItems(int value) {
        C.setWORD(address(), ITEMS, (short) value);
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
}
