package com.velkora.domino.napi.c;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.StandinRuntime;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The raw memory accessors: widths, sign rules, arrays and LMBCS strings. */
@ExtendWith(StandinRuntime.class)
class CTest {
    private long block;

    @BeforeEach
    void allocate() {
        block = C.calloc(8, 8);
        assertNotEquals(0, block);
    }

    @AfterEach
    void release() {
        C.free(block);
    }

    private void bytes(int... values) {
        for (int i = 0; i < values.length; i++) {
            C.setByte(block, i, (byte) values[i]);
        }
    }

    private byte[] bytes(int count) {
        byte[] out = new byte[count];
        C.readByteArray(out, 0, block, 0, count);
        return out;
    }

    private static byte[] b(int... values) {
        byte[] out = new byte[values.length];
        for (int i = 0; i < values.length; i++) {
            out[i] = (byte) values[i];
        }
        return out;
    }

    /** Reads of little-endian memory: what each getter answers for the same bytes. */
    static Stream<Arguments> reads() {
        int[] ones = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        return Stream.of(
                Arguments.of("getBYTE", ones, (Object) (byte) -1),
                Arguments.of("getWORD", ones, (short) -1),
                Arguments.of("getSWORD", ones, (short) -1),
                Arguments.of("getUSHORT", ones, (short) -1),
                Arguments.of("getDWORD", ones, -1),
                Arguments.of("getLONG", ones, -1),
                Arguments.of("getFONTID", ones, -1),
                Arguments.of("getDHandle", ones, 4294967295L),
                Arguments.of("getHandle", new int[] {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 1),
                Arguments.of("getPointer", new int[] {1, 0, 0, 0, 0, 0, 0, 0x80}, 0x8000000000000001L),
                Arguments.of("getLong", ones, -1L),
                Arguments.of("getBOOL", new int[] {0, 1, 0, 0}, false),
                Arguments.of("getBOOL", new int[] {2, 0, 0, 0}, true),
                Arguments.of("getInt", new int[] {0x78, 0x56, 0x34, 0x12}, 0x12345678),
                Arguments.of("getShort", new int[] {0x34, 0x12}, (short) 0x1234));
    }

    @ParameterizedTest(name = "{0} of {1}")
    @MethodSource("reads")
    void getters(String getter, int[] memory, Object expected) throws Exception {
        bytes(memory);
        Object actual = C.class.getMethod(getter, long.class, int.class).invoke(null, block, 0);
        assertEquals(expected, actual);
    }

    @Test
    void setters() {
        C.setHandle(block, 0, -1);
        assertArrayEquals(b(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF), bytes(8));
        C.setHandle(block, 0, 1);
        assertArrayEquals(b(1, 0, 0, 0, 0, 0, 0, 0), bytes(8));

        C.setBOOL(block, 0, true);
        assertArrayEquals(b(1, 0, 0, 0), bytes(4));
        C.setBOOL(block, 0, false);
        assertArrayEquals(b(0, 0, 0, 0), bytes(4));

        C.setDHandle(block, 0, 0x1_8000_0001L);  // only the low 32 bits
        assertArrayEquals(b(1, 0, 0, 0x80, 0, 0, 0, 0), bytes(8));

        C.setWORD(block, 0, (short) 0xBEEF);
        assertEquals((short) 0xBEEF, C.getWORD(block, 0));
        C.setDWORD(block, 4, 0xCAFEBABE);
        assertEquals(0xCAFEBABE, C.getDWORD(block, 4));
        C.setNUMBER(block, 8, Math.PI);
        assertEquals(Math.PI, C.getNUMBER(block, 8));
        C.setFloat(block, 16, 1.5f);
        assertEquals(1.5f, C.getFloat(block, 16));
        C.setDouble(block, 20, -0.25);  // unaligned
        assertEquals(-0.25, C.getDouble(block, 20));
        C.setPointer(block, 28, block);
        assertEquals(block, C.getPointer(block, 28));
        C.setLong(block, 40, Long.MIN_VALUE);
        assertEquals(Long.MIN_VALUE, C.getLong(block, 40));
        C.setHTMLAPI_REF_TYPE(block, 48, 7);
        assertEquals(7, C.getHTMLAPI_REF_TYPE(block, 48));
        C.setCmdArgID(block, 52, -3);
        assertEquals(-3, C.getCmdArgID(block, 52));
        C.setCmdArgValueType(block, 56, 9);
        assertEquals(9, C.getCmdArgValueType(block, 56));
    }

    @Test
    void pointersAndOffsets() {
        assertEquals(C.ptrAdd(block, 8), C.ptrSub(block, -8));
        long middle = C.ptrAdd(block, 16);
        C.setInt(middle, -8, 77);  // negative offsets
        assertEquals(77, C.getInt(block, 8));
        assertEquals(C.ptrAdd(block, 3), C.memset(block, 3, (byte) 0x41, 4));
        assertArrayEquals(b(0, 0, 0, 0x41, 0x41, 0x41, 0x41, 0), bytes(8));
        assertEquals(4, C.strlen(block, 3));
        assertEquals(C.ptrAdd(block, 32), C.memcpy(block, 32, block, 3, 5));
        assertEquals(4, C.strlen(block, 32));
        assertEquals(C.ptrAdd(block, 40), C.strcpy(block, 40, block, 32));
        assertEquals("AAAA", C.getLMBCSString(block, 40));
    }

    @Test
    void arrays() {
        int[] ints = {1, 2, 3, 4, 5};
        C.writeIntArray(block, 4, ints, 1, 3);
        assertArrayEquals(new int[] {0, 2, 3, 4}, new int[] {C.getInt(block, 0), C.getInt(block, 4),
                C.getInt(block, 8), C.getInt(block, 12)});
        int[] back = new int[5];
        C.readIntArray(back, 2, block, 4, 3);
        assertArrayEquals(new int[] {0, 0, 2, 3, 4}, back);
        C.readIntArray(back, 0, block, 0, 0);  // count 0 copies nothing

        long[] longs = {Long.MIN_VALUE, -1, Long.MAX_VALUE};
        C.writeLongArray(block, 0, longs, 0, 3);
        long[] longsBack = new long[3];
        C.readLongArray(longsBack, 0, block, 0, 3);
        assertArrayEquals(longs, longsBack);

        short[] shorts = {-1, 2};
        C.writeShortArray(block, 0, shorts, 0, 2);
        assertEquals((short) -1, C.getShort(block, 0));
        double[] doubles = {1.25, -2.5};
        C.writeDoubleArray(block, 0, doubles, 0, 2);
        double[] doublesBack = new double[2];
        C.readDoubleArray(doublesBack, 0, block, 0, 2);
        assertArrayEquals(doubles, doublesBack);
        float[] floats = {0.5f};
        C.writeFloatArray(block, 0, floats, 0, 1);
        float[] floatsBack = new float[1];
        C.readFloatArray(floatsBack, 0, block, 0, 1);
        assertArrayEquals(floats, floatsBack);
        byte[] bytesBack = new byte[2];
        C.writeByteArray(block, 0, new byte[] {9, 8}, 0, 2);
        C.readByteArray(bytesBack, 0, block, 0, 2);
        assertArrayEquals(new byte[] {9, 8}, bytesBack);
    }

    /** The Java array is the VM's memory: its bounds are checked before anything is copied. */
    @Test
    void javaArrayBoundsAreChecked() {
        int[] ints = new int[4];
        assertThrows(ArrayIndexOutOfBoundsException.class, () -> C.readIntArray(ints, 2, block, 0, 3));
        assertThrows(ArrayIndexOutOfBoundsException.class, () -> C.writeIntArray(block, 0, ints, -1, 1));
        assertThrows(ArrayIndexOutOfBoundsException.class, () -> C.readIntArray(ints, 0, block, 0, -1));
        assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> C.readIntArray(ints, Integer.MAX_VALUE, block, 0, 2));
        assertThrows(NullPointerException.class, () -> C.readByteArray(null, 0, block, 0, 1));
        assertThrows(ArrayIndexOutOfBoundsException.class, () -> C.initSizes(new int[26]));
    }

