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
        return C.getWORD(address(), VERSION) & 0xFFFF;
    }

    public void setVersion(int value) {
        C.setWORD(address(), VERSION, (short) value);
    }

    public int getTriggerType() {
        return C.getWORD(address(), TRIGGER_TYPE) & 0xFFFF;
    }

    public void setTriggerType(int value) {
        C.setWORD(address(), TRIGGER_TYPE, (short) value);
    }

    public int getSearchType() {
        return C.getWORD(address(), SEARCH_TYPE) & 0xFFFF;
    }

    public void setSearchType(int value) {
        C.setWORD(address(), SEARCH_TYPE, (short) value);
    }

    public int getIntervalType() {
        return C.getWORD(address(), INTERVAL_TYPE) & 0xFFFF;
    }

    public void setIntervalType(int value) {
        C.setWORD(address(), INTERVAL_TYPE, (short) value);
    }

    public int getInterval() {
        return C.getDWORD(address(), INTERVAL);
    }

    public void setInterval(int value) {
        C.setDWORD(address(), INTERVAL, value);
    }

    public int getStartTime() {
        return C.getDWORD(address(), START_TIME);
    }

    public void setStartTime(int value) {
        C.setDWORD(address(), START_TIME, value);
    }

    public int getEndTime() {
        return C.getDWORD(address(), END_TIME);
    }

    public void setEndTime(int value) {
        C.setDWORD(address(), END_TIME, value);
    }

    /** A view of StartDate, inside this structure. */
    public TIMEDATE getStartDate() {
        return new TIMEDATE(address() + START_DATE);
    }

    /** A view of EndDate, inside this structure. */
    public TIMEDATE getEndDate() {
        return new TIMEDATE(address() + END_DATE);
    }

    public int getFlags() {
        return C.getDWORD(address(), FLAGS);
    }

    public void setFlags(int value) {
        C.setDWORD(address(), FLAGS, value);
    }

    public int getReserved(int index) {
        return C.getDWORD(address(), RESERVED + 4 * Objects.checkIndex(index, RESERVED_ENTRIES));
    }

    public void setReserved(int index, int value) {
        C.setDWORD(address(), RESERVED + 4 * Objects.checkIndex(index, RESERVED_ENTRIES), value);
    }
}
