package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** A note's originator ID: its UNID (file and note parts), sequence number and sequence time. */
public final class OID extends BaseStruct {
    private static final int[] LAYOUT = new int[5];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int FILE = LAYOUT[1];
    private static final int SEQUENCE = LAYOUT[3];
    private static final int SEQUENCE_TIME = LAYOUT[4];

    private static native void initNative(int[] layout);

    public OID() {
        super(SIZE);
    }

    public OID(long address) {
        super(address);
    }

    /** A view of the UNID (File and Note, the first 16 bytes). */
    public UNIVERSALNOTEID getUNID() {
        return new UNIVERSALNOTEID(address() + FILE);
    }

    public int getSequence() {
        return C.getDWORD(address(), SEQUENCE);
    }

    public TIMEDATE getSequenceTime() {
        return new TIMEDATE(address() + SEQUENCE_TIME);
    }
}
