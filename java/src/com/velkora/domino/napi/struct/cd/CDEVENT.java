package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;
import java.util.Objects;

/** Code run on an event of a form element; the code follows. */
public final class CDEVENT extends BaseStruct {
    private static final int[] LAYOUT = new int[8];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int FLAGS = LAYOUT[2];
    private static final int EVENT_TYPE = LAYOUT[3];
    private static final int ACTION_TYPE = LAYOUT[4];
    private static final int ACTION_LENGTH = LAYOUT[5];
    private static final int SIGNATURE_LENGTH = LAYOUT[6];
    private static final int RESERVED = LAYOUT[7];

    public static final int RESERVED_ENTRIES = 14;

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDEVENT() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDEVENT(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public WSIG getHeader() {
        return new WSIG(address() + HEADER);
    }

    public int getFlags() {
        return C.getDWORD(address(), FLAGS);
    }

    public void setFlags(int value) {
        C.setDWORD(address(), FLAGS, value);
    }

    public int getEventType() {
        return C.getWORD(address(), EVENT_TYPE) & 0xFFFF;
    }

    public void setEventType(int value) {
        C.setWORD(address(), EVENT_TYPE, (short) value);
    }

    public int getActionType() {
        return C.getWORD(address(), ACTION_TYPE) & 0xFFFF;
    }

    public void setActionType(int value) {
        C.setWORD(address(), ACTION_TYPE, (short) value);
    }

    public int getActionLength() {
        return C.getDWORD(address(), ACTION_LENGTH);
    }

    public void setActionLength(int value) {
        C.setDWORD(address(), ACTION_LENGTH, value);
    }

    public int getSignatureLength() {
        return C.getWORD(address(), SIGNATURE_LENGTH) & 0xFFFF;
    }

    public void setSignatureLength(int value) {
        C.setWORD(address(), SIGNATURE_LENGTH, (short) value);
    }

    public int getReserved(int index) {
        return C.getBYTE(address(), RESERVED + Objects.checkIndex(index, RESERVED_ENTRIES)) & 0xFF;
    }

    public void setReserved(int index, int value) {
        C.setBYTE(address(), RESERVED + Objects.checkIndex(index, RESERVED_ENTRIES), (byte) value);
    }
}
