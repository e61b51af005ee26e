package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;
import java.util.Objects;

/**
 * Head of a names list: the number of names that follow, the license bytes and the authentication
 * flags.
 */
public final class NAMES_LIST extends BaseStruct {
    private static final int[] LAYOUT = new int[4];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int NUM_NAMES = LAYOUT[1];
    private static final int LICENSE = LAYOUT[2];
    private static final int AUTHENTICATED = LAYOUT[3];

    public static final int LICENSE_ENTRIES = 10;

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public NAMES_LIST() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public NAMES_LIST(long address) {
        super(address);
    }

    public int getNumNames() {
        return C.getWORD(address(), NUM_NAMES) & 0xFFFF;
    }

    public void setNumNames(int value) {
        C.setWORD(address(), NUM_NAMES, (short) value);
    }

    public int getLicense(int index) {
        return C.getBYTE(address(), LICENSE + Objects.checkIndex(index, LICENSE_ENTRIES)) & 0xFF;
    }

    public void setLicense(int index, int value) {
        C.setBYTE(address(), LICENSE + Objects.checkIndex(index, LICENSE_ENTRIES), (byte) value);
    }

    public int getAuthenticated() {
        return C.getDWORD(address(), AUTHENTICATED);
    }

    public void setAuthenticated(int value) {
        C.setDWORD(address(), AUTHENTICATED, value);
    }
}
