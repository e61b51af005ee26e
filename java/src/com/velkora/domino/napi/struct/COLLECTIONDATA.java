package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;
import java.util.Objects;

/**
 * Statistics of a collection's index, with the offsets of sample keys in the buffer that follows.
 */
public final class COLLECTIONDATA extends BaseStruct {
    private static final int[] LAYOUT = new int[7];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int DOC_COUNT = LAYOUT[1];
    private static final int DOC_TOTAL_SIZE = LAYOUT[2];
    private static final int B_TREE_LEAF_NODES = LAYOUT[3];
    private static final int B_TREE_DEPTH = LAYOUT[4];
    private static final int SPARE = LAYOUT[5];
    private static final int KEY_OFFSET = LAYOUT[6];

    public static final int KEY_OFFSET_ENTRIES = 11;

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public COLLECTIONDATA() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public COLLECTIONDATA(long address) {
        super(address);
    }

    public int getDocCount() {
        return C.getDWORD(address(), DOC_COUNT);
    }

    public void setDocCount(int value) {
        C.setDWORD(address(), DOC_COUNT, value);
    }

    public int getDocTotalSize() {
        return C.getDWORD(address(), DOC_TOTAL_SIZE);
    }

    public void setDocTotalSize(int value) {
        C.setDWORD(address(), DOC_TOTAL_SIZE, value);
    }

    public int getBTreeLeafNodes() {
        return C.getDWORD(address(), B_TREE_LEAF_NODES);
    }

    public void setBTreeLeafNodes(int value) {
        C.setDWORD(address(), B_TREE_LEAF_NODES, value);
    }

    public int getBTreeDepth() {
        return C.getWORD(address(), B_TREE_DEPTH) & 0xFFFF;
    }

    public void setBTreeDepth(int value) {
        C.setWORD(address(), B_TREE_DEPTH, (short) value);
    }

    public int getSpare() {
        return C.getWORD(address(), SPARE) & 0xFFFF;
    }

    public void setSpare(int value) {
        C.setWORD(address(), SPARE, (short) value);
    }

    public int getKeyOffset(int index) {
        return C.getDWORD(address(), KEY_OFFSET + 4 * Objects.checkIndex(index, KEY_OFFSET_ENTRIES));
    }

    public void setKeyOffset(int index, int value) {
        C.setDWORD(address(), KEY_OFFSET + 4 * Objects.checkIndex(index, KEY_OFFSET_ENTRIES), value);
    }
}
