package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.expect;
import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.proc.IDENUMERATEPROC;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.standin.Standin;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.function.Supplier;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * The wrapper frame of the ID-table natives, seen from the stand-in's side: what each
 * argument becomes on the way to Domino, what a failure gives Java (an exception, or the
 * neutral answer of a function without a STATUS), and which enumeration codes are quiet.
 */
@ExtendWith(StandinRuntime.class)
class IdTablesFrameTest {
    /** An error no ID-table function answers by itself, with a flag bit set. */
    private static final int FAILURE = 0x8000 | 1000;

    /** Handles with junk above bit 31: only the low 32 bits (bit 31 set) may reach Domino. */
    private static final long TABLE = 0xABCD_0001_8000_1234L;
    private static final long OTHER = 0x7FFF_FFFF_8000_5678L;
    private static final String TABLE_SEEN = "0x80001234";
    private static final String OTHER_SEEN = "0x80005678";

    private static final TIMEDATE TIME = new TIMEDATE(0x1234_5678, 0x8ABC_DEF0);

    /** Four writable bytes for a result handle, and an address standing for a locked table. */
    private static long slot;

    @BeforeAll
    static void allocate() {
        slot = C.calloc(1, 4);
    }

    @AfterAll
    static void release() {
        C.free(slot);
    }

    @BeforeEach
    void record() {
        Standin.record(true);
    }

    private static final IDENUMERATEPROC CONTINUE = new IDENUMERATEPROC() {
        @Override
        public short callback(int noteId) {
            return 0;
        }
    };

    /** A native's call, what it answers after the injected failure, and what Domino saw. */
    private static Arguments row(String function, boolean raises, Supplier<Object> call, Object neutral,
            String... seen) {
        return Arguments.of(function, raises, call, neutral, expect(seen));
    }

    static Stream<Arguments> calls() {
        return Stream.of(
                row("IDCreateTable", true, () -> DominoAPIImpl.IDCreateTable(-1), 0L,
                        "alignment", "4294967295", "rethTable", "ptr"),
                row("IDTableCopy", true, () -> DominoAPIImpl.IDTableCopy(TABLE), 0L,
                        "hTable", TABLE_SEEN, "rethTable", "ptr"),
                row("IDDestroyTable", true, () -> DominoAPIImpl.IDDestroyTable(TABLE), false, "hTable", TABLE_SEEN),
                // A note ID with bit 31 set is a negative int: its 32 bits reach Domino unchanged.
                row("IDInsert", true, () -> DominoAPIImpl.IDInsert(TABLE, 0x8000_0004), false,
                        "hTable", TABLE_SEEN, "id", "2147483652", "retInserted", "ptr"),
                row("IDDelete", true, () -> DominoAPIImpl.IDDelete(TABLE, -1), false,
                        "hTable", TABLE_SEEN, "id", "4294967295", "retDeleted", "ptr"),
                row("IDDeleteAll", true, () -> DominoAPIImpl.IDDeleteAll(TABLE), false, "hTable", TABLE_SEEN),
                row("IDInsertTable", true, () -> DominoAPIImpl.IDInsertTable(TABLE, OTHER), false,
                        "hTable", TABLE_SEEN, "hIDsToAdd", OTHER_SEEN),
                row("IDDeleteTable", true, () -> DominoAPIImpl.IDDeleteTable(TABLE, OTHER), false,
                        "hTable", TABLE_SEEN, "hIDsToDelete", OTHER_SEEN),
                row("IDTableIntersect", true, () -> DominoAPIImpl.IDTableIntersect(TABLE, OTHER, slot), false,
                        "hSrc1Table", TABLE_SEEN, "hSrc2Table", OTHER_SEEN, "rethDstTable", "ptr"),
                // No address from Java: Domino still gets a slot to write into.
                row("IDTableIntersect", true, () -> DominoAPIImpl.IDTableIntersect(TABLE, TABLE, 0), false,
                        "hSrc1Table", TABLE_SEEN, "hSrc2Table", TABLE_SEEN, "rethDstTable", "ptr"),
                row("IDIsPresent", false, () -> DominoAPIImpl.IDIsPresent(TABLE, 0x8000_0000), false,
                        "hTable", TABLE_SEEN, "id", "2147483648"),
                row("IDEntries", false, () -> DominoAPIImpl.IDEntries(TABLE), 0, "hTable", TABLE_SEEN),
                row("IDAreTablesEqual", false, () -> DominoAPIImpl.IDAreTablesEqual(TABLE, OTHER), false,
                        "hSrc1Table", TABLE_SEEN, "hSrc2Table", OTHER_SEEN),
                row("IDTableSize", false, () -> DominoAPIImpl.IDTableSize(TABLE), 0, "hTable", TABLE_SEEN),
                row("IDTableSizeP", false, () -> DominoAPIImpl.IDTableSizeP(slot), 0, "pIDTable", "ptr"),
                row("IDTableSizeP", false, () -> DominoAPIImpl.IDTableSizeP(0), 0, "pIDTable", null),
                row("IDTableFlags", false, () -> DominoAPIImpl.IDTableFlags(slot), (short) 0, "pIDTable", "ptr"),
                row("IDTableSetFlags", false, () -> {
                    DominoAPIImpl.IDTableSetFlags(slot, (short) 0xFFFF);
                    return null;
                }, null, "pIDTable", "ptr", "flags", "65535"),
                // The time goes by value: Domino sees its two words.
                row("IDTableSetTime", false, () -> {
                    DominoAPIImpl.IDTableSetTime(slot, TIME);
                    return null;
                }, null, "pIDTable", "ptr", "time[0]", "305419896", "time[1]", "2327633648"),
                row("IDScan", false, () -> DominoAPIImpl.IDScan(TABLE, false, new BaseIntRef(-4)), false,
                        "hTable", TABLE_SEEN, "first", "0", "retID", "ptr"),
                row("IDScan", false, () -> DominoAPIImpl.IDScan(TABLE, true, null), false, "first", "1", "retID", "ptr"),
                row("IDEnumerate", true, () -> {
                    DominoAPIImpl.IDEnumerate(TABLE, CONTINUE);
                    return null;
                }, null, "hTable", TABLE_SEEN, "routine", "ptr", "context", "ptr"));
    }

