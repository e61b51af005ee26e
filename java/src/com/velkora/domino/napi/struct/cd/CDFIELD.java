package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;
import com.velkora.domino.napi.struct.NFMT;
import com.velkora.domino.napi.struct.TFMT;

/**
 * A form field; its formulas, name, description and keyword text follow with the lengths given
 * here.
 */
public final class CDFIELD extends BaseStruct {
    private static final int[] LAYOUT = new int[15];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int FLAGS = LAYOUT[2];
    private static final int DATA_TYPE = LAYOUT[3];
    private static final int LIST_DELIM = LAYOUT[4];
    private static final int NUMBER_FORMAT = LAYOUT[5];
    private static final int TIME_FORMAT = LAYOUT[6];
    private static final int FONT_ID = LAYOUT[7];
    private static final int DV_LENGTH = LAYOUT[8];
    private static final int IT_LENGTH = LAYOUT[9];
    private static final int TAB_ORDER = LAYOUT[10];
    private static final int IV_LENGTH = LAYOUT[11];
    private static final int NAME_LENGTH = LAYOUT[12];
    private static final int DESC_LENGTH = LAYOUT[13];
    private static final int TEXT_VALUE_LENGTH = LAYOUT[14];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDFIELD() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDFIELD(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public WSIG getHeader() {
        return new WSIG(address() + HEADER);
    }

    public int getFlags() {
        return C.getWORD(address(), FLAGS) & 0xFFFF;
    }

    public void setFlags(int value) {
        C.setWORD(address(), FLAGS, (short) value);
    }

    public int getDataType() {
        return C.getWORD(address(), DATA_TYPE) & 0xFFFF;
    }

    public void setDataType(int value) {
        C.setWORD(address(), DATA_TYPE, (short) value);
    }

    public int getListDelim() {
        return C.getWORD(address(), LIST_DELIM) & 0xFFFF;
    }

    public void setListDelim(int value) {
        C.setWORD(address(), LIST_DELIM, (short) value);
    }

    /** A view of NumberFormat, inside this structure. */
    public NFMT getNumberFormat() {
        return new NFMT(address() + NUMBER_FORMAT);
    }

    /** A view of TimeFormat, inside this structure. */
    public TFMT getTimeFormat() {
        return new TFMT(address() + TIME_FORMAT);
    }

    public int getFontID() {
        return C.getFONTID(address(), FONT_ID);
    }

    public void setFontID(int value) {
        C.setFONTID(address(), FONT_ID, value);
    }

    public int getDVLength() {
        return C.getWORD(address(), DV_LENGTH) & 0xFFFF;
    }

    public void setDVLength(int value) {
        C.setWORD(address(), DV_LENGTH, (short) value);
    }

    public int getITLength() {
        return C.getWORD(address(), IT_LENGTH) & 0xFFFF;
    }

    public void setITLength(int value) {
        C.setWORD(address(), IT_LENGTH, (short) value);
    }

    public int getTabOrder() {
        return C.getWORD(address(), TAB_ORDER) & 0xFFFF;
    }

    public void setTabOrder(int value) {
        C.setWORD(address(), TAB_ORDER, (short) value);
    }

    public int getIVLength() {
        return C.getWORD(address(), IV_LENGTH) & 0xFFFF;
    }

    public void setIVLength(int value) {
        C.setWORD(address(), IV_LENGTH, (short) value);
    }

    public int getNameLength() {
        return C.getWORD(address(), NAME_LENGTH) & 0xFFFF;
    }

    public void setNameLength(int value) {
        C.setWORD(address(), NAME_LENGTH, (short) value);
    }

    public int getDescLength() {
        return C.getWORD(address(), DESC_LENGTH) & 0xFFFF;
    }

    public void setDescLength(int value) {
        C.setWORD(address(), DESC_LENGTH, (short) value);
    }

    public int getTextValueLength() {
        return C.getWORD(address(), TEXT_VALUE_LENGTH) & 0xFFFF;
    }

    public void setTextValueLength(int value) {
        C.setWORD(address(), TEXT_VALUE_LENGTH, (short) value);
    }
}
