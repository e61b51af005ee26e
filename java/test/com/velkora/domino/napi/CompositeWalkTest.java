package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.FAILURE;
import static com.velkora.domino.napi.NotesFixtures.assertRecorded;
import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTimeoutPreemptively;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.proc.ActionRoutinePtr;
import com.velkora.domino.napi.struct.BLOCKID;
import com.velkora.standin.Standin;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.function.IntUnaryOperator;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * EnumCompositeBuffer over composite values written byte by byte: the three header sizes
 * and their padding, what each record hands the Java callback, the callback's answers and
 * exceptions, and every malformed record ending in an exception, never in a hang.
 */
@ExtendWith(StandinRuntime.class)
class CompositeWalkTest {
    private static final int TYPE_COMPOSITE = 0x0001;
    private static final int CALLBACK_STOP = 413;
    private static final int COMPOSITE_STOP = 1540;
    private static final int CD_TRUNCATED_HEADER = 0x3EE0;
    private static final int CD_SHORT_RECORD = 0x3EE1;
    private static final int CD_OVERRUN = 0x3EE2;
    private static final int INVALID_ITEM = 0x3E2C;

    private static final int[] PARAGRAPH = {0x11, 0x02};
    private static final int[] TEXT = {0x12, 0xFF, 0x0B, 0x00, 0, 0, 0, 0, 'a', 'b', 'c', 0x00};
    private static final int[] LINK = {0x13, 0x00, 0x0D, 0x00, 0x00, 0x00, 0, 0, 0x03, 0x00, 'x', '/', 'y', 0x00};

    private static byte[] bytes(int[]... parts) {
        int n = 0;
        for (int[] p : parts) {
            n += p.length;
        }
        byte[] out = new byte[n + 2];
        out[0] = (byte) TYPE_COMPOSITE;  // the value's type word, little-endian
        int at = 2;
        for (int[] p : parts) {
            for (int b : p) {
                out[at++] = (byte) b;
            }
        }
        return out;
    }

    /** One record as the callback saw it: offset from the value's start, type, length, bytes. */
    record Seen(int offset, int type, int length) {}

    /** A composite value in a Domino memory block, walked by a callback that answers as told. */
    static final class Walk {
        final List<Seen> seen = new ArrayList<>();
        final List<String> texts = new ArrayList<>();
        RuntimeException thrown;

        void run(byte[] value, IntUnaryOperator answer) {
            long h = DominoAPIImpl.OSMemAlloc((short) 0, value.length);
            long base = DominoAPIImpl.OSLockObject(h);
            try (BLOCKID id = new BLOCKID()) {
                C.writeByteArray(base, 0, value, 0, value.length);
                id.setPool(h);
                id.setBlock(0);
                DominoAPIImpl.EnumCompositeBuffer(id, value.length, new ActionRoutinePtr() {
                    @Override
                    public short callback(long recordPtr, short recordType, int recordLength) {
                        seen.add(new Seen((int) (recordPtr - base), recordType & 0xFFFF, recordLength));
                        if ((recordType & 0xFFFF) == 0xFF12) {
                            texts.add(C.getLMBCSString(recordPtr, 8, recordLength - 8));
                        }
                        int code = answer.applyAsInt(seen.size());
                        if (code < 0) {
                            throw thrown = new IllegalStateException("record " + seen.size());
                        }
                        return (short) code;
                    }
                });
            } finally {
                DominoAPIImpl.OSUnlockObject(h);
                DominoAPIImpl.OSMemFree(h);
            }
        }
    }

    private static final Seen P = new Seen(2, 0x11, 2);
    private static final Seen T = new Seen(4, 0xFF12, 11);
    private static final Seen L = new Seen(16, 0x0013, 13);

    @Test
    void walksTheThreeHeaderSizesAndTheirPadding() {
        Walk walk = new Walk();
        walk.run(bytes(PARAGRAPH, TEXT, LINK), n -> 0);
        assertEquals(List.of(P, T, L), walk.seen);
        assertEquals(List.of("abc"), walk.texts);
    }

    /** A callback's answer: 413 and 1540 end quietly, flag bits or not; another code raises. */
    @ParameterizedTest(name = "answer 0x{0}")
    @ValueSource(ints = {CALLBACK_STOP, COMPOSITE_STOP, 0x8000 | COMPOSITE_STOP, 0x4000 | CALLBACK_STOP, 0x4000 | 77})
    void theSecondRecordsAnswerEndsTheWalk(int code) {
        Walk walk = new Walk();
        byte[] value = bytes(PARAGRAPH, TEXT, LINK);
        if ((code & 0x3FFF) == CALLBACK_STOP || (code & 0x3FFF) == COMPOSITE_STOP) {
            assertDoesNotThrow(() -> walk.run(value, n -> n == 2 ? code : 0));
        } else {
            assertEquals(code, assertThrows(DominoException.class,
                    () -> walk.run(value, n -> n == 2 ? code : 0)).getStatus());
        }
        assertEquals(List.of(P, T), walk.seen);
    }

