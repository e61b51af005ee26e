package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** The start of a view format: header, column count and view flags. */
public final class VIEW_TABLE_FORMAT extends BaseStruct {
    private static final int[] LAYOUT = new int[6];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int COLUMNS = LAYOUT[2];
    private static final int ITEM_SEQUENCE_NUMBER = LAYOUT[3];
    private static final int FLAGS = LAYOUT[4];
    private static final int FLAGS2 = LAYOUT[5];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public VIEW_TABLE_FORMAT() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public VIEW_TABLE_FORMAT(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public VIEW_FORMAT_HEADER getHeader() {
        return new VIEW_FORMAT_HEADER(address() + HEADER);
    }

    public int getColumns() {
        return C.getWORD(address(), COLUMNS) & 0xFFFF;
    }

    public void setColumns(int value) {
        C.setWORD(address(), COLUMNS, (short) value);
    }

    public int getItemSequenceNumber() {
        return C.getWORD(address(), ITEM_SEQUENCE_NUMBER) & 0xFFFF;
    }

    public void setItemSequenceNumber(int value) {
        C.setWORD(address(), ITEM_SEQUENCE_NUMBER, (short) value);
    }

    public int getFlags() {
        return C.getWORD(address(), FLAGS) & 0xFFFF;
    }

    public void setFlags(int value) {
        C.setWORD(address(), FLAGS, (short) value);
    }

    public int getFlags2() {
        return C.getWORD(address(), FLAGS2) & 0xFFFF;
    }

    public void setFlags2(int value) {
        C.setWORD(address(), FLAGS2, (short) value);
    }
}
