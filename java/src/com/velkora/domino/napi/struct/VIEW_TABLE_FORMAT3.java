package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** A view's full-colour settings and margins. */
public final class VIEW_TABLE_FORMAT3 extends BaseStruct {
    private static final int[] LAYOUT = new int[18];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int LENGTH = LAYOUT[1];
    private static final int FLAGS = LAYOUT[2];
    private static final int BACKGROUND_COLOR = LAYOUT[3];
    private static final int ALTERNATE_BACKGROUND_COLOR = LAYOUT[4];
    private static final int GRID_COLOR = LAYOUT[5];
    private static final int MARGIN_TOP = LAYOUT[6];
    private static final int MARGIN_LEFT = LAYOUT[7];
    private static final int MARGIN_BOTTOM = LAYOUT[8];
    private static final int MARGIN_RIGHT = LAYOUT[9];
    private static final int MARGIN_COLOR = LAYOUT[10];
    private static final int HEADER_BACKGROUND_COLOR = LAYOUT[11];
    private static final int HEADER_MARGIN = LAYOUT[12];
    private static final int UNREAD_COLOR = LAYOUT[13];
    private static final int TOTALS_COLOR = LAYOUT[14];
    private static final int MAX_ROWS = LAYOUT[15];
    private static final int RESERVED1 = LAYOUT[16];
    private static final int RESERVED2 = LAYOUT[17];

    /** A COLOR_VALUE: a flags word and four component bytes. */
    public static final int COLOR_VALUE_SIZE = 6;

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public VIEW_TABLE_FORMAT3() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public VIEW_TABLE_FORMAT3(long address) {
        super(address);
    }

    public int getLength() {
        return C.getWORD(address(), LENGTH) & 0xFFFF;
    }

    public void setLength(int value) {
        C.setWORD(address(), LENGTH, (short) value);
    }

    public int getFlags() {
        return C.getDWORD(address(), FLAGS);
    }

    public void setFlags(int value) {
        C.setDWORD(address(), FLAGS, value);
    }

    /** The raw COLOR_VALUE: its flags word, then its four component bytes. */
    public byte[] getBackgroundColor() {
        return readColor(address(), BACKGROUND_COLOR);
    }

    public void setBackgroundColor(byte[] value) {
        writeColor(address(), BACKGROUND_COLOR, value);
    }

    /** The raw COLOR_VALUE: its flags word, then its four component bytes. */
    public byte[] getAlternateBackgroundColor() {
        return readColor(address(), ALTERNATE_BACKGROUND_COLOR);
    }

    public void setAlternateBackgroundColor(byte[] value) {
        writeColor(address(), ALTERNATE_BACKGROUND_COLOR, value);
    }

    /** The raw COLOR_VALUE: its flags word, then its four component bytes. */
    public byte[] getGridColor() {
        return readColor(address(), GRID_COLOR);
    }

    public void setGridColor(byte[] value) {
        writeColor(address(), GRID_COLOR, value);
    }

    public int getMarginTop() {
        return C.getWORD(address(), MARGIN_TOP) & 0xFFFF;
    }

    public void setMarginTop(int value) {
        C.setWORD(address(), MARGIN_TOP, (short) value);
    }

    public int getMarginLeft() {
        return C.getWORD(address(), MARGIN_LEFT) & 0xFFFF;
    }

    public void setMarginLeft(int value) {
        C.setWORD(address(), MARGIN_LEFT, (short) value);
    }

    public int getMarginBottom() {
        return C.getWORD(address(), MARGIN_BOTTOM) & 0xFFFF;
    }

    public void setMarginBottom(int value) {
        C.setWORD(address(), MARGIN_BOTTOM, (short) value);
    }

    public int getMarginRight() {
        return C.getWORD(address(), MARGIN_RIGHT) & 0xFFFF;
    }

    public void setMarginRight(int value) {
        C.setWORD(address(), MARGIN_RIGHT, (short) value);
    }

    /** The raw COLOR_VALUE: its flags word, then its four component bytes. */
    public byte[] getMarginColor() {
        return readColor(address(), MARGIN_COLOR);
    }

    public void setMarginColor(byte[] value) {
        writeColor(address(), MARGIN_COLOR, value);
    }

    /** The raw COLOR_VALUE: its flags word, then its four component bytes. */
    public byte[] getHeaderBackgroundColor() {
        return readColor(address(), HEADER_BACKGROUND_COLOR);
    }

    public void setHeaderBackgroundColor(byte[] value) {
        writeColor(address(), HEADER_BACKGROUND_COLOR, value);
    }

    public int getHeaderMargin() {
        return C.getWORD(address(), HEADER_MARGIN) & 0xFFFF;
    }

    public void setHeaderMargin(int value) {
        C.setWORD(address(), HEADER_MARGIN, (short) value);
    }

    /** The raw COLOR_VALUE: its flags word, then its four component bytes. */
    public byte[] getUnreadColor() {
        return readColor(address(), UNREAD_COLOR);
    }

    public void setUnreadColor(byte[] value) {
        writeColor(address(), UNREAD_COLOR, value);
    }

    /** The raw COLOR_VALUE: its flags word, then its four component bytes. */
    public byte[] getTotalsColor() {
        return readColor(address(), TOTALS_COLOR);
    }

    public void setTotalsColor(byte[] value) {
        writeColor(address(), TOTALS_COLOR, value);
    }

    public int getMaxRows() {
        return C.getWORD(address(), MAX_ROWS) & 0xFFFF;
    }

    public void setMaxRows(int value) {
        C.setWORD(address(), MAX_ROWS, (short) value);
    }

    public int getReserved1() {
        return C.getWORD(address(), RESERVED1) & 0xFFFF;
    }

    public void setReserved1(int value) {
        C.setWORD(address(), RESERVED1, (short) value);
    }

    public int getReserved2() {
        return C.getDWORD(address(), RESERVED2);
    }

    public void setReserved2(int value) {
        C.setDWORD(address(), RESERVED2, value);
    }

    static byte[] readColor(long address, int offset) {
        byte[] value = new byte[COLOR_VALUE_SIZE];
        C.readByteArray(value, 0, address, offset, COLOR_VALUE_SIZE);
        return value;
    }

    static void writeColor(long address, int offset, byte[] value) {
        if (value.length != COLOR_VALUE_SIZE) {
            throw new IllegalArgumentException("a COLOR_VALUE is " + COLOR_VALUE_SIZE + " bytes");
        }
        C.writeByteArray(address, offset, value, 0, COLOR_VALUE_SIZE);
    }
}
