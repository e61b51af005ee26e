package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;

/** Opens a group of rich-text records of the kind named by Signature. */
public final class CDBEGINRECORD extends BaseStruct {
    private static final int[] LAYOUT = new int[4];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int VERSION = LAYOUT[2];
    private static final int SIGNATURE = LAYOUT[3];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDBEGINRECORD() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDBEGINRECORD(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public BSIG getHeader() {
        return new BSIG(address() + HEADER);
    }

    public int getVersion() {
        return C.getWORD(address(), VERSION) & 0xFFFF;
    }

    public void setVersion(int value) {
        C.setWORD(address(), VERSION, (short) value);
    }

    public int getSignature() {
        return C.getWORD(address(), SIGNATURE) & 0xFFFF;
    }

    public void setSignature(int value) {
        C.setWORD(address(), SIGNATURE, (short) value);
    }
}
