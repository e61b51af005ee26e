package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.domino.napi.struct.cd.LSIG;
import com.velkora.standin.Standin;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Structures between their on-disk and in-memory forms through the bridge: lengths per
 * type, LSIG (6 bytes on disk, 8 in memory) and TIMEDATE over several iterations with
 * the caller's pointer moved on, unknown types, and addresses of 0.
 */
@ExtendWith(StandinRuntime.class)
class OdsTest {
    private static final short TIMEDATE_TYPE = 1;
    private static final short LSIG_TYPE = 4;
    private static final short CDLINK_TYPE = 7;

    @ParameterizedTest(name = "type {0}: {1} bytes on disk")
    @CsvSource({"1, 8", "2, 2", "3, 4", "4, 6", "5, 8", "6, 2", "7, 10", "8, 28", "0, 0", "999, 0"})
    void lengthOnDisk(short type, short length) {
        assertEquals(length, DominoAPIImpl.ODSLength(type));
    }

    /** Native memory holding the bytes, and a pointer slot pointing at it. */
    private static final class Cursor implements AutoCloseable {
        final long data;
        final long slot = C.malloc(8);

        Cursor(byte[] bytes) {
            data = C.malloc(bytes.length);
            C.writeByteArray(data, 0, bytes, 0, bytes.length);
            C.setPointer(slot, 0, data);
        }

        long moved() {
            return C.getPointer(slot, 0) - data;
        }

        byte[] bytes(int n) {
            byte[] out = new byte[n];
            C.readByteArray(out, 0, data, 0, n);
            return out;
        }

        @Override
        public void close() {
            C.free(data);
            C.free(slot);
        }
    }

    private static byte[] repeat(int times, int... bytes) {
        byte[] out = new byte[bytes.length * times];
        for (int i = 0; i < out.length; i++) {
            out[i] = (byte) bytes[i % bytes.length];
        }
        return out;
    }

    @Test
    void threeLsigsRoundTripAndMoveThePointerBy18() {
        long memory = C.calloc(3, LSIG.SIZE);
        try {
            for (int i = 0; i < 3; i++) {
                LSIG view = new LSIG(memory + (long) i * LSIG.SIZE);
                view.setSignature(0x0013 + i);
                view.setLength(0x89ABCDEF);
            }
            byte[] disk = {0x13, 0, (byte) 0xEF, (byte) 0xCD, (byte) 0xAB, (byte) 0x89,
                0x14, 0, (byte) 0xEF, (byte) 0xCD, (byte) 0xAB, (byte) 0x89,
                0x15, 0, (byte) 0xEF, (byte) 0xCD, (byte) 0xAB, (byte) 0x89, 0x77};
            try (Cursor out = new Cursor(repeat(19, 0x77))) {
                DominoAPIImpl.ODSWriteMemory(out.slot, LSIG_TYPE, memory, (short) 3);
                assertEquals(18, out.moved());
                assertArrayEquals(disk, out.bytes(19), "packed, little-endian, nothing past the end");
            }
            long back = C.malloc(3 * LSIG.SIZE + 1);
            C.memset(back, 0, (byte) 0x5A, 3 * LSIG.SIZE + 1);
            try (Cursor in = new Cursor(disk)) {
                DominoAPIImpl.ODSReadMemory(in.slot, LSIG_TYPE, back, (short) 3);
                assertEquals(18, in.moved());
                for (int i = 0; i < 3; i++) {
                    LSIG header = new LSIG(back + (long) i * LSIG.SIZE);
                    assertEquals(0x0013 + i, header.getSignature());
                    assertEquals(0x89ABCDEF, header.getLength());
                    assertEquals(0, C.getWORD(back, i * LSIG.SIZE + 2), "padding zeroed");
                }
                assertEquals(0x5A, C.getBYTE(back, 3 * LSIG.SIZE), "nothing past the last");
            } finally {
                C.free(back);
            }
        } finally {
            C.free(memory);
        }
    }

    @Test
    void timedatesRoundTrip() {
        try (TIMEDATE a = new TIMEDATE(0x01020304, 0xA0B0C0D0); TIMEDATE b = new TIMEDATE()) {
            byte[] disk = {4, 3, 2, 1, (byte) 0xD0, (byte) 0xC0, (byte) 0xB0, (byte) 0xA0};
            try (Cursor out = new Cursor(new byte[8])) {
                DominoAPIImpl.ODSWriteMemory(out.slot, TIMEDATE_TYPE, a.getData(), (short) 1);
                assertEquals(8, out.moved());
                assertArrayEquals(disk, out.bytes(8));
            }
            try (Cursor in = new Cursor(disk)) {
                DominoAPIImpl.ODSReadMemory(in.slot, TIMEDATE_TYPE, b.getData(), (short) 1);
                assertEquals(8, in.moved());
            }
            assertEquals(a.toLong(), b.toLong());
        }
    }

