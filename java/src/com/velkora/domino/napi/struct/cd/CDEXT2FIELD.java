package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;

/**
 * A field's number, currency and date-time display preferences and its sizing; the symbols
 * follow.
 */
public final class CDEXT2FIELD extends BaseStruct {
    private static final int[] LAYOUT = new int[42];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int NUMBER_SYMBOL_PREF = LAYOUT[2];
    private static final int NUMBER_SYMBOL_FLAGS = LAYOUT[3];
    private static final int DECIMAL_SYMBOL_LENGTH = LAYOUT[4];
    private static final int GROUP_SYMBOL_LENGTH = LAYOUT[5];
    private static final int NEGATIVE_SYMBOL_LENGTH = LAYOUT[6];
    private static final int GROUP_SIZE = LAYOUT[7];
    private static final int VERTICAL_SPACING = LAYOUT[8];
    private static final int HORIZONTAL_SPACING = LAYOUT[9];
    private static final int RESERVED1 = LAYOUT[10];
    private static final int RESERVED2 = LAYOUT[11];
    private static final int CURRENCY_PREF = LAYOUT[12];
    private static final int CURRENCY_TYPE = LAYOUT[13];
    private static final int CURRENCY_FLAGS = LAYOUT[14];
    private static final int CURRENCY_SYMBOL_LENGTH = LAYOUT[15];
    private static final int CURRENCY_COUNTRY = LAYOUT[16];
    private static final int THUMBNAIL_WIDTH = LAYOUT[17];
    private static final int THUMBNAIL_HEIGHT = LAYOUT[18];
    private static final int THUMBNAIL_NAME_LENGTH = LAYOUT[19];
    private static final int RESERVED3 = LAYOUT[20];
    private static final int DATE_TIME_PREF = LAYOUT[21];
    private static final int DATE_TIME_FLAGS = LAYOUT[22];
    private static final int DATE_TIME_FLAGS2 = LAYOUT[23];
    private static final int DAY_OF_WEEK_FORMAT = LAYOUT[24];
    private static final int YEAR_FORMAT = LAYOUT[25];
    private static final int MONTH_FORMAT = LAYOUT[26];
    private static final int DAY_FORMAT = LAYOUT[27];
    private static final int DATE_SEPARATOR1_LENGTH = LAYOUT[28];
    private static final int DATE_SEPARATOR2_LENGTH = LAYOUT[29];
    private static final int DATE_SEPARATOR3_LENGTH = LAYOUT[30];
    private static final int TIME_SEPARATOR_LENGTH = LAYOUT[31];
    private static final int DATE_SHOW_FORMAT = LAYOUT[32];
    private static final int DATE_SHOW_SPECIAL = LAYOUT[33];
    private static final int TIME_SHOW_FORMAT = LAYOUT[34];
    private static final int RESERVED4 = LAYOUT[35];
    private static final int FLAGS = LAYOUT[36];
    private static final int INPUT_DIRECTION = LAYOUT[37];
    private static final int INPUT_OPTIONS = LAYOUT[38];
    private static final int FIELD_WIDTH = LAYOUT[39];
    private static final int PROPORTIONAL_WIDTH = LAYOUT[40];
    private static final int RESERVED5 = LAYOUT[41];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDEXT2FIELD() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDEXT2FIELD(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public WSIG getHeader() {
        return new WSIG(address() + HEADER);
    }

    public int getNumberSymbolPref() {
        return C.getBYTE(address(), NUMBER_SYMBOL_PREF) & 0xFF;
    }

    public void setNumberSymbolPref(int value) {
        C.setBYTE(address(), NUMBER_SYMBOL_PREF, (byte) value);
    }

    public int getNumberSymbolFlags() {
        return C.getBYTE(address(), NUMBER_SYMBOL_FLAGS) & 0xFF;
    }

    public void setNumberSymbolFlags(int value) {
        C.setBYTE(address(), NUMBER_SYMBOL_FLAGS, (byte) value);
    }

    public int getDecimalSymbolLength() {
        return C.getDWORD(address(), DECIMAL_SYMBOL_LENGTH);
    }

    public void setDecimalSymbolLength(int value) {
        C.setDWORD(address(), DECIMAL_SYMBOL_LENGTH, value);
    }

    public int getGroupSymbolLength() {
        return C.getDWORD(address(), GROUP_SYMBOL_LENGTH);
    }

    public void setGroupSymbolLength(int value) {
        C.setDWORD(address(), GROUP_SYMBOL_LENGTH, value);
    }

    public int getNegativeSymbolLength() {
        return C.getDWORD(address(), NEGATIVE_SYMBOL_LENGTH);
    }

    public void setNegativeSymbolLength(int value) {
        C.setDWORD(address(), NEGATIVE_SYMBOL_LENGTH, value);
    }

    public int getGroupSize() {
        return C.getWORD(address(), GROUP_SIZE) & 0xFFFF;
    }

    public void setGroupSize(int value) {
        C.setWORD(address(), GROUP_SIZE, (short) value);
    }

    public int getVerticalSpacing() {
        return C.getWORD(address(), VERTICAL_SPACING) & 0xFFFF;
    }

    public void setVerticalSpacing(int value) {
        C.setWORD(address(), VERTICAL_SPACING, (short) value);
    }

    public int getHorizontalSpacing() {
        return C.getWORD(address(), HORIZONTAL_SPACING) & 0xFFFF;
    }

    public void setHorizontalSpacing(int value) {
        C.setWORD(address(), HORIZONTAL_SPACING, (short) value);
    }

    public int getReserved1() {
        return C.getWORD(address(), RESERVED1) & 0xFFFF;
    }

    public void setReserved1(int value) {
        C.setWORD(address(), RESERVED1, (short) value);
    }

    public int getReserved2() {
        return C.getWORD(address(), RESERVED2) & 0xFFFF;
    }

    public void setReserved2(int value) {
        C.setWORD(address(), RESERVED2, (short) value);
    }

    public int getCurrencyPref() {
        return C.getBYTE(address(), CURRENCY_PREF) & 0xFF;
    }

    public void setCurrencyPref(int value) {
        C.setBYTE(address(), CURRENCY_PREF, (byte) value);
    }

    public int getCurrencyType() {
        return C.getBYTE(address(), CURRENCY_TYPE) & 0xFF;
    }

    public void setCurrencyType(int value) {
        C.setBYTE(address(), CURRENCY_TYPE, (byte) value);
    }

    public int getCurrencyFlags() {
        return C.getDWORD(address(), CURRENCY_FLAGS);
    }

    public void setCurrencyFlags(int value) {
        C.setDWORD(address(), CURRENCY_FLAGS, value);
    }

    public int getCurrencySymbolLength() {
        return C.getDWORD(address(), CURRENCY_SYMBOL_LENGTH);
    }

    public void setCurrencySymbolLength(int value) {
        C.setDWORD(address(), CURRENCY_SYMBOL_LENGTH, value);
    }

    public int getCurrencyCountry() {
        return C.getDWORD(address(), CURRENCY_COUNTRY);
    }

    public void setCurrencyCountry(int value) {
        C.setDWORD(address(), CURRENCY_COUNTRY, value);
    }

    public int getThumbnailWidth() {
        return C.getWORD(address(), THUMBNAIL_WIDTH) & 0xFFFF;
    }

    public void setThumbnailWidth(int value) {
        C.setWORD(address(), THUMBNAIL_WIDTH, (short) value);
    }

    public int getThumbnailHeight() {
        return C.getWORD(address(), THUMBNAIL_HEIGHT) & 0xFFFF;
    }

    public void setThumbnailHeight(int value) {
        C.setWORD(address(), THUMBNAIL_HEIGHT, (short) value);
    }

    public int getThumbnailNameLength() {
        return C.getWORD(address(), THUMBNAIL_NAME_LENGTH) & 0xFFFF;
    }

    public void setThumbnailNameLength(int value) {
        C.setWORD(address(), THUMBNAIL_NAME_LENGTH, (short) value);
    }

    public int getReserved3() {
        return C.getWORD(address(), RESERVED3) & 0xFFFF;
    }

    public void setReserved3(int value) {
        C.setWORD(address(), RESERVED3, (short) value);
    }

    public int getDateTimePref() {
        return C.getDWORD(address(), DATE_TIME_PREF);
    }

    public void setDateTimePref(int value) {
        C.setDWORD(address(), DATE_TIME_PREF, value);
    }

    public int getDateTimeFlags() {
        return C.getDWORD(address(), DATE_TIME_FLAGS);
    }

    public void setDateTimeFlags(int value) {
        C.setDWORD(address(), DATE_TIME_FLAGS, value);
    }

    public int getDateTimeFlags2() {
        return C.getDWORD(address(), DATE_TIME_FLAGS2);
    }

    public void setDateTimeFlags2(int value) {
        C.setDWORD(address(), DATE_TIME_FLAGS2, value);
    }

    public int getDayOfWeekFormat() {
        return C.getBYTE(address(), DAY_OF_WEEK_FORMAT) & 0xFF;
    }

    public void setDayOfWeekFormat(int value) {
        C.setBYTE(address(), DAY_OF_WEEK_FORMAT, (byte) value);
    }

    public int getYearFormat() {
        return C.getBYTE(address(), YEAR_FORMAT) & 0xFF;
    }

    public void setYearFormat(int value) {
        C.setBYTE(address(), YEAR_FORMAT, (byte) value);
    }

    public int getMonthFormat() {
        return C.getBYTE(address(), MONTH_FORMAT) & 0xFF;
    }

    public void setMonthFormat(int value) {
        C.setBYTE(address(), MONTH_FORMAT, (byte) value);
    }

    public int getDayFormat() {
        return C.getBYTE(address(), DAY_FORMAT) & 0xFF;
    }

    public void setDayFormat(int value) {
        C.setBYTE(address(), DAY_FORMAT, (byte) value);
    }

    public int getDateSeparator1Length() {
        return C.getBYTE(address(), DATE_SEPARATOR1_LENGTH) & 0xFF;
    }

    public void setDateSeparator1Length(int value) {
        C.setBYTE(address(), DATE_SEPARATOR1_LENGTH, (byte) value);
    }

    public int getDateSeparator2Length() {
        return C.getBYTE(address(), DATE_SEPARATOR2_LENGTH) & 0xFF;
    }

    public void setDateSeparator2Length(int value) {
        C.setBYTE(address(), DATE_SEPARATOR2_LENGTH, (byte) value);
    }

    public int getDateSeparator3Length() {
        return C.getBYTE(address(), DATE_SEPARATOR3_LENGTH) & 0xFF;
    }

    public void setDateSeparator3Length(int value) {
        C.setBYTE(address(), DATE_SEPARATOR3_LENGTH, (byte) value);
    }

    public int getTimeSeparatorLength() {
        return C.getBYTE(address(), TIME_SEPARATOR_LENGTH) & 0xFF;
    }

    public void setTimeSeparatorLength(int value) {
        C.setBYTE(address(), TIME_SEPARATOR_LENGTH, (byte) value);
    }

    public int getDateShowFormat() {
        return C.getBYTE(address(), DATE_SHOW_FORMAT) & 0xFF;
    }

    public void setDateShowFormat(int value) {
        C.setBYTE(address(), DATE_SHOW_FORMAT, (byte) value);
    }

    public int getDateShowSpecial() {
        return C.getBYTE(address(), DATE_SHOW_SPECIAL) & 0xFF;
    }

    public void setDateShowSpecial(int value) {
        C.setBYTE(address(), DATE_SHOW_SPECIAL, (byte) value);
    }

    public int getTimeShowFormat() {
        return C.getBYTE(address(), TIME_SHOW_FORMAT) & 0xFF;
    }

    public void setTimeShowFormat(int value) {
        C.setBYTE(address(), TIME_SHOW_FORMAT, (byte) value);
    }

    public int getReserved4() {
        return C.getBYTE(address(), RESERVED4) & 0xFF;
    }

    public void setReserved4(int value) {
        C.setBYTE(address(), RESERVED4, (byte) value);
    }

    public int getFlags() {
        return C.getDWORD(address(), FLAGS);
    }

    public void setFlags(int value) {
        C.setDWORD(address(), FLAGS, value);
    }

    public int getInputDirection() {
        return C.getBYTE(address(), INPUT_DIRECTION) & 0xFF;
    }

    public void setInputDirection(int value) {
        C.setBYTE(address(), INPUT_DIRECTION, (byte) value);
    }

    public int getInputOptions() {
        return C.getBYTE(address(), INPUT_OPTIONS) & 0xFF;
    }

    public void setInputOptions(int value) {
        C.setBYTE(address(), INPUT_OPTIONS, (byte) value);
    }

    public int getFieldWidth() {
        return C.getWORD(address(), FIELD_WIDTH) & 0xFFFF;
    }

    public void setFieldWidth(int value) {
        C.setWORD(address(), FIELD_WIDTH, (short) value);
    }

    public int getProportionalWidth() {
        return C.getWORD(address(), PROPORTIONAL_WIDTH) & 0xFFFF;
    }

    public void setProportionalWidth(int value) {
        C.setWORD(address(), PROPORTIONAL_WIDTH, (short) value);
    }

    public int getReserved5() {
        return C.getWORD(address(), RESERVED5) & 0xFFFF;
    }

    public void setReserved5(int value) {
        C.setWORD(address(), RESERVED5, (short) value);
    }
}
