package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.c.C;

/**
 * An attached file: its object header, name length, host, compression, attributes, size and
 * times.
 */
public final class FILEOBJECT extends BaseStruct {
    private static final int[] LAYOUT = new int[10];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int HEADER = LAYOUT[1];
    private static final int FILE_NAME_LENGTH = LAYOUT[2];
    private static final int HOST_TYPE = LAYOUT[3];
    private static final int COMPRESSION_TYPE = LAYOUT[4];
    private static final int FILE_ATTRIBUTES = LAYOUT[5];
    private static final int FLAGS = LAYOUT[6];
    private static final int FILE_SIZE = LAYOUT[7];
    private static final int FILE_CREATED = LAYOUT[8];
    private static final int FILE_MODIFIED = LAYOUT[9];

    private static native void initNative(int[] layout);

    /** A zeroed structure owned by this object. */
    public FILEOBJECT() {
        super(SIZE);
    }

    /** A view of the structure at {@code address}. */
    public FILEOBJECT(long address) {
        super(address);
    }

    /** A view of Header, inside this structure. */
    public OBJECT_DESCRIPTOR getHeader() {
        return new OBJECT_DESCRIPTOR(address() + HEADER);
    }

    public int getFileNameLength() {
        return C.getWORD(address(), FILE_NAME_LENGTH) & 0xFFFF;
    }

    public void setFileNameLength(int value) {
        C.setWORD(address(), FILE_NAME_LENGTH, (short) value);
    }

    public int getHostType() {
        return C.getWORD(address(), HOST_TYPE) & 0xFFFF;
    }

    public void setHostType(int value) {
        C.setWORD(address(), HOST_TYPE, (short) value);
    }

    public int getCompressionType() {
        return C.getWORD(address(), COMPRESSION_TYPE) & 0xFFFF;
    }

    public void setCompressionType(int value) {
        C.setWORD(address(), COMPRESSION_TYPE, (short) value);
    }

    public int getFileAttributes() {
        return C.getWORD(address(), FILE_ATTRIBUTES) & 0xFFFF;
    }

    public void setFileAttributes(int value) {
        C.setWORD(address(), FILE_ATTRIBUTES, (short) value);
    }

    public int getFlags() {
        return C.getWORD(address(), FLAGS) & 0xFFFF;
    }

    public void setFlags(int value) {
        C.setWORD(address(), FLAGS, (short) value);
    }

    public int getFileSize() {
        return C.getDWORD(address(), FILE_SIZE);
    }

    public void setFileSize(int value) {
        C.setDWORD(address(), FILE_SIZE, value);
    }

    /** A view of FileCreated, inside this structure. */
    public TIMEDATE getFileCreated() {
        return new TIMEDATE(address() + FILE_CREATED);
    }

    /** A view of FileModified, inside this structure. */
    public TIMEDATE getFileModified() {
        return new TIMEDATE(address() + FILE_MODIFIED);
    }
}
