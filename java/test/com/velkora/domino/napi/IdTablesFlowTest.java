package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.proc.IDENUMERATEPROC;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.standin.Standin;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.stream.IntStream;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * ID tables with real data: set operations on small fixture tables, deletion markers (bit 31
 * set, negative as Java ints) going in and coming back unchanged, the two walks, and the
 * flags and time of a locked table.
 */
@ExtendWith(StandinRuntime.class)
class IdTablesFlowTest {
    /** Deletion markers: note IDs 4 and 8 with bit 31 set. */
    private static final int DELETED_4 = 0x8000_0004;
    private static final int DELETED_8 = 0x8000_0008;

    private final List<Long> tables = new ArrayList<>();

    @AfterEach
    void destroyTables() {
        for (long t : tables) {
            DominoAPIImpl.IDDestroyTable(t);
        }
    }

    private long table(int... ids) {
        long t = DominoAPIImpl.IDCreateTable(4);
        tables.add(t);
        for (int id : ids) {
            assertTrue(DominoAPIImpl.IDInsert(t, id));
        }
        return t;
    }

    /** A table's IDs in Domino's (unsigned) order, through IDScan. */
    private static int[] scan(long t) {
        BaseIntRef id = new BaseIntRef();
        IntStream.Builder out = IntStream.builder();
        for (boolean first = true; DominoAPIImpl.IDScan(t, first, id); first = false) {
            out.add(id.get());
        }
        return out.build().toArray();
    }

