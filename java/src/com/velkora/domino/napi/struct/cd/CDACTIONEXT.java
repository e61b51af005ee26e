package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;
import java.util.Objects;

/** How an action's button looks; its label and target frame follow. */
public final class CDACTIONEXT extends BaseStruct {
    private static final int[] LAYOUT = new int[10];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int FLAGS = LAYOUT[2];
    private static final int BACKGROUND_COLOR = LAYOUT[3];
    private static final int TEXT_COLOR = LAYOUT[4];
    private static final int BUTTON_WIDTH = LAYOUT[5];
    private static final int BUTTON_HEIGHT = LAYOUT[6];
    private static final int LABEL_LENGTH = LAYOUT[7];
    private static final int TARGET_FRAME_LENGTH = LAYOUT[8];
    private static final int RESERVED = LAYOUT[9];

    public static final int RESERVED_ENTRIES = 2;

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDACTIONEXT() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDACTIONEXT(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public WSIG getHeader() {
        return new WSIG(data + HEADER);
    }

    public int getFlags() {
        return C.getDWORD(data, FLAGS);
    }

    public void setFlags(int value) {
        C.setDWORD(data, FLAGS, value);
    }

    public int getBackgroundColor() {
        return C.getWORD(data, BACKGROUND_COLOR) & 0xFFFF;
    }

    public void setBackgroundColor(int value) {
        C.setWORD(data, BACKGROUND_COLOR, (short) value);
    }

    public int getTextColor() {
        return C.getWORD(data, TEXT_COLOR) & 0xFFFF;
    }

    public void setTextColor(int value) {
        C.setWORD(data, TEXT_COLOR, (short) value);
    }

    public int getButtonWidth() {
        return C.getWORD(data, BUTTON_WIDTH) & 0xFFFF;
    }

    public void setButtonWidth(int value) {
        C.setWORD(data, BUTTON_WIDTH, (short) value);
    }

    public int getButtonHeight() {
        return C.getWORD(data, BUTTON_HEIGHT) & 0xFFFF;
    }

    public void setButtonHeight(int value) {
        C.setWORD(data, BUTTON_HEIGHT, (short) value);
    }

    public int getLabelLength() {
        return C.getWORD(data, LABEL_LENGTH) & 0xFFFF;
    }

    public void setLabelLength(int value) {
        C.setWORD(data, LABEL_LENGTH, (short) value);
    }

    public int getTargetFrameLength() {
        return C.getWORD(data, TARGET_FRAME_LENGTH) & 0xFFFF;
    }

    public void setTargetFrameLength(int value) {
        C.setWORD(data, TARGET_FRAME_LENGTH, (short) value);
    }

    public int getReserved(int index) {
        return C.getDWORD(data, RESERVED + 4 * Objects.checkIndex(index, RESERVED_ENTRIES));
    }

    public void setReserved(int index, int value) {
        C.setDWORD(data, RESERVED + 4 * Objects.checkIndex(index, RESERVED_ENTRIES), value);
    }
}
