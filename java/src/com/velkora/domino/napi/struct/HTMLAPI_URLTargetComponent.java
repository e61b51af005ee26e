package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** One component of a URL's target path: its kind, the type of its value, and the value. */
public final class HTMLAPI_URLTargetComponent extends BaseStruct {
    private static final int[] LAYOUT = new int[4];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int ID = LAYOUT[1];
    private static final int TYPE = LAYOUT[2];
    private static final int VALUE = LAYOUT[3];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public HTMLAPI_URLTargetComponent() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public HTMLAPI_URLTargetComponent(long address) {
        super(address);
    }

    public int getId() {
        return C.getLONG(address(), ID);
    }

    public void setId(int value) {
        C.setLONG(address(), ID, value);
    }

    public int getType() {
        return C.getCmdArgValueType(address(), TYPE);
    }

    public void setType(int value) {
        C.setCmdArgValueType(address(), TYPE, value);
    }

    /** The value as text, for a text value; null when it holds no address. */
    public String getValueString() {
        return C.getLMBCSString(C.getPointer(address(), VALUE), 0);
    }

    public long getValuePointer() {
        return C.getPointer(address(), VALUE);
    }

    public void setValuePointer(long value) {
        C.setPointer(address(), VALUE, value);
    }

    public double getValueNumber() {
        return C.getNUMBER(address(), VALUE);
    }

    public void setValueNumber(double value) {
        C.setNUMBER(address(), VALUE, value);
    }

    public int getValueNoteID() {
        return C.getDWORD(address(), VALUE);
    }

    public void setValueNoteID(int value) {
        C.setDWORD(address(), VALUE, value);
    }

    /** A view of the value as a UNID. */
    public UNIVERSALNOTEID getValueUNID() {
        return new UNIVERSALNOTEID(address() + VALUE);
    }
}
