package com.velkora.domino.napi.c;

import com.velkora.domino.napi.NativeLibrary;

/**
 * Unchecked access to native memory. Nothing is validated: addresses, offsets and counts
 * are the caller's responsibility, and a wrong one is undefined behaviour, not an exception.
 * The effective address of every accessor is {@code address + offset} (the offset is
 * sign-extended). Blocks from {@link #malloc}, {@link #calloc} and {@link #toLMBCSString}
 * are released with {@link #free}.
 *
 * <p>{@link #getLong}/{@link #setLong} access the platform's C {@code long}: 8 bytes on
 * Linux x86_64, 4 on Windows x64 (sign-extended when read). Domino's own 32-bit
 * {@code LONG} is {@link #getLONG}.
 */
public final class C {
    static {
        NativeLibrary.load();
    }

    private C() {}

    public static native long malloc(int size);

    public static native long calloc(int count, int size);

    public static native void free(long address);

    public static native long ptrAdd(long address, int delta);

    public static native long ptrSub(long address, int delta);

    public static native long memset(long address, int offset, byte value, int count);

    public static native long memcpy(long destination, int destinationOffset, long source,
            int sourceOffset, int count);

    public static native int strlen(long address, int offset);

    public static native long strcpy(long destination, int destinationOffset, long source,
            int sourceOffset);

    /**
     * Fills entries 1 to 26 with native type sizes; the array needs at least 27 entries.
     * Entries: 1 BYTE, 2 WORD, 3 SWORD, 4 DWORD, 5 LONG, 6 USHORT, 7 BOOL, 8 STATUS,
     * 9 NOTEID, 10 DHANDLE, 11 FONTID, 12 NUMBER, 13 TIMEDATE, 14 int, 15 char, 16 float,
     * 17 short, 18 unsigned int, 19 double, 20 C long (Windows x64), 21 pointer,
     * 22 MEMHANDLE, 23 HTMLAPI_REF_TYPE, 24 CmdArgValueType, 25 CmdArgID,
     * 26 pointer-sized handle.
     */
    public static native void initSizes(int[] sizes);

    public static native byte getBYTE(long address, int offset);

    public static native void setBYTE(long address, int offset, byte value);

    public static native short getWORD(long address, int offset);

    public static native void setWORD(long address, int offset, short value);

    public static native short getSWORD(long address, int offset);

    public static native void setSWORD(long address, int offset, short value);

    public static native int getDWORD(long address, int offset);

    public static native void setDWORD(long address, int offset, int value);

    public static native int getLONG(long address, int offset);

    public static native void setLONG(long address, int offset, int value);

    public static native short getUSHORT(long address, int offset);

    public static native void setUSHORT(long address, int offset, short value);

    public static native boolean getBOOL(long address, int offset);

    public static native void setBOOL(long address, int offset, boolean value);

    public static native double getNUMBER(long address, int offset);

    public static native void setNUMBER(long address, int offset, double value);

    public static native int getFONTID(long address, int offset);

    public static native void setFONTID(long address, int offset, int value);

    public static native int getHTMLAPI_REF_TYPE(long address, int offset);

    public static native void setHTMLAPI_REF_TYPE(long address, int offset, int value);

    public static native int getCmdArgValueType(long address, int offset);

    public static native void setCmdArgValueType(long address, int offset, int value);

    public static native int getCmdArgID(long address, int offset);

    public static native void setCmdArgID(long address, int offset, int value);

    public static native byte getByte(long address, int offset);

    public static native void setByte(long address, int offset, byte value);

    public static native short getShort(long address, int offset);

    public static native void setShort(long address, int offset, short value);

    public static native int getInt(long address, int offset);

    public static native void setInt(long address, int offset, int value);

    public static native long getLong(long address, int offset);

    public static native void setLong(long address, int offset, long value);

    public static native float getFloat(long address, int offset);

    public static native void setFloat(long address, int offset, float value);

    public static native double getDouble(long address, int offset);

    public static native void setDouble(long address, int offset, double value);

    public static native int getHandle(long address, int offset);

    public static native void setHandle(long address, int offset, int value);

    public static native long getDHandle(long address, int offset);

    public static native void setDHandle(long address, int offset, long value);

    public static native long getPointer(long address, int offset);

    public static native void setPointer(long address, int offset, long value);

    public static native void readByteArray(byte[] array, int arrayOffset, long address, int offset,
            int count);

    public static native void writeByteArray(long address, int offset, byte[] array, int arrayOffset,
            int count);

    public static native void readShortArray(short[] array, int arrayOffset, long address, int offset,
            int count);

    public static native void writeShortArray(long address, int offset, short[] array, int arrayOffset,
            int count);

    public static native void readIntArray(int[] array, int arrayOffset, long address, int offset,
            int count);

    public static native void writeIntArray(long address, int offset, int[] array, int arrayOffset,
            int count);

    public static native void readLongArray(long[] array, int arrayOffset, long address, int offset,
            int count);

    public static native void writeLongArray(long address, int offset, long[] array, int arrayOffset,
            int count);

    public static native void readFloatArray(float[] array, int arrayOffset, long address, int offset,
            int count);

    public static native void writeFloatArray(long address, int offset, float[] array, int arrayOffset,
            int count);

    public static native void readDoubleArray(double[] array, int arrayOffset, long address, int offset,
            int count);

    public static native void writeDoubleArray(long address, int offset, double[] array, int arrayOffset,
            int count);

    /** The zero-terminated LMBCS text at the address, as a String; null when the address is 0. */
    public static native String getLMBCSString(long address, int offset);

    /** Exactly {@code length} LMBCS bytes (negative: up to the terminator); null for address 0. */
    public static native String getLMBCSString(long address, int offset, int length);

    /** A new zero-terminated LMBCS copy of the string (one zero byte for null or ""); free it with {@link #free}. */
    public static native long toLMBCSString(String text);
}
