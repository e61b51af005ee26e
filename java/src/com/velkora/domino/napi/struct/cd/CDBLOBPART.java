package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;
import java.util.Objects;

/** One piece of a large value split over records; Length bytes follow. */
public final class CDBLOBPART extends BaseStruct {
    private static final int[] LAYOUT = new int[6];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int OWNER_SIG = LAYOUT[2];
    private static final int LENGTH = LAYOUT[3];
    private static final int BLOB_MAX = LAYOUT[4];
    private static final int RESERVED = LAYOUT[5];

    public static final int RESERVED_ENTRIES = 8;

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDBLOBPART() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDBLOBPART(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public WSIG getHeader() {
        return new WSIG(address() + HEADER);
    }

    public int getOwnerSig() {
        return C.getWORD(address(), OWNER_SIG) & 0xFFFF;
    }

    public void setOwnerSig(int value) {
        C.setWORD(address(), OWNER_SIG, (short) value);
    }

    public int getLength() {
        return C.getWORD(address(), LENGTH) & 0xFFFF;
    }

    public void setLength(int value) {
        C.setWORD(address(), LENGTH, (short) value);
    }

    public int getBlobMax() {
        return C.getWORD(address(), BLOB_MAX) & 0xFFFF;
    }

    public void setBlobMax(int value) {
        C.setWORD(address(), BLOB_MAX, (short) value);
    }

    public int getReserved(int index) {
        return C.getBYTE(address(), RESERVED + Objects.checkIndex(index, RESERVED_ENTRIES)) & 0xFF;
    }

    public void setReserved(int index, int value) {
        C.setBYTE(address(), RESERVED + Objects.checkIndex(index, RESERVED_ENTRIES), (byte) value);
    }
}
