package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.velkora.domino.napi.c.BaseByteRef;
import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.BaseLongRef;
import com.velkora.domino.napi.c.BaseShortRef;
import java.util.function.Supplier;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

/** Out-values reach the Java reference objects on every path, with their width and sign rules. */
@ExtendWith(StandinRuntime.class)
class HoldersTest {
    private static final int FAILURE = 0x8000 | 546;

    static Stream<Arguments> writeBacks() {
        return Stream.of(
                // kind, native slot value, what the Java object then holds
                Arguments.of("DWORD into BaseLongRef", RuntimeProbe.DWORD_TO_LONG, 2147483649L, 2147483649L),
                Arguments.of("all ones into BaseLongRef", RuntimeProbe.DWORD_TO_LONG, 0xFFFFFFFFL, 4294967295L),
                Arguments.of("WORD into BaseShortRef", RuntimeProbe.WORD_TO_SHORT, 0xFFFFL, (short) -1),
                Arguments.of("WORD into BaseShortRef, positive", RuntimeProbe.WORD_TO_SHORT, 0x1234L, (short) 0x1234),
                Arguments.of("DWORD into BaseIntRef", RuntimeProbe.DWORD_TO_INT, 0x80000001L, 0x80000001),
                Arguments.of("WORD into BaseIntRef", RuntimeProbe.WORD_TO_INT, 0xFFFFL, 65535),
                Arguments.of("BYTE into BaseByteRef", RuntimeProbe.BYTE_TO_BYTE, 0xFFL, (byte) -1));
    }

    private static Object refFor(int kind) {
        switch (kind) {
            case RuntimeProbe.DWORD_TO_LONG: return new BaseLongRef(-7);
            case RuntimeProbe.WORD_TO_SHORT: return new BaseShortRef((short) -7);
            case RuntimeProbe.BYTE_TO_BYTE: return new BaseByteRef((byte) -7);
            default: return new BaseIntRef(-7);
        }
    }

    private static Object valueOf(Object ref) {
        if (ref instanceof BaseLongRef) return ((BaseLongRef) ref).get();
        if (ref instanceof BaseShortRef) return ((BaseShortRef) ref).get();
        if (ref instanceof BaseByteRef) return ((BaseByteRef) ref).get();
        return ((BaseIntRef) ref).get();
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("writeBacks")
    void writtenBackOnSuccess(String name, int kind, long slot, Object expected) {
        Object ref = refFor(kind);
        RuntimeProbe.writeBack(kind, ref, slot, 0);
        assertEquals(expected, valueOf(ref));
    }

    /** The Domino error stays pending while the holder writes back, and reaches the caller. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("writeBacks")
    void writtenBackOnFailureWithTheErrorStillPending(String name, int kind, long slot, Object expected) {
        Object ref = refFor(kind);
        DominoException e = assertThrows(DominoException.class,
                () -> RuntimeProbe.writeBack(kind, ref, slot, FAILURE));
        assertEquals(FAILURE, e.getStatus());
        assertEquals(expected, valueOf(ref));
    }

    @ParameterizedTest
    @ValueSource(ints = {0, 1, 2, 3, 4})
    void aNullReferenceDropsTheValue(int kind) {
        RuntimeProbe.writeBack(kind, null, 42, 0);
        assertThrows(DominoException.class, () -> RuntimeProbe.writeBack(kind, null, 42, FAILURE));
    }

    /** A reference whose setter throws. */
    static final class ThrowingIntRef extends BaseIntRef {
        @Override
        public void set(int value) {
            throw new IllegalStateException("set " + value);
        }
    }

    @Test
    void theDominoErrorWinsOverAFailingSetter() {
        DominoException e = assertThrows(DominoException.class,
                () -> RuntimeProbe.writeBack(RuntimeProbe.DWORD_TO_INT, new ThrowingIntRef(), 5, FAILURE));
        assertEquals(FAILURE, e.getStatus());
    }

    @Test
    void aFailingSetterAloneReachesTheCaller() {
        IllegalStateException e = assertThrows(IllegalStateException.class,
                () -> RuntimeProbe.writeBack(RuntimeProbe.DWORD_TO_INT, new ThrowingIntRef(), 5, 0));
        assertEquals("set 5", e.getMessage());
    }

    static Stream<Arguments> inOuts() {
        return Stream.of(
                // kind (0: 32-bit, 1: 16-bit), Java value before, slot seen by Domino, slot written, Java value after
                Arguments.of(0, -2, -2L & 0xFFFFFFFFL, 0x80000000L, 0x80000000),
                Arguments.of(1, 0x12345, 0x2345L, 0xFFFFL, 65535),
                Arguments.of(1, -1, 0xFFFFL, 7L, 7));
    }

    @ParameterizedTest
    @MethodSource("inOuts")
    void inAndOutStartFromTheObjectsValue(int kind, int before, long seen, long written, int after) {
        BaseIntRef ref = new BaseIntRef(before);
        assertEquals(seen, RuntimeProbe.inOut(kind, ref, written, 0));
        assertEquals(after, ref.get());

        BaseIntRef failing = new BaseIntRef(before);
        assertThrows(DominoException.class, () -> RuntimeProbe.inOut(kind, failing, written, FAILURE));
        assertEquals(after, failing.get());
    }

    /** Counts get and set calls: a null object must see neither (nor can it). */
    static class CountingIntRef extends BaseIntRef {
        int gets;
        int sets;

        int value() {
            return super.get();
        }

        @Override
        public int get() {
            gets++;
            return super.get();
        }

        @Override
        public void set(int value) {
            sets++;
            super.set(value);
        }
    }

    /** A get that throws leaves the object as it was: no 0 is written over its value. */
    @ParameterizedTest
    @ValueSource(ints = {0, 1})
    void aFailedInitialReadWritesNothingBack(int kind) {
        CountingIntRef unreadable = new CountingIntRef() {
            @Override
            public int get() {
                gets++;
                throw new IllegalStateException("unreadable");
            }
        };
        unreadable.set(41);
        unreadable.sets = 0;
        IllegalStateException e = assertThrows(IllegalStateException.class,
                () -> RuntimeProbe.inOut(kind, unreadable, 99, 0));
        assertEquals("unreadable", e.getMessage());
        assertEquals(1, unreadable.gets);
        assertEquals(0, unreadable.sets, "nothing written back");
        assertEquals(41, unreadable.value());
    }

    @ParameterizedTest
    @ValueSource(ints = {0, 1})
    void inAndOutWithNullStartsFromZero(int kind) {
        assertEquals(0, RuntimeProbe.inOut(kind, null, 99, 0));
        CountingIntRef counting = new CountingIntRef();
        RuntimeProbe.inOut(kind, counting, 99, 0);
        assertEquals(1, counting.gets);
        assertEquals(1, counting.sets);
    }

    @Test
    void lmbcsPlacement() {
        Supplier<String> units127 = () -> "x".repeat(127);
        assertEquals(-1, RuntimeProbe.lmbcsPlacement(null));
        assertEquals(-1, RuntimeProbe.lmbcsPlacement(""));
        assertEquals(0, RuntimeProbe.lmbcsPlacement("a"));
        assertEquals(0, RuntimeProbe.lmbcsPlacement(units127.get()));
        assertEquals(1, RuntimeProbe.lmbcsPlacement(units127.get() + "x"));
        assertNull(RuntimeProbe.toLmbcs(""));
        assertNotNull(RuntimeProbe.toLmbcs("a"));
    }
}
