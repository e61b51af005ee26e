package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;
import java.util.Objects;

/** The outcome of an agent's last run. */
public final class ODS_ASSISTRUNINFO extends BaseStruct {
    private static final int[] LAYOUT = new int[7];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int LAST_RUN = LAYOUT[1];
    private static final int DOCS_PROCESSED = LAYOUT[2];
    private static final int DB_ID = LAYOUT[3];
    private static final int AGENT_MODIFIED = LAYOUT[4];
    private static final int EXIT_CODE = LAYOUT[5];
    private static final int RESERVED = LAYOUT[6];

    public static final int RESERVED_ENTRIES = 4;

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public ODS_ASSISTRUNINFO() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public ODS_ASSISTRUNINFO(long address) {
        super(address);
    }

    /** A view of LastRun, inside this structure. */
    public TIMEDATE getLastRun() {
        return new TIMEDATE(address() + LAST_RUN);
    }

    public int getDocsProcessed() {
        return C.getDWORD(address(), DOCS_PROCESSED);
    }

    public void setDocsProcessed(int value) {
        C.setDWORD(address(), DOCS_PROCESSED, value);
    }

    /** A view of DbID, inside this structure. */
    public TIMEDATE getDbID() {
        return new TIMEDATE(address() + DB_ID);
    }

    /** A view of AgentModified, inside this structure. */
    public TIMEDATE getAgentModified() {
        return new TIMEDATE(address() + AGENT_MODIFIED);
    }

    public int getExitCode() {
        return C.getDWORD(address(), EXIT_CODE);
    }

    public void setExitCode(int value) {
        C.setDWORD(address(), EXIT_CODE, value);
    }

    public int getReserved(int index) {
        return C.getDWORD(address(), RESERVED + 4 * Objects.checkIndex(index, RESERVED_ENTRIES));
    }

    public void setReserved(int index, int value) {
        C.setDWORD(address(), RESERVED + 4 * Objects.checkIndex(index, RESERVED_ENTRIES), value);
    }
}