    static Stream<Arguments> pairs() {
        return Stream.of(
                Arguments.of("overlap", new int[] {4, 8, 12}, new int[] {8, 12, 16},
                        new int[] {4, 8, 12, 16}, new int[] {4}, new int[] {8, 12}),
                Arguments.of("disjoint", new int[] {4}, new int[] {8}, new int[] {4, 8}, new int[] {4}, new int[0]),
                Arguments.of("empty source", new int[] {4}, new int[0], new int[] {4}, new int[] {4}, new int[0]),
                Arguments.of("deletion markers", new int[] {4, DELETED_4}, new int[] {DELETED_4, DELETED_8},
                        new int[] {4, DELETED_4, DELETED_8}, new int[] {4}, new int[] {DELETED_4}));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("pairs")
    void setOperations(String name, int[] target, int[] source, int[] union, int[] difference, int[] both) {
        long src = table(source);
        long added = table(target);
        long removed = table(target);
        long result = C.calloc(1, 4);
        try {
            assertTrue(DominoAPIImpl.IDInsertTable(added, src));
            assertArrayEquals(union, Standin.idTable(added));
            assertTrue(DominoAPIImpl.IDDeleteTable(removed, src));
            assertArrayEquals(difference, Standin.idTable(removed));
            assertTrue(DominoAPIImpl.IDTableIntersect(table(target), src, result));
            long intersection = Integer.toUnsignedLong(C.getDWORD(result, 0));
            tables.add(intersection);
            assertArrayEquals(both, Standin.idTable(intersection));
            assertEquals(both.length, DominoAPIImpl.IDEntries(intersection));
            assertEquals(Arrays.equals(union, difference), DominoAPIImpl.IDAreTablesEqual(added, removed));
            long copy = DominoAPIImpl.IDTableCopy(src);
            tables.add(copy);
            assertTrue(DominoAPIImpl.IDAreTablesEqual(src, copy));
        } finally {
            C.free(result);
        }
    }

    @Test
    void singleIdsGoInAndComeBackUnchanged() {
        long t = table(DELETED_8, 12);
        assertFalse(DominoAPIImpl.IDInsert(t, DELETED_8), "already there: false, no exception");
        assertTrue(DominoAPIImpl.IDInsert(t, DELETED_4));
        assertTrue(DominoAPIImpl.IDIsPresent(t, DELETED_4));
        assertFalse(DominoAPIImpl.IDIsPresent(t, 4), "bit 31 is part of the ID");
        assertArrayEquals(new int[] {12, DELETED_4, DELETED_8}, scan(t), "unsigned order, bits unchanged");
        assertTrue(DominoAPIImpl.IDDelete(t, DELETED_4));
        assertFalse(DominoAPIImpl.IDDelete(t, DELETED_4), "gone: false, no exception");
        assertEquals(2, DominoAPIImpl.IDEntries(t));
        assertTrue(DominoAPIImpl.IDDeleteAll(t));
        assertEquals(0, DominoAPIImpl.IDEntries(t));
    }

    /** One handle as both tables of a two-table operation: no waiting for itself, no lost IDs. */
    @Test
    void oneTableAsBothOperands() {
        long t = table(4, DELETED_8);
        long result = C.calloc(1, 4);
        try {
            assertTrue(DominoAPIImpl.IDAreTablesEqual(t, t));
            assertTrue(DominoAPIImpl.IDInsertTable(t, t));
            assertArrayEquals(new int[] {4, DELETED_8}, Standin.idTable(t));
            assertTrue(DominoAPIImpl.IDTableIntersect(t, t, result));
            long both = Integer.toUnsignedLong(C.getDWORD(result, 0));
            tables.add(both);
            assertArrayEquals(new int[] {4, DELETED_8}, Standin.idTable(both));
            assertTrue(DominoAPIImpl.IDDeleteTable(t, t));
            assertEquals(0, DominoAPIImpl.IDEntries(t));
        } finally {
            C.free(result);
        }
    }

    /** Without a result address the new table is made in a slot of the wrapper's and destroyed there. */
    @Test
    void intersectionWithoutAResultAddressLeavesNoTable() {
        long a = table(4, 8);
        long b = table(8);
        Standin.record(true);
        assertTrue(DominoAPIImpl.IDTableIntersect(a, b, 0));
        assertEquals("ptr", Standin.lastArgs("IDTableIntersect").get("rethDstTable"));
        assertEquals(1, Standin.callCount("IDDestroyTable"), "the unasked-for table is destroyed");
        assertEquals(Integer.valueOf(2), Standin.openHandleCounts().get("idtable"), "only the two sources");
    }

    @Test
    void copiesSurviveTheirSource() {
        long source = table(4, DELETED_4);
        long copy = DominoAPIImpl.IDTableCopy(source);
        assertNotEquals(0, copy);
        assertTrue(DominoAPIImpl.IDDestroyTable(source));
        tables.remove(Long.valueOf(source));
        tables.add(copy);
        assertTrue((copy >>> 32) == 0 && copy >= 0x8000_0000L, "zero-extended handle");
        assertArrayEquals(new int[] {4, DELETED_4}, Standin.idTable(copy));
        assertEquals(0x3E04, assertThrows(DominoException.class, () -> DominoAPIImpl.IDDestroyTable(source)).getStatus(),
                "a destroyed table is gone");
    }

    /** IDScan starts from the value Java holds, also when first is false: no hidden cursor. */
    @Test
    void scanStartsFromTheReferencesValue() {
        long t = table(4, 8, 12, DELETED_4);
        BaseIntRef id = new BaseIntRef(8);
        assertTrue(DominoAPIImpl.IDScan(t, false, id));
        assertEquals(12, id.get(), "the next above 8, not the first ID");
        id.set(12);
        assertTrue(DominoAPIImpl.IDScan(t, false, id));
        assertEquals(DELETED_4, id.get(), "an ID with bit 31 set follows the others");
        assertFalse(DominoAPIImpl.IDScan(t, false, id), "the end");
        assertEquals(DELETED_4, id.get());
        id.set(-1);
        assertTrue(DominoAPIImpl.IDScan(t, true, id), "first ignores the value");
        assertEquals(4, id.get());
    }

    @Test
    void scanOfAnEmptyTableAnswersFalseAtOnceAndWritesBack() {
        long t = table();
        IdTablesFrameTest.RecordingIntRef id = new IdTablesFrameTest.RecordingIntRef(-7);
        assertFalse(DominoAPIImpl.IDScan(t, true, id));
        assertEquals(1, id.sets);
        assertEquals(-7, id.get(), "Domino wrote nothing; the slot held the value it started from");
    }

    /** A proc that records the IDs it sees and answers {@code answer} at the {@code at}-th one. */
    private static final class Collector extends IDENUMERATEPROC {
        final List<Integer> seen = new ArrayList<>();
        final int at;
        final short answer;
        final RuntimeException thrown;

        Collector(int at, int answer, RuntimeException thrown) {
            this.at = at;
            this.answer = (short) answer;
            this.thrown = thrown;
        }

        @Override
        public short callback(int noteId) {
            seen.add(noteId);
            if (seen.size() != at) {
                return 0;
            }
            if (thrown != null) {
                throw thrown;
            }
            return answer;
        }
    }

    static Stream<Arguments> enumerations() {
        return Stream.of(
                Arguments.of("to the end", 0, 0, List.of(4, 12, DELETED_8), null),
                Arguments.of("413 stops quietly", 2, 413, List.of(4, 12), null),
                Arguments.of("413 with flag bits", 1, 0xC000 | 413, List.of(4), null),
                Arguments.of("another code raises", 2, 0x8000 | 1000, List.of(4, 12), 0x8000 | 1000));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("enumerations")
    void enumerate(String name, int at, int answer, List<Integer> seen, Integer raised) {
        long t = table(DELETED_8, 12, 4);
        Collector proc = new Collector(at, answer, null);
        if (raised == null) {
            assertDoesNotThrow(() -> DominoAPIImpl.IDEnumerate(t, proc));
        } else {
            assertEquals(raised, assertThrows(DominoException.class, () -> DominoAPIImpl.IDEnumerate(t, proc)).getStatus());
        }
        assertEquals(seen, proc.seen);
    }

    /** A callback's exception ends the walk at once and reaches the caller as it is. */
    @Test
    void aThrowingCallbackStopsTheWalk() {
        long t = table(4, 8, 12);
        IllegalStateException boom = new IllegalStateException("boom");
        Collector proc = new Collector(2, 0, boom);
        assertSame(boom, assertThrows(IllegalStateException.class, () -> DominoAPIImpl.IDEnumerate(t, proc)));
        assertEquals(List.of(4, 8), proc.seen);
    }

    /**
     * Flags and time live in the memory OSLockObject gives for the table; IDTableTime hands
     * Java a copy on the heap that Java frees.
     */
    @Test
    void flagsAndTimeOfALockedTable() {
        long t = table(4, 8, DELETED_4);
        long locked = DominoAPIImpl.OSLockObject(t);
        assertNotEquals(0, locked);
        try (TIMEDATE when = new TIMEDATE(0x8123_4567, 0x89AB_CDEF)) {
            assertEquals(DominoAPIImpl.IDTableSize(t), DominoAPIImpl.IDTableSizeP(locked));
            assertEquals(0, DominoAPIImpl.IDTableFlags(locked));
            DominoAPIImpl.IDTableSetFlags(locked, (short) 0x8001);
            assertEquals((short) 0x8001, DominoAPIImpl.IDTableFlags(locked));
            DominoAPIImpl.IDTableSetTime(locked, when);
            long time = DominoAPIImpl.IDTableTime(locked);
            assertNotEquals(0, time);
            try {
                assertEquals(0x8123_4567, C.getDWORD(time, 0));
                assertEquals(0x89AB_CDEF, C.getDWORD(time, 4));
            } finally {
                C.free(time);
            }
            assertTrue(DominoAPIImpl.IDInsert(t, 16));
            assertEquals(DominoAPIImpl.IDTableSize(t), DominoAPIImpl.IDTableSizeP(locked), "both follow the table");
            DominoAPIImpl.IDTableSetTime(locked, null);
            long again = DominoAPIImpl.IDTableTime(locked);
            try {
                assertEquals(0x8123_4567, C.getDWORD(again, 0), "a null time changes nothing");
            } finally {
                C.free(again);
            }
        } finally {
            assertTrue(DominoAPIImpl.OSUnlockObject(t));
        }
        long copy = DominoAPIImpl.IDTableCopy(t);
        tables.add(copy);
        long copyLocked = DominoAPIImpl.OSLockObject(copy);
        try {
            assertEquals((short) 0x8001, DominoAPIImpl.IDTableFlags(copyLocked), "a copy keeps the flags");
        } finally {
            DominoAPIImpl.OSUnlockObject(copy);
        }
    }

    @Test
    void failuresRaiseAndAnswerTheNeutralValue() {
        long gone = DominoAPIImpl.IDCreateTable(0);
        assertTrue(DominoAPIImpl.IDDestroyTable(gone));
        DominoException e = assertThrows(DominoException.class, () -> DominoAPIImpl.IDInsert(gone, 8));
        assertEquals(0x3E04, e.getStatus(), "an invalid handle");
        assertThrows(DominoException.class, () -> DominoAPIImpl.IDTableCopy(0));
        assertFalse(DominoAPIImpl.IDIsPresent(0, 4));
        assertEquals(0, DominoAPIImpl.IDEntries(0));
    }
}