    /** A record of mixed widths: LSIG header, then two WORDs; 10 bytes on disk, 12 in memory. */
    @Test
    void aLinkRecordMovesItsWordsToTheirAlignedPlaces() {
        byte[] disk = {0x13, 0, 0x0E, 0, 0, 0, (byte) 0xA2, (byte) 0xA1, 4, 0};
        long memory = C.malloc(24);
        C.memset(memory, 0, (byte) 0x5A, 24);
        try (Cursor in = new Cursor(repeat(2, disk))) {
            DominoAPIImpl.ODSReadMemory(in.slot, CDLINK_TYPE, memory, (short) 2);
            assertEquals(20, in.moved());
            for (int i = 0; i < 2; i++) {
                assertEquals(0x0013, C.getWORD(memory, 12 * i));
                assertEquals(0x0E, C.getDWORD(memory, 12 * i + 4));
                assertEquals((short) 0xA1A2, C.getWORD(memory, 12 * i + 8));
                assertEquals(4, C.getWORD(memory, 12 * i + 10));
            }
        } finally {
            C.free(memory);
        }
    }

    private static byte[] repeat(int times, byte[] bytes) {
        byte[] out = new byte[bytes.length * times];
        for (int i = 0; i < out.length; i++) {
            out[i] = bytes[i % bytes.length];
        }
        return out;
    }

    @Test
    void anUnknownTypeWritesNothingAndLeavesThePointer() {
        long memory = C.malloc(16);
        C.memset(memory, 0, (byte) 0x5A, 16);
        try (Cursor in = new Cursor(repeat(16, 0x11)); Cursor out = new Cursor(repeat(16, 0x22))) {
            DominoAPIImpl.ODSReadMemory(in.slot, (short) 999, memory, (short) 2);
            DominoAPIImpl.ODSWriteMemory(out.slot, (short) 999, memory, (short) 2);
            assertEquals(0, in.moved());
            assertEquals(0, out.moved());
            byte[] untouched = new byte[16];
            C.readByteArray(untouched, 0, memory, 0, 16);
            assertArrayEquals(repeat(16, 0x5A), untouched);
            assertArrayEquals(repeat(16, 0x22), out.bytes(16));
        } finally {
            C.free(memory);
        }
    }

    /** A call given a slot holding a null pointer, a slot holding a valid one, and a buffer. */
    interface OdsCall {
        void run(long nullSlot, long dataSlot, long buffer);
    }

    static Stream<Arguments> nullAddresses() {
        return Stream.of(
                Arguments.of("ppSrc", (OdsCall) (n, d, b) -> DominoAPIImpl.ODSReadMemory(0, LSIG_TYPE, b, (short) 1)),
                Arguments.of("*ppSrc", (OdsCall) (n, d, b) -> DominoAPIImpl.ODSReadMemory(n, LSIG_TYPE, b, (short) 1)),
                Arguments.of("pDest", (OdsCall) (n, d, b) -> DominoAPIImpl.ODSReadMemory(d, LSIG_TYPE, 0, (short) 1)),
                Arguments.of("ppDest", (OdsCall) (n, d, b) -> DominoAPIImpl.ODSWriteMemory(0, LSIG_TYPE, b, (short) 1)),
                Arguments.of("*ppDest", (OdsCall) (n, d, b) -> DominoAPIImpl.ODSWriteMemory(n, LSIG_TYPE, b, (short) 1)),
                Arguments.of("pSrc", (OdsCall) (n, d, b) -> DominoAPIImpl.ODSWriteMemory(d, LSIG_TYPE, 0, (short) 1)));
    }

    /** An address of 0, or a slot holding a null pointer, raises before the server is called. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("nullAddresses")
    void anAddressOf0RaisesNullPointerException(String parameter, OdsCall call) {
        long nullSlot = C.calloc(1, 8);
        long dataSlot = C.calloc(1, 8);
        long data = C.calloc(1, 16);
        C.setPointer(dataSlot, 0, data);
        try {
            Standin.record(true);
            assertEquals(parameter, assertThrows(NullPointerException.class,
                    () -> call.run(nullSlot, dataSlot, data)).getMessage());
            assertEquals(0, Standin.callCount(null));
            assertEquals(data, C.getPointer(dataSlot, 0), "the pointer did not move");
        } finally {
            C.free(nullSlot);
            C.free(dataSlot);
            C.free(data);
        }
    }
}
