package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/** A position in Domino memory: a 32-bit pool handle and a 16-bit block. */
public final class BLOCKID extends BaseStruct {
    private static final int[] LAYOUT = new int[3];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int POOL = LAYOUT[1];
    private static final int BLOCK = LAYOUT[2];

    private static native void initNative(int[] layout);

    public BLOCKID() {
        super(SIZE);
    }

    public BLOCKID(long address) {
        super(address);
    }

    /** The pool handle, zero-extended. */
    public long getPool() {
        return C.getDHandle(address(), POOL);
    }

    public void setPool(long pool) {
        C.setDHandle(address(), POOL, pool);
    }

    /** The block, zero-extended. */
    public int getBlock() {
        return C.getWORD(address(), BLOCK) & 0xFFFF;
    }

    public void setBlock(int block) {
        C.setWORD(address(), BLOCK, (short) block);
    }

    public boolean isNull() {
        return getPool() == 0;
    }

    public void set(BLOCKID other) {
        copyFrom(other, SIZE);
    }

    @Override
    public String toString() {
        return String.format("BLOCKID[%08X:%04X]", getPool(), getBlock());
    }
}
