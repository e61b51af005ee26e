package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/**
 * One view column: flags, the sizes of its name, title, formula and constant, its font and
 * formats.
 */
public final class VIEW_COLUMN_FORMAT extends BaseStruct {
    private static final int[] LAYOUT = new int[14];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int SIGNATURE = LAYOUT[1];
    private static final int FLAGS1 = LAYOUT[2];
    private static final int ITEM_NAME_SIZE = LAYOUT[3];
    private static final int TITLE_SIZE = LAYOUT[4];
    private static final int FORMULA_SIZE = LAYOUT[5];
    private static final int CONSTANT_VALUE_SIZE = LAYOUT[6];
    private static final int DISPLAY_WIDTH = LAYOUT[7];
    private static final int FONT_ID = LAYOUT[8];
    private static final int FLAGS2 = LAYOUT[9];
    private static final int NUMBER_FORMAT = LAYOUT[10];
    private static final int TIME_FORMAT = LAYOUT[11];
    private static final int FORMAT_DATA_TYPE = LAYOUT[12];
    private static final int LIST_SEP = LAYOUT[13];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public VIEW_COLUMN_FORMAT() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public VIEW_COLUMN_FORMAT(long address) {
        super(address);
    }

    public int getSignature() {
        return C.getWORD(address(), SIGNATURE) & 0xFFFF;
    }

    public void setSignature(int value) {
        C.setWORD(address(), SIGNATURE, (short) value);
    }

    public int getFlags1() {
        return C.getWORD(address(), FLAGS1) & 0xFFFF;
    }

    public void setFlags1(int value) {
        C.setWORD(address(), FLAGS1, (short) value);
    }

    public int getItemNameSize() {
        return C.getWORD(address(), ITEM_NAME_SIZE) & 0xFFFF;
    }

    public void setItemNameSize(int value) {
        C.setWORD(address(), ITEM_NAME_SIZE, (short) value);
    }

    public int getTitleSize() {
        return C.getWORD(address(), TITLE_SIZE) & 0xFFFF;
    }

    public void setTitleSize(int value) {
        C.setWORD(address(), TITLE_SIZE, (short) value);
    }

    public int getFormulaSize() {
        return C.getWORD(address(), FORMULA_SIZE) & 0xFFFF;
    }

    public void setFormulaSize(int value) {
        C.setWORD(address(), FORMULA_SIZE, (short) value);
    }

    public int getConstantValueSize() {
        return C.getWORD(address(), CONSTANT_VALUE_SIZE) & 0xFFFF;
    }

    public void setConstantValueSize(int value) {
        C.setWORD(address(), CONSTANT_VALUE_SIZE, (short) value);
    }

    public int getDisplayWidth() {
        return C.getWORD(address(), DISPLAY_WIDTH) & 0xFFFF;
    }

    public void setDisplayWidth(int value) {
        C.setWORD(address(), DISPLAY_WIDTH, (short) value);
    }

    public int getFontID() {
        return C.getFONTID(address(), FONT_ID);
    }

    public void setFontID(int value) {
        C.setFONTID(address(), FONT_ID, value);
    }

    public int getFlags2() {
        return C.getWORD(address(), FLAGS2) & 0xFFFF;
    }

    public void setFlags2(int value) {
        C.setWORD(address(), FLAGS2, (short) value);
    }

    /** A view of NumberFormat, inside this structure. */
    public NFMT getNumberFormat() {
        return new NFMT(address() + NUMBER_FORMAT);
    }

    /** A view of TimeFormat, inside this structure. */
    public TFMT getTimeFormat() {
        return new TFMT(address() + TIME_FORMAT);
    }

    public int getFormatDataType() {
        return C.getWORD(address(), FORMAT_DATA_TYPE) & 0xFFFF;
    }

    public void setFormatDataType(int value) {
        C.setWORD(address(), FORMAT_DATA_TYPE, (short) value);
    }

    public int getListSep() {
        return C.getWORD(address(), LIST_SEP) & 0xFFFF;
    }

    public void setListSep(int value) {
        C.setWORD(address(), LIST_SEP, (short) value);
    }
}
