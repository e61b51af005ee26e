package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** Head of an agent's run-data object: its total size and the number of entries that follow. */
public final class ODS_ASSISTRUNOBJECTHEADER extends BaseStruct {
    private static final int[] LAYOUT = new int[4];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int TOTAL_SIZE = LAYOUT[1];
    private static final int ENTRIES = LAYOUT[2];
    private static final int FLAGS = LAYOUT[3];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public ODS_ASSISTRUNOBJECTHEADER() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public ODS_ASSISTRUNOBJECTHEADER(long address) {
        super(address);
    }

    public int getTotalSize() {
        return C.getDWORD(address(), TOTAL_SIZE);
    }

    public void setTotalSize(int value) {
        C.setDWORD(address(), TOTAL_SIZE, value);
    }

    public int getEntries() {
        return C.getWORD(address(), ENTRIES) & 0xFFFF;
    }

    public void setEntries(int value) {
        C.setWORD(address(), ENTRIES, (short) value);
    }

    public int getFlags() {
        return C.getWORD(address(), FLAGS) & 0xFFFF;
    }

    public void setFlags(int value) {
        C.setWORD(address(), FLAGS, (short) value);
    }
}
