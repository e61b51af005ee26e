package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;

/** A field's further flags and its entry helper (database, view and column of a lookup). */
public final class CDEXTFIELD extends BaseStruct {
    private static final int[] LAYOUT = new int[8];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int FLAGS1 = LAYOUT[2];
    private static final int FLAGS2 = LAYOUT[3];
    private static final int ENTRY_HELPER = LAYOUT[4];
    private static final int ENTRY_DB_NAME_LEN = LAYOUT[5];
    private static final int ENTRY_VIEW_NAME_LEN = LAYOUT[6];
    private static final int ENTRY_COLUMN_NUMBER = LAYOUT[7];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDEXTFIELD() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDEXTFIELD(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public WSIG getHeader() {
        return new WSIG(address() + HEADER);
    }

    public int getFlags1() {
        return C.getDWORD(address(), FLAGS1);
    }

    public void setFlags1(int value) {
        C.setDWORD(address(), FLAGS1, value);
    }

    public int getFlags2() {
        return C.getDWORD(address(), FLAGS2);
    }

    public void setFlags2(int value) {
        C.setDWORD(address(), FLAGS2, value);
    }

    public int getEntryHelper() {
        return C.getWORD(address(), ENTRY_HELPER) & 0xFFFF;
    }

    public void setEntryHelper(int value) {
        C.setWORD(address(), ENTRY_HELPER, (short) value);
    }

    public int getEntryDBNameLen() {
        return C.getWORD(address(), ENTRY_DB_NAME_LEN) & 0xFFFF;
    }

    public void setEntryDBNameLen(int value) {
        C.setWORD(address(), ENTRY_DB_NAME_LEN, (short) value);
    }

    public int getEntryViewNameLen() {
        return C.getWORD(address(), ENTRY_VIEW_NAME_LEN) & 0xFFFF;
    }

    public void setEntryViewNameLen(int value) {
        C.setWORD(address(), ENTRY_VIEW_NAME_LEN, (short) value);
    }

    public int getEntryColumnNumber() {
        return C.getWORD(address(), ENTRY_COLUMN_NUMBER) & 0xFFFF;
    }

    public void setEntryColumnNumber(int value) {
        C.setWORD(address(), ENTRY_COLUMN_NUMBER, (short) value);
    }
}
