package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;
import java.util.Objects;

/**
 * A reference met while converting to HTML: its text and its parsed form; usually a view into
 * converter memory.
 */
public final class HTMLAPIReference extends BaseStruct {
    private static final int[] LAYOUT = new int[10];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int REF_TYPE = LAYOUT[1];
    private static final int REF_TEXT = LAYOUT[2];
    private static final int FRAGMENT = LAYOUT[3];
    private static final int TARGETS = LAYOUT[4];
    private static final int ARGS = LAYOUT[5];
    private static final int TARGET_COUNT = LAYOUT[6];
    private static final int ARG_COUNT = LAYOUT[7];
    private static final int COMMAND_ID = LAYOUT[8];
    private static final int PRIMARY = LAYOUT[9];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public HTMLAPIReference() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public HTMLAPIReference(long address) {
        super(address);
    }

    public int getRefType() {
        return C.getHTMLAPI_REF_TYPE(address(), REF_TYPE);
    }

    public void setRefType(int value) {
        C.setHTMLAPI_REF_TYPE(address(), REF_TYPE, value);
    }

    /** The text at the address this member holds; null when it holds none. */
    public String getRefText() {
        return C.getLMBCSString(C.getPointer(address(), REF_TEXT), 0);
    }

    public long getRefTextPointer() {
        return C.getPointer(address(), REF_TEXT);
    }

    public void setRefTextPointer(long value) {
        C.setPointer(address(), REF_TEXT, value);
    }

    /** The text at the address this member holds; null when it holds none. */
    public String getFragment() {
        return C.getLMBCSString(C.getPointer(address(), FRAGMENT), 0);
    }

    public long getFragmentPointer() {
        return C.getPointer(address(), FRAGMENT);
    }

    public void setFragmentPointer(long value) {
        C.setPointer(address(), FRAGMENT, value);
    }

    public long getTargets() {
        return C.getPointer(address(), TARGETS);
    }

    public void setTargets(long value) {
        C.setPointer(address(), TARGETS, value);
    }

    public long getArgs() {
        return C.getPointer(address(), ARGS);
    }

    public void setArgs(long value) {
        C.setPointer(address(), ARGS, value);
    }

    public int getTargetCount() {
        return C.getDWORD(address(), TARGET_COUNT);
    }

    public void setTargetCount(int value) {
        C.setDWORD(address(), TARGET_COUNT, value);
    }

    public int getArgCount() {
        return C.getDWORD(address(), ARG_COUNT);
    }

    public void setArgCount(int value) {
        C.setDWORD(address(), ARG_COUNT, value);
    }

    public int getCommandId() {
        return C.getLONG(address(), COMMAND_ID);
    }

    public void setCommandId(int value) {
        C.setLONG(address(), COMMAND_ID, value);
    }

    /** A view of Primary, inside this structure. */
    public HTMLAPI_URLTargetComponent getPrimary() {
        return new HTMLAPI_URLTargetComponent(address() + PRIMARY);
    }

    /** A view of target component {@code index} of the array at Targets. */
    public HTMLAPI_URLTargetComponent getTarget(int index) {
        Objects.checkIndex(index, getTargetCount());
        return new HTMLAPI_URLTargetComponent(getTargets() + (long) index * HTMLAPI_URLTargetComponent.SIZE);
    }

    /** A view of argument {@code index} of the array at Args. */
    public HTMLAPI_URLArg getArg(int index) {
        Objects.checkIndex(index, getArgCount());
        return new HTMLAPI_URLArg(getArgs() + (long) index * HTMLAPI_URLArg.SIZE);
    }
}
