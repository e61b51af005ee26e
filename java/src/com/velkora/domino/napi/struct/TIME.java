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
        return C.getLONG(data, YEAR);
    }

    public void setYear(int value) {
        C.setLONG(data, YEAR, value);
    }

    public int getMonth() {
        return C.getLONG(data, MONTH);
    }

    public void setMonth(int value) {
        C.setLONG(data, MONTH, value);
    }

    public int getDay() {
        return C.getLONG(data, DAY);
    }

    public void setDay(int value) {
        C.setLONG(data, DAY, value);
    }

    public int getWeekday() {
        return C.getLONG(data, WEEKDAY);
    }

    public void setWeekday(int value) {
        C.setLONG(data, WEEKDAY, value);
    }

    public int getHour() {
        return C.getLONG(data, HOUR);
    }

    public void setHour(int value) {
        C.setLONG(data, HOUR, value);
    }

    public int getMinute() {
        return C.getLONG(data, MINUTE);
    }

    public void setMinute(int value) {
        C.setLONG(data, MINUTE, value);
    }

    public int getSecond() {
        return C.getLONG(data, SECOND);
    }

    public void setSecond(int value) {
        C.setLONG(data, SECOND, value);
    }

    public int getHundredth() {
        return C.getLONG(data, HUNDREDTH);
    }

    public void setHundredth(int value) {
        C.setLONG(data, HUNDREDTH, value);
    }

    public int getDst() {
        return C.getLONG(data, DST);
    }

    public void setDst(int value) {
        C.setLONG(data, DST, value);
    }

    public int getZone() {
        return C.getLONG(data, ZONE);
    }

    public void setZone(int value) {
        C.setLONG(data, ZONE, value);
    }

    /** A view of GM, inside this structure. */
    public TIMEDATE getGM() {
        return new TIMEDATE(data + GM);
    }
}