    /**
     * Each native makes exactly one Domino call with its arguments converted by the frame's
     * rules, and answers the (injected) error with the exception or, without a STATUS, with
     * its neutral value.
     */
    @ParameterizedTest(name = "{0} {4}")
    @MethodSource("calls")
    void argumentsReachDomino(String function, boolean raises, Supplier<Object> call, Object neutral,
            Map<String, String> seen) {
        Standin.fail(function, 1, FAILURE);
        if (raises) {
            assertEquals(FAILURE, assertThrows(DominoException.class, call::get).getStatus());
        } else {
            assertEquals(neutral, assertDoesNotThrow(call::get));
        }
        String[] lines = Standin.calls(function);
        assertEquals(1, lines.length, String.join("\n", lines));
        Map<String, String> args = Standin.args(lines[0]);
        seen.forEach((key, value) -> {
            assertTrue(args.containsKey(key), key + " in " + lines[0]);
            assertEquals(value, args.get(key), key + " in " + lines[0]);
        });
    }

    /** A refused IDTableTime gives a zero time on the heap, never an exception. */
    @Test
    void aRefusedTimeIsZeroOnTheHeap() {
        Standin.fail("IDTableTime", 1, FAILURE);
        long time = assertDoesNotThrow(() -> DominoAPIImpl.IDTableTime(slot));
        assertTrue(time != 0);
        try {
            assertEquals(0, C.getDWORD(time, 0));
            assertEquals(0, C.getDWORD(time, 4));
        } finally {
            C.free(time);
        }
        assertEquals(1, Standin.callCount("IDTableTime"));
        assertEquals("ptr", Standin.lastArgs("IDTableTime").get("pIDTable"));
    }

    @Test
    void aNullTimeSetsNothing() {
        DominoAPIImpl.IDTableSetTime(slot, null);
        assertEquals(0, Standin.callCount(null), () -> String.join("\n", Standin.calls(null)));
    }

    /**
     * 413 is the enumeration's quiet stop whatever its flag bits; any other code is raised
     * whole.
     */
    @ParameterizedTest
    @ValueSource(ints = {413, 0x4000 | 413, 0x8000 | 413, 0xC000 | 413, 414, 0x8000 | 0x3E04})
    void enumerationStatuses(int status) {
        Standin.fail("IDEnumerate", 1, status);
        if ((status & 0x3FFF) == 413) {
            assertDoesNotThrow(() -> DominoAPIImpl.IDEnumerate(TABLE, CONTINUE));
        } else {
            assertEquals(status, assertThrows(DominoException.class,
                    () -> DominoAPIImpl.IDEnumerate(TABLE, CONTINUE)).getStatus());
        }
    }

    @Test
    void aNullProcRaisesNullPointerExceptionBeforeDomino() {
        NullPointerException e = assertThrows(NullPointerException.class, () -> DominoAPIImpl.IDEnumerate(TABLE, null));
        assertEquals("cb", e.getMessage());
        assertEquals(0, Standin.callCount(null));
    }

    /** IDScan's slot starts from the reference object's value, and is written back even at the end. */
    @Test
    void scanReadsAndWritesItsReference() {
        RecordingIntRef id = new RecordingIntRef(-7);
        Standin.fail("IDScan", 1, FAILURE);  // refused: Domino answers FALSE and writes nothing
        assertEquals(false, DominoAPIImpl.IDScan(TABLE, false, id));
        assertEquals(1, id.sets, "written back");
        assertEquals(-7, id.get());
    }

    /** A BaseIntRef that counts its write-backs. */
    static final class RecordingIntRef extends BaseIntRef {
        int sets;

        RecordingIntRef(int value) {
            super(value);
        }

        @Override
        public void set(int value) {
            sets++;
            super.set(value);
        }
    }
}
