package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;
import java.util.Objects;

/** A native control standing in for a field: style, size and limits. */
public final class CDEMBEDDEDCTL extends BaseStruct {
    private static final int[] LAYOUT = new int[12];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int CONTROL_STYLE = LAYOUT[2];
    private static final int FLAGS = LAYOUT[3];
    private static final int WIDTH = LAYOUT[4];
    private static final int HEIGHT = LAYOUT[5];
    private static final int VERSION = LAYOUT[6];
    private static final int CONTROL_TYPE = LAYOUT[7];
    private static final int MAX_CHARS = LAYOUT[8];
    private static final int MAX_LINES = LAYOUT[9];
    private static final int PERCENTAGE = LAYOUT[10];
    private static final int RESERVED = LAYOUT[11];

    public static final int RESERVED_ENTRIES = 3;

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDEMBEDDEDCTL() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDEMBEDDEDCTL(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public WSIG getHeader() {
        return new WSIG(address() + HEADER);
    }

    public int getControlStyle() {
        return C.getDWORD(address(), CONTROL_STYLE);
    }

    public void setControlStyle(int value) {
        C.setDWORD(address(), CONTROL_STYLE, value);
    }

    public int getFlags() {
        return C.getWORD(address(), FLAGS) & 0xFFFF;
    }

    public void setFlags(int value) {
        C.setWORD(address(), FLAGS, (short) value);
    }

    public int getWidth() {
        return C.getWORD(address(), WIDTH) & 0xFFFF;
    }

    public void setWidth(int value) {
        C.setWORD(address(), WIDTH, (short) value);
    }

    public int getHeight() {
        return C.getWORD(address(), HEIGHT) & 0xFFFF;
    }

    public void setHeight(int value) {
        C.setWORD(address(), HEIGHT, (short) value);
    }

    public int getVersion() {
        return C.getWORD(address(), VERSION) & 0xFFFF;
    }

    public void setVersion(int value) {
        C.setWORD(address(), VERSION, (short) value);
    }

    public int getControlType() {
        return C.getWORD(address(), CONTROL_TYPE) & 0xFFFF;
    }

    public void setControlType(int value) {
        C.setWORD(address(), CONTROL_TYPE, (short) value);
    }

    public int getMaxChars() {
        return C.getWORD(address(), MAX_CHARS) & 0xFFFF;
    }

    public void setMaxChars(int value) {
        C.setWORD(address(), MAX_CHARS, (short) value);
    }

    public int getMaxLines() {
        return C.getWORD(address(), MAX_LINES) & 0xFFFF;
    }

    public void setMaxLines(int value) {
        C.setWORD(address(), MAX_LINES, (short) value);
    }

    public int getPercentage() {
        return C.getWORD(address(), PERCENTAGE) & 0xFFFF;
    }

    public void setPercentage(int value) {
        C.setWORD(address(), PERCENTAGE, (short) value);
    }

    public int getReserved(int index) {
        return C.getDWORD(address(), RESERVED + 4 * Objects.checkIndex(index, RESERVED_ENTRIES));
    }

    public void setReserved(int index, int value) {
        C.setDWORD(address(), RESERVED + 4 * Objects.checkIndex(index, RESERVED_ENTRIES), value);
    }
}
