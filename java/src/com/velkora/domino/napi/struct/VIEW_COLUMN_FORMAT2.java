package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;
import java.util.Objects;

/** A view column's later settings: header font, re-sort view, colour. */
public final class VIEW_COLUMN_FORMAT2 extends BaseStruct {
    private static final int[] LAYOUT = new int[12];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int SIGNATURE = LAYOUT[1];
    private static final int HEADER_FONT_ID = LAYOUT[2];
    private static final int RESORT_TO_VIEW_UNID = LAYOUT[3];
    private static final int SECOND_RESORT_COLUMN = LAYOUT[4];
    private static final int FLAGS3 = LAYOUT[5];
    private static final int HIDE_WHEN_FORMULA_SIZE = LAYOUT[6];
    private static final int TWISTIE_RESOURCE_SIZE = LAYOUT[7];
    private static final int CUSTOM_ORDER = LAYOUT[8];
    private static final int CUSTOM_HIDDEN_FLAGS = LAYOUT[9];
    private static final int COLUMN_COLOR = LAYOUT[10];
    private static final int RESERVED = LAYOUT[11];

    public static final int RESERVED_ENTRIES = 3;

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public VIEW_COLUMN_FORMAT2() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public VIEW_COLUMN_FORMAT2(long address) {
        super(address);
    }

    public int getSignature() {
        return C.getWORD(address(), SIGNATURE) & 0xFFFF;
    }

    public void setSignature(int value) {
        C.setWORD(address(), SIGNATURE, (short) value);
    }

    public int getHeaderFontID() {
        return C.getFONTID(address(), HEADER_FONT_ID);
    }

    public void setHeaderFontID(int value) {
        C.setFONTID(address(), HEADER_FONT_ID, value);
    }

    /** A view of ResortToViewUNID, inside this structure. */
    public UNIVERSALNOTEID getResortToViewUNID() {
        return new UNIVERSALNOTEID(address() + RESORT_TO_VIEW_UNID);
    }

    public int getSecondResortColumn() {
        return C.getWORD(address(), SECOND_RESORT_COLUMN) & 0xFFFF;
    }

    public void setSecondResortColumn(int value) {
        C.setWORD(address(), SECOND_RESORT_COLUMN, (short) value);
    }

    public int getFlags3() {
        return C.getWORD(address(), FLAGS3) & 0xFFFF;
    }

    public void setFlags3(int value) {
        C.setWORD(address(), FLAGS3, (short) value);
    }

    public int getHideWhenFormulaSize() {
        return C.getWORD(address(), HIDE_WHEN_FORMULA_SIZE) & 0xFFFF;
    }

    public void setHideWhenFormulaSize(int value) {
        C.setWORD(address(), HIDE_WHEN_FORMULA_SIZE, (short) value);
    }

    public int getTwistieResourceSize() {
        return C.getWORD(address(), TWISTIE_RESOURCE_SIZE) & 0xFFFF;
    }

    public void setTwistieResourceSize(int value) {
        C.setWORD(address(), TWISTIE_RESOURCE_SIZE, (short) value);
    }

    public int getCustomOrder() {
        return C.getWORD(address(), CUSTOM_ORDER) & 0xFFFF;
    }

    public void setCustomOrder(int value) {
        C.setWORD(address(), CUSTOM_ORDER, (short) value);
    }

    public int getCustomHiddenFlags() {
        return C.getWORD(address(), CUSTOM_HIDDEN_FLAGS) & 0xFFFF;
    }

    public void setCustomHiddenFlags(int value) {
        C.setWORD(address(), CUSTOM_HIDDEN_FLAGS, (short) value);
    }

    /** The raw COLOR_VALUE: its flags word, then its four component bytes. */
    public byte[] getColumnColor() {
        return VIEW_TABLE_FORMAT3.readColor(address(), COLUMN_COLOR);
    }

    public void setColumnColor(byte[] value) {
        VIEW_TABLE_FORMAT3.writeColor(address(), COLUMN_COLOR, value);
    }

    public int getReserved(int index) {
        return C.getWORD(address(), RESERVED + 2 * Objects.checkIndex(index, RESERVED_ENTRIES)) & 0xFFFF;
    }

    public void setReserved(int index, int value) {
        C.setWORD(address(), RESERVED + 2 * Objects.checkIndex(index, RESERVED_ENTRIES), (short) value);
    }
}