    @Test
    void aThrowingCallbackEndsTheWalkWithItsOwnException() {
        Walk walk = new Walk();
        IllegalStateException e = assertThrows(IllegalStateException.class,
                () -> walk.run(bytes(PARAGRAPH, TEXT, LINK), n -> -1));
        assertSame(walk.thrown, e);
        assertEquals(List.of(P), walk.seen);
    }

    static Stream<Arguments> malformed() {
        return Stream.of(
                Arguments.of("lone byte after a record", bytes(PARAGRAPH, new int[] {0x11}), CD_TRUNCATED_HEADER, 1),
                Arguments.of("WSIG header cut", bytes(new int[] {0x12, 0xFF, 0x04}), CD_TRUNCATED_HEADER, 0),
                Arguments.of("LSIG header cut", bytes(TEXT, new int[] {0x13, 0x00, 6, 0, 0}), CD_TRUNCATED_HEADER, 1),
                Arguments.of("BSIG length 1", bytes(new int[] {0x11, 0x01}), CD_SHORT_RECORD, 0),
                Arguments.of("WSIG length 0", bytes(PARAGRAPH, new int[] {0x12, 0xFF, 0, 0}), CD_SHORT_RECORD, 1),
                Arguments.of("LSIG length 0", bytes(new int[] {0x13, 0x00, 0, 0, 0, 0}), CD_SHORT_RECORD, 0),
                Arguments.of("LSIG length 5", bytes(new int[] {0x13, 0x00, 5, 0, 0, 0}), CD_SHORT_RECORD, 0),
                Arguments.of("WSIG past the end", bytes(new int[] {0x12, 0xFF, 0x20, 0, 0, 0}), CD_OVERRUN, 0),
                Arguments.of("LSIG length 0xFFFFFFFF", bytes(LINK, new int[] {0x13, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}),
                        CD_OVERRUN, 1),
                Arguments.of("BSIG past the end", bytes(new int[] {0x11, 0xFE}), CD_OVERRUN, 0),
                Arguments.of("no type word", new byte[] {1}, INVALID_ITEM, 0),
                Arguments.of("not composite", new byte[] {0x00, 0x05, 'a', 'b'}, INVALID_ITEM, 0));
    }

    /** Run on a thread of its own, registered with the runtime, so that a hang fails the test. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("malformed")
    void aMalformedValueRaisesAfterTheRecordsBeforeIt(String name, byte[] value, int status, int before) {
        Walk walk = new Walk();
        assertTimeoutPreemptively(Duration.ofSeconds(20), () -> {
            DominoAPIImpl.NotesInitThread();
            try {
                assertEquals(status, assertThrows(DominoException.class, () -> walk.run(value, n -> 0)).getStatus());
            } finally {
                DominoAPIImpl.NotesTermThread();
            }
        });
        assertEquals(before, walk.seen.size());
    }

    @Test
    void aNullValueDoesNothingAndANullCallbackRaisesBeforeTheServer() {
        Standin.record(true);
        assertDoesNotThrow(() -> DominoAPIImpl.EnumCompositeBuffer(null, 10, null));
        try (BLOCKID id = new BLOCKID()) {
            NullPointerException e = assertThrows(NullPointerException.class,
                    () -> DominoAPIImpl.EnumCompositeBuffer(id, 10, null));
            assertEquals("actionRoutinePtr", e.getMessage());
        }
        assertEquals(0, Standin.callCount(null));
    }

    @Test
    void handsTheServerTheValueByValueAndRaisesItsFailure() {
        Standin.record(true);
        Standin.fail("EnumCompositeBuffer", 1, FAILURE);
        try (BLOCKID id = new BLOCKID()) {
            id.setPool(0x80000021L);
            id.setBlock(0xFEDC);
            assertEquals(FAILURE, assertThrows(DominoException.class,
                    () -> DominoAPIImpl.EnumCompositeBuffer(id, -1, new ActionRoutinePtr() {
                        @Override
                        public short callback(long recordPtr, short recordType, int recordLength) {
                            return 0;
                        }
                    })).getStatus());
        }
        assertRecorded("EnumCompositeBuffer", "itemValue.pool=0x80000021 itemValue.block=65244"
                + " itemValueLength=4294967295 actionRoutine=ptr context=ptr");
    }
}
