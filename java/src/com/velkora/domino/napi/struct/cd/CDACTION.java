package com.velkora.domino.napi.struct.cd;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BaseStruct;

/** An action of an action bar; its title and formula or script follow. */
public final class CDACTION extends BaseStruct {
    private static final int[] LAYOUT = new int[8];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int TYPE = LAYOUT[2];
    private static final int ICON_INDEX = LAYOUT[3];
    private static final int FLAGS = LAYOUT[4];
    private static final int TITLE_LENGTH = LAYOUT[5];
    private static final int FORMULA_LENGTH = LAYOUT[6];
    private static final int SHARE_ID = LAYOUT[7];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public CDACTION() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public CDACTION(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public LSIG getHeader() {
        return new LSIG(address() + HEADER);
    }

    public int getType() {
        return C.getWORD(address(), TYPE) & 0xFFFF;
    }

    public void setType(int value) {
        C.setWORD(address(), TYPE, (short) value);
    }

    public int getIconIndex() {
        return C.getWORD(address(), ICON_INDEX) & 0xFFFF;
    }

    public void setIconIndex(int value) {
        C.setWORD(address(), ICON_INDEX, (short) value);
    }

    public int getFlags() {
        return C.getDWORD(address(), FLAGS);
    }

    public void setFlags(int value) {
        C.setDWORD(address(), FLAGS, value);
    }

    public int getTitleLength() {
        return C.getWORD(address(), TITLE_LENGTH) & 0xFFFF;
    }

    public void setTitleLength(int value) {
        C.setWORD(address(), TITLE_LENGTH, (short) value);
    }

    public int getFormulaLength() {
        return C.getWORD(address(), FORMULA_LENGTH) & 0xFFFF;
    }

    public void setFormulaLength(int value) {
        C.setWORD(address(), FORMULA_LENGTH, (short) value);
    }

    public int getShareID() {
        return C.getDWORD(address(), SHARE_ID);
    }

    public void setShareID(int value) {
        C.setDWORD(address(), SHARE_ID, value);
    }
}