    @Test
    void initSizes() {
        int[] sizes = new int[28];
        sizes[0] = -5;
        sizes[27] = -6;
        C.initSizes(sizes);
        assertArrayEquals(new int[] {-5, 1, 2, 2, 4, 4, 2, 4, 2, 4, 4, 4, 8, 8, 4, 1, 4, 2, 4, 8, 4, 8,
                4, 4, 4, 4, 8, -6}, sizes);
    }

    @Test
    void lmbcsStrings() {
        long empty = C.toLMBCSString(null);
        assertEquals(0, C.getByte(empty, 0));
        C.free(empty);
        empty = C.toLMBCSString("");
        assertEquals(0, C.strlen(empty, 0));
        C.free(empty);

        String text = "Grüße, 日本";
        long lmbcs = C.toLMBCSString(text);
        try {
            int n = C.strlen(lmbcs, 0);
            assertTrue(n > text.length());
            assertEquals(text, C.getLMBCSString(lmbcs, 0));
            assertEquals(text, C.getLMBCSString(lmbcs, 0, -1));
            assertEquals("Gr", C.getLMBCSString(lmbcs, 0, 2));
            assertEquals("", C.getLMBCSString(lmbcs, 0, 0));
            assertEquals("rüße, 日本", C.getLMBCSString(C.ptrAdd(lmbcs, 1), 0));
        } finally {
            C.free(lmbcs);
        }
        assertNull(C.getLMBCSString(0, 0));
        assertNull(C.getLMBCSString(0, 0, 5));
        assertFalse(C.getLMBCSString(block, 0) == null);
    }

    @Test
    void longLmbcsStrings() {
        String text = "Grüße ".repeat(6000);  // 36,000 units, more LMBCS bytes
        long lmbcs = C.toLMBCSString(text);
        try {
            assertEquals(text, C.getLMBCSString(lmbcs, 0));
        } finally {
            C.free(lmbcs);
        }
    }

    @Test
    void mallocAndFree() {
        long p = C.malloc(16);
        assertNotEquals(0, p);
        C.memset(p, 0, (byte) 7, 16);
        assertEquals(7, C.getByte(p, 15));
        C.free(p);
        C.free(0);
        assertEquals(0, C.malloc(-1), "a negative size is an impossible size, not a huge one");
    }
}
