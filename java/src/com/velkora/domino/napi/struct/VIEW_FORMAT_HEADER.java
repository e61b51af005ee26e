package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** Version and type of a view format. */
public final class VIEW_FORMAT_HEADER extends BaseStruct {
    private static final int[] LAYOUT = new int[3];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int VERSION = LAYOUT[1];
    private static final int TYPE = LAYOUT[2];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public VIEW_FORMAT_HEADER() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public VIEW_FORMAT_HEADER(long address) {
        super(address);
    }

    public int getVersion() {
        return C.getBYTE(address(), VERSION) & 0xFF;
    }

    public void setVersion(int value) {
        C.setBYTE(address(), VERSION, (byte) value);
    }

    public int getType() {
        return C.getBYTE(address(), TYPE) & 0xFF;
    }

    public void setType(int value) {
        C.setBYTE(address(), TYPE, (byte) value);
    }
}
