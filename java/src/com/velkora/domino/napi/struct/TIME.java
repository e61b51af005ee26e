package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** A point in time taken apart into calendar fields, with the TIMEDATE it stands for (GM). */
public final class TIME extends BaseStruct {
    private static final int[] LAYOUT = new int[12];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int YEAR = LAYOUT[1];
    private static final int MONTH = LAYOUT[2];
    private static final int DAY = LAYOUT[3];
    private static final int WEEKDAY = LAYOUT[4];
    private static final int HOUR = LAYOUT[5];
    private static final int MINUTE = LAYOUT[6];
    private static final int SECOND = LAYOUT[7];
    private static final int HUNDREDTH = LAYOUT[8];
    private static final int DST = LAYOUT[9];
    private static final int ZONE = LAYOUT[10];
    private static final int GM = LAYOUT[11];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public TIME() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public TIME(long address) {
        super(address);
    }

    public int getYear() {
        return C.getLONG(address(), YEAR);
    }

    public void setYear(int value) {
        C.setLONG(address(), YEAR, value);
    }

    public int getMonth() {
        return C.getLONG(address(), MONTH);
    }

    public void setMonth(int value) {
        C.setLONG(address(), MONTH, value);
    }

    public int getDay() {
        return C.getLONG(address(), DAY);
    }

    public void setDay(int value) {
        C.setLONG(address(), DAY, value);
    }

    public int getWeekday() {
        return C.getLONG(address(), WEEKDAY);
    }

    public void setWeekday(int value) {
        C.setLONG(address(), WEEKDAY, value);
    }

    public int getHour() {
        return C.getLONG(address(), HOUR);
    }

    public void setHour(int value) {
        C.setLONG(address(), HOUR, value);
    }

    public int getMinute() {
        return C.getLONG(address(), MINUTE);
    }

    public void setMinute(int value) {
        C.setLONG(address(), MINUTE, value);
    }

    public int getSecond() {
        return C.getLONG(address(), SECOND);
    }

    public void setSecond(int value) {
        C.setLONG(address(), SECOND, value);
    }

    public int getHundredth() {
        return C.getLONG(address(), HUNDREDTH);
    }

    public void setHundredth(int value) {
        C.setLONG(address(), HUNDREDTH, value);
    }

    public int getDst() {
        return C.getLONG(address(), DST);
    }

    public void setDst(int value) {
        C.setLONG(address(), DST, value);
    }

    public int getZone() {
        return C.getLONG(address(), ZONE);
    }

    public void setZone(int value) {
        C.setLONG(address(), ZONE, value);
    }

    /** A view of GM, inside this structure. */
    public TIMEDATE getGM() {
        return new TIMEDATE(address() + GM);
    }
}
