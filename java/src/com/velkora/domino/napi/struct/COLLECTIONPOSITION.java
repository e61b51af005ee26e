package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;
import java.util.Objects;

/**
 * A position in a collection: Tumbler[0..Level] are the 1-based indexes from the top level down.
 */
public final class COLLECTIONPOSITION extends BaseStruct {
    private static final int[] LAYOUT = new int[5];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int LEVEL = LAYOUT[1];
    private static final int MIN_LEVEL = LAYOUT[2];
    private static final int MAX_LEVEL = LAYOUT[3];
    private static final int TUMBLER = LAYOUT[4];

    public static final int TUMBLER_ENTRIES = 32;

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public COLLECTIONPOSITION() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public COLLECTIONPOSITION(long address) {
        super(address);
    }

    public int getLevel() {
        return C.getWORD(address(), LEVEL) & 0xFFFF;
    }

    public void setLevel(int value) {
        C.setWORD(address(), LEVEL, (short) value);
    }

    public int getMinLevel() {
        return C.getBYTE(address(), MIN_LEVEL) & 0xFF;
    }

    public void setMinLevel(int value) {
        C.setBYTE(address(), MIN_LEVEL, (byte) value);
    }

    public int getMaxLevel() {
        return C.getBYTE(address(), MAX_LEVEL) & 0xFF;
    }

    public void setMaxLevel(int value) {
        C.setBYTE(address(), MAX_LEVEL, (byte) value);
    }

    public int getTumbler(int index) {
        return C.getDWORD(address(), TUMBLER + 4 * Objects.checkIndex(index, TUMBLER_ENTRIES));
    }

    public void setTumbler(int index, int value) {
        C.setDWORD(address(), TUMBLER + 4 * Objects.checkIndex(index, TUMBLER_ENTRIES), value);
    }
}
