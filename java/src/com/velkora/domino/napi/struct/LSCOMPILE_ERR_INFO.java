package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/**
 * One LotusScript compile error: version, line, error text and file (LMBCS); usually a view of
 * the compiler's report.
 */
public final class LSCOMPILE_ERR_INFO extends BaseStruct {
    private static final int[] LAYOUT = new int[5];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int VERSION = LAYOUT[1];
    private static final int LINE = LAYOUT[2];
    private static final int ERR_TEXT = LAYOUT[3];
    private static final int ERR_FILE = LAYOUT[4];

    private static native void initNative(int[] layout);

    public LSCOMPILE_ERR_INFO() {
        super(SIZE);
    }

    public LSCOMPILE_ERR_INFO(long address) {
        super(address);
    }

    public int getVersion() {
        return C.getWORD(address(), VERSION) & 0xFFFF;
    }

    public int getLine() {
        return C.getWORD(address(), LINE) & 0xFFFF;
    }

    public String getErrText() {
        return C.getLMBCSString(C.getPointer(address(), ERR_TEXT), 0);
    }

    public String getErrFile() {
        return C.getLMBCSString(C.getPointer(address(), ERR_FILE), 0);
    }
}
