package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/**
 * What a search reports for one note. Handed to a search callback as a view that is valid
 * only during the call.
 */
public final class SEARCH_MATCH extends BaseStruct {
    private static final int[] LAYOUT = new int[7];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int ID = LAYOUT[1];
    private static final int ORIGINATOR_ID = LAYOUT[2];
    private static final int NOTE_CLASS = LAYOUT[3];
    private static final int SE_RET_FLAGS = LAYOUT[4];
    private static final int PRIVILEGES = LAYOUT[5];
    private static final int SUMMARY_LENGTH = LAYOUT[6];

    private static native void initNative(int[] layout);

    public SEARCH_MATCH() {
        super(SIZE);
    }

    public SEARCH_MATCH(long address) {
        super(address);
    }

    public GLOBALINSTANCEID getID() {
        return new GLOBALINSTANCEID(address() + ID);
    }

    public OID getOriginatorID() {
        return new OID(address() + ORIGINATOR_ID);
    }

    public int getNoteClass() {
        return C.getWORD(address(), NOTE_CLASS) & 0xFFFF;
    }

    public int getSERetFlags() {
        return C.getBYTE(address(), SE_RET_FLAGS) & 0xFF;
    }

    public int getPrivileges() {
        return C.getBYTE(address(), PRIVILEGES) & 0xFF;
    }

    public int getSummaryLength() {
        return C.getWORD(address(), SUMMARY_LENGTH) & 0xFFFF;
    }
}
