package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;
import java.util.Objects;

/** A view's colours, fonts, refresh and line settings. */
public final class VIEW_TABLE_FORMAT2 extends BaseStruct {
    private static final int[] LAYOUT = new int[16];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int LENGTH = LAYOUT[1];
    private static final int BACKGROUND_COLOR = LAYOUT[2];
    private static final int V2_BORDER_COLOR = LAYOUT[3];
    private static final int TITLE_FONT = LAYOUT[4];
    private static final int UNREAD_FONT = LAYOUT[5];
    private static final int TOTALS_FONT = LAYOUT[6];
    private static final int AUTO_UPDATE_SECONDS = LAYOUT[7];
    private static final int ALTERNATE_BACKGROUND_COLOR = LAYOUT[8];
    private static final int W_SIG = LAYOUT[9];
    private static final int LINE_COUNT = LAYOUT[10];
    private static final int SPACING = LAYOUT[11];
    private static final int BACKGROUND_COLOR_EXT = LAYOUT[12];
    private static final int HEADER_LINE_COUNT = LAYOUT[13];
    private static final int FLAGS1 = LAYOUT[14];
    private static final int SPARE = LAYOUT[15];

    public static final int SPARE_ENTRIES = 4;

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public VIEW_TABLE_FORMAT2() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public VIEW_TABLE_FORMAT2(long address) {
        super(address);
    }

    public int getLength() {
        return C.getWORD(address(), LENGTH) & 0xFFFF;
    }

    public void setLength(int value) {
        C.setWORD(address(), LENGTH, (short) value);
    }

    public int getBackgroundColor() {
        return C.getWORD(address(), BACKGROUND_COLOR) & 0xFFFF;
    }

    public void setBackgroundColor(int value) {
        C.setWORD(address(), BACKGROUND_COLOR, (short) value);
    }

    public int getV2BorderColor() {
        return C.getWORD(address(), V2_BORDER_COLOR) & 0xFFFF;
    }

    public void setV2BorderColor(int value) {
        C.setWORD(address(), V2_BORDER_COLOR, (short) value);
    }

    public int getTitleFont() {
        return C.getFONTID(address(), TITLE_FONT);
    }

    public void setTitleFont(int value) {
        C.setFONTID(address(), TITLE_FONT, value);
    }

    public int getUnreadFont() {
        return C.getFONTID(address(), UNREAD_FONT);
    }

    public void setUnreadFont(int value) {
        C.setFONTID(address(), UNREAD_FONT, value);
    }

    public int getTotalsFont() {
        return C.getFONTID(address(), TOTALS_FONT);
    }

    public void setTotalsFont(int value) {
        C.setFONTID(address(), TOTALS_FONT, value);
    }

    public int getAutoUpdateSeconds() {
        return C.getWORD(address(), AUTO_UPDATE_SECONDS) & 0xFFFF;
    }

    public void setAutoUpdateSeconds(int value) {
        C.setWORD(address(), AUTO_UPDATE_SECONDS, (short) value);
    }

    public int getAlternateBackgroundColor() {
        return C.getWORD(address(), ALTERNATE_BACKGROUND_COLOR) & 0xFFFF;
    }

    public void setAlternateBackgroundColor(int value) {
        C.setWORD(address(), ALTERNATE_BACKGROUND_COLOR, (short) value);
    }

    public int getWSig() {
        return C.getWORD(address(), W_SIG) & 0xFFFF;
    }

    public void setWSig(int value) {
        C.setWORD(address(), W_SIG, (short) value);
    }

    public int getLineCount() {
        return C.getBYTE(address(), LINE_COUNT) & 0xFF;
    }

    public void setLineCount(int value) {
        C.setBYTE(address(), LINE_COUNT, (byte) value);
    }

    public int getSpacing() {
        return C.getBYTE(address(), SPACING) & 0xFF;
    }

    public void setSpacing(int value) {
        C.setBYTE(address(), SPACING, (byte) value);
    }

    public int getBackgroundColorExt() {
        return C.getWORD(address(), BACKGROUND_COLOR_EXT) & 0xFFFF;
    }

    public void setBackgroundColorExt(int value) {
        C.setWORD(address(), BACKGROUND_COLOR_EXT, (short) value);
    }

    public int getHeaderLineCount() {
        return C.getBYTE(address(), HEADER_LINE_COUNT) & 0xFF;
    }

    public void setHeaderLineCount(int value) {
        C.setBYTE(address(), HEADER_LINE_COUNT, (byte) value);
    }

    public int getFlags1() {
        return C.getBYTE(address(), FLAGS1) & 0xFF;
    }

    public void setFlags1(int value) {
        C.setBYTE(address(), FLAGS1, (byte) value);
    }

    public int getSpare(int index) {
        return C.getWORD(address(), SPARE + 2 * Objects.checkIndex(index, SPARE_ENTRIES)) & 0xFFFF;
    }

    public void setSpare(int index, int value) {
        C.setWORD(address(), SPARE + 2 * Objects.checkIndex(index, SPARE_ENTRIES), (short) value);
    }
}
