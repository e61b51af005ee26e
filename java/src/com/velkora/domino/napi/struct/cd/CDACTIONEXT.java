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
        return new WSIG(address() + HEADER);
    }

    public int getFlags() {
        return C.getDWORD(address(), FLAGS);
    }

    public void setFlags(int value) {
        C.setDWORD(address(), FLAGS, value);
    }

    public int getBackgroundColor() {
        return C.getWORD(address(), BACKGROUND_COLOR) & 0xFFFF;
    }

    public void setBackgroundColor(int value) {
        C.setWORD(address(), BACKGROUND_COLOR, (short) value);
    }

    public int getTextColor() {
        return C.getWORD(address(), TEXT_COLOR) & 0xFFFF;
    }

    public void setTextColor(int value) {
        C.setWORD(address(), TEXT_COLOR, (short) value);
    }

    public int getButtonWidth() {
        return C.getWORD(address(), BUTTON_WIDTH) & 0xFFFF;
    }

    public void setButtonWidth(int value) {
        C.setWORD(address(), BUTTON_WIDTH, (short) value);
    }

    public int getButtonHeight() {
        return C.getWORD(address(), BUTTON_HEIGHT) & 0xFFFF;
    }

    public void setButtonHeight(int value) {
        C.setWORD(address(), BUTTON_HEIGHT, (short) value);
    }

    public int getLabelLength() {
        return C.getWORD(address(), LABEL_LENGTH) & 0xFFFF;
    }

    public void setLabelLength(int value) {
        C.setWORD(address(), LABEL_LENGTH, (short) value);
    }

    public int getTargetFrameLength() {
        return C.getWORD(address(), TARGET_FRAME_LENGTH) & 0xFFFF;
    }

    public void setTargetFrameLength(int value) {
        C.setWORD(address(), TARGET_FRAME_LENGTH, (short) value);
    }

    public int getReserved(int index) {
        return C.getDWORD(address(), RESERVED + 4 * Objects.checkIndex(index, RESERVED_ENTRIES));
    }

    public void setReserved(int index, int value) {
        C.setDWORD(address(), RESERVED + 4 * Objects.checkIndex(index, RESERVED_ENTRIES), value);
    }
}
