package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** A Domino point in time: two 32-bit words (time of day, then date). */
public final class TIMEDATE extends BaseStruct {
    private static final int[] LAYOUT = new int[2];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int INNARDS = LAYOUT[1];

    private static native void initNative(int[] layout);

    public TIMEDATE() {
        super(SIZE);
    }

    public TIMEDATE(int time, int date) {
        super(SIZE);
        setInnards(0, time);
        setInnards(1, date);
    }

    /** A view of the TIMEDATE at {@code address}. */
    public TIMEDATE(long address) {
        super(address);
    }

    public int getInnards(int index) {
        return C.getDWORD(address(), INNARDS + 4 * index);
    }

    public void setInnards(int index, int value) {
        C.setDWORD(address(), INNARDS + 4 * index, value);
    }

    public void set(TIMEDATE other) {
        copyFrom(other, SIZE);
    }

    /** Both words as one value (date high, time low), for ordering and equality tests. */
    public long toLong() {
        return ((long) getInnards(1) << 32) | (getInnards(0) & 0xFFFFFFFFL);
    }

    @Override
    public String toString() {
        return String.format("TIMEDATE[%08X %08X]", getInnards(1), getInnards(0));
    }
}
