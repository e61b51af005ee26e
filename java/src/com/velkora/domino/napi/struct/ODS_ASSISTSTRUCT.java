package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;
import java.util.Objects;

/** When and over what an agent runs: trigger, search, interval, times and dates. */
public final class ODS_ASSISTSTRUCT extends BaseStruct {
    private static final int[] LAYOUT = new int[12];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int VERSION = LAYOUT[1];
    private static final int TRIGGER_TYPE = LAYOUT[2];
    private static final int SEARCH_TYPE = LAYOUT[3];
    private static final int INTERVAL_TYPE = LAYOUT[4];
    private static final int INTERVAL = LAYOUT[5];
    private static final int START_TIME = LAYOUT[6];
    private static final int END_TIME = LAYOUT[7];
    private static final int START_DATE = LAYOUT[8];
    private static final int END_DATE = LAYOUT[9];
    private static final int FLAGS = LAYOUT[10];
    private static final int RESERVED = LAYOUT[11];

    public static final int RESERVED_ENTRIES = 16;

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public ODS_ASSISTSTRUCT() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public ODS_ASSISTSTRUCT(long address) {
        super(address);
    }

    public int getVersion() {
        return C.getWORD(data, VERSION) & 0xFFFF;
    }

    public void setVersion(int value) {
        C.setWORD(data, VERSION, (short) value);
    }

    public int getTriggerType() {
        return C.getWORD(data, TRIGGER_TYPE) & 0xFFFF;
    }

    public void setTriggerType(int value) {
        C.setWORD(data, TRIGGER_TYPE, (short) value);
    }

    public int getSearchType() {
        return C.getWORD(data, SEARCH_TYPE) & 0xFFFF;
    }

    public void setSearchType(int value) {
        C.setWORD(data, SEARCH_TYPE, (short) value);
    }

    public int getIntervalType() {
        return C.getWORD(data, INTERVAL_TYPE) & 0xFFFF;
    }

    public void setIntervalType(int value) {
        C.setWORD(data, INTERVAL_TYPE, (short) value);
    }

    public int getInterval() {
        return C.getDWORD(data, INTERVAL);
    }

    public void setInterval(int value) {
        C.setDWORD(data, INTERVAL, value);
    }

    public int getStartTime() {
        return C.getDWORD(data, START_TIME);
    }

    public void setStartTime(int value) {
        C.setDWORD(data, START_TIME, value);
    }

    public int getEndTime() {
        return C.getDWORD(data, END_TIME);
    }

    public void setEndTime(int value) {
        C.setDWORD(data, END_TIME, value);
    }

    /** A view of StartDate, inside this structure. */
    public TIMEDATE getStartDate() {
        return new TIMEDATE(data + START_DATE);
    }

    /** A view of EndDate, inside this structure. */
    public TIMEDATE getEndDate() {
        return new TIMEDATE(data + END_DATE);
    }

    public int getFlags() {
        return C.getDWORD(data, FLAGS);
    }

    public void setFlags(int value) {
        C.setDWORD(data, FLAGS, value);
    }

    public int getReserved(int index) {
        return C.getDWORD(data, RESERVED + 4 * Objects.checkIndex(index, RESERVED_ENTRIES));
    }

    public void setReserved(int index, int value) {
        C.setDWORD(data, RESERVED + 4 * Objects.checkIndex(index, RESERVED_ENTRIES), value);
    }
}
