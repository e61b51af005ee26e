package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.expect;
import static com.velkora.domino.napi.NotesFixtures.run;
import static com.velkora.domino.napi.NotesFixtures.assertFailureRaisedAfter;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.BaseShortRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.proc.NSFGETALLFOLDERCHANGESCALLBACK;
import com.velkora.domino.napi.struct.COLLECTIONPOSITION;
import com.velkora.domino.napi.struct.ITEM_TABLE;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.domino.napi.struct.UNIVERSALNOTEID;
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

/**
 * The wrapper frame of the folder and collection natives, seen from the stand-in's side:
 * what each argument becomes on the way to Domino, and what an injected failure gives
 * Java (the exception with the whole STATUS, the neutral answer, zeros written back).
 */
@ExtendWith(StandinRuntime.class)
class FoldersFrameTest {
    private static final int FAILURE = 0xC000 | 0x3ED6;

    /** Handles with junk above bit 31: only the low 32 bits (bit 31 set) may reach Domino. */
    private static final long DB = 0x1234_0000_8000_0011L;
    private static final long OTHER = 0x0F0F_0000_8000_0022L;
    private static final String DB_SEEN = "0x80000011";
    private static final String OTHER_SEEN = "0x80000022";
    /** A note ID with bit 31 set: a negative int whose 32 bits reach Domino unchanged. */
    private static final int NOTE = 0x8000_0004;
    private static final String NOTE_SEEN = "2147483652";
    /** A collection handle with its top bit set: a negative short, zero-extended. */
    private static final short COLL = (short) 0x8001;
    private static final String COLL_SEEN = "32769";

    private static long slots;
    private static TIMEDATE time;
    private static COLLECTIONPOSITION pos;
    private static ITEM_TABLE key;

    @BeforeAll
    static void allocate() {
        slots = C.calloc(4, 4);
        time = new TIMEDATE(1, 2);
        pos = new COLLECTIONPOSITION();
        key = new ITEM_TABLE();
    }

    @AfterAll
    static void release() {
        C.free(slots);
        time.close();
        pos.close();
        key.close();
    }

    @BeforeEach
    void record() {
        Standin.record(true);
    }

    private static final NSFGETALLFOLDERCHANGESCALLBACK NONE = new NSFGETALLFOLDERCHANGESCALLBACK() {
        @Override
        public short callback(long folderUnidPtr, long addedNoteTable, long removedNoteTable) {
            return 0;
        }
    };

    private static Arguments row(String function, Supplier<Object> call, Object neutral, String... seen) {
        return Arguments.of(function, call, neutral, expect(seen));
    }

    static Stream<Arguments> calls() {
        return Stream.of(
                row("FolderCreate", () -> DominoAPIImpl.FolderCreate(DB, OTHER, NOTE, DB, "Archive", -1, 7), 0,
                        "hDataDB", DB_SEEN, "hFolderDB", OTHER_SEEN, "formatNoteID", NOTE_SEEN, "hFormatDB", DB_SEEN,
                        "name", "Archive", "nameLength", "7", "folderType", "4294967295", "flags", "7"),
                row("FolderCreate", () -> DominoAPIImpl.FolderCreate(DB, DB, 0, 0, "", 0, 0), 0,
                        "name", null, "nameLength", "0", "hFormatDB", "0x00000000"),
                row("FolderCopy", () -> DominoAPIImpl.FolderCopy(DB, OTHER, NOTE, "Copy", 1), 0,
                        "hDataDB", DB_SEEN, "hFolderDB", OTHER_SEEN, "folderNoteID", NOTE_SEEN, "name", "Copy",
                        "nameLength", "4", "flags", "1"),
                row("FolderRename", run(() -> DominoAPIImpl.FolderRename(DB, OTHER, NOTE, "New", 2)), null,
                        "folderNoteID", NOTE_SEEN, "name", "New", "nameLength", "3", "flags", "2"),
                row("FolderMove", () -> DominoAPIImpl.FolderMove(DB, OTHER, NOTE, OTHER, 8, 3), false,
                        "hDataDB", DB_SEEN, "hFolderDB", OTHER_SEEN, "folderNoteID", NOTE_SEEN, "hParentDB",
                        OTHER_SEEN, "parentNoteID", "8", "flags", "3"),
                row("FolderDelete", () -> DominoAPIImpl.FolderDelete(DB, OTHER, NOTE, 4), false,
                        "folderNoteID", NOTE_SEEN, "flags", "4"),
                row("FolderDocAdd", () -> DominoAPIImpl.FolderDocAdd(DB, OTHER, NOTE, OTHER, 5), false,
                        "hTable", OTHER_SEEN, "flags", "5"),
                row("FolderDocRemove", () -> DominoAPIImpl.FolderDocRemove(DB, OTHER, NOTE, OTHER, 6), false,
                        "hTable", OTHER_SEEN, "flags", "6"),
                row("FolderDocRemoveAll", () -> DominoAPIImpl.FolderDocRemoveAll(DB, OTHER, NOTE, 7), false,
                        "folderNoteID", NOTE_SEEN, "flags", "7"),
                row("FolderDocCount", () -> DominoAPIImpl.FolderDocCount(DB, OTHER, NOTE, 8), 0,
                        "folderNoteID", NOTE_SEEN, "flags", "8", "retCount", "ptr"),
                row("NSFFolderGetIDTable", () -> DominoAPIImpl.NSFFolderGetIDTable(DB, OTHER, NOTE, 9), 0L,
                        "hViewDB", DB_SEEN, "hDataDB", OTHER_SEEN, "folderNoteID", NOTE_SEEN, "rethTable", "ptr"),
                row("NSFGetFolderChanges",
                        run(() -> DominoAPIImpl.NSFGetFolderChanges(DB, OTHER, NOTE, time, 1, slots, slots + 4)), null,
                        "since", "ptr", "rethAddedTable", "ptr", "rethRemovedTable", "ptr"),
                row("NSFGetFolderChanges", run(() -> DominoAPIImpl.NSFGetFolderChanges(DB, OTHER, NOTE, null, 1, 0, 0)),
                        null, "since", null, "rethAddedTable", null, "rethRemovedTable", null),
                row("NSFGetAllFolderChanges",
                        run(() -> DominoAPIImpl.NSFGetAllFolderChanges(DB, OTHER, time, 2, NONE, null)), null,
                        "hViewDB", DB_SEEN, "hDataDB", OTHER_SEEN, "since", "ptr", "flags", "2", "callback", "ptr",
                        "until", null),
                row("NIFFindDesignNoteExt", () -> DominoAPIImpl.NIFFindView(DB, "Byname"), 0,
                        "hDB", DB_SEEN, "name", "Byname", "noteClass", "8", "flagsPattern", "-G40n^", "options", "0"),
                row("NIFFindDesignNoteExt",
                        () -> DominoAPIImpl.NIFFindDesignNoteExt(DB, "X", (short) 0x8008, null, -1), 0,
                        "noteClass", "32776", "flagsPattern", null, "options", "4294967295"),
                row("NIFOpenCollection", () -> DominoAPIImpl.NIFOpenCollection(DB, OTHER, NOTE, (short) 0xFFFF,
                        OTHER, 0, null, 0, 0), (short) 0,
                        "hViewDB", DB_SEEN, "hDataDB", OTHER_SEEN, "viewNoteID", NOTE_SEEN, "openFlags", "65535",
                        "hUnreadList", OTHER_SEEN, "rethViewNote", null, "retViewUNID", null,
                        "rethCollapsedList", null, "rethSelectedList", null),
                row("NIFOpenCollectionWithUserNameList", () -> DominoAPIImpl.NIFOpenCollectionWithUserNameList(DB, DB,
                        NOTE, (short) 1, 0, slots, null, slots + 4, slots + 8, OTHER), (short) 0,
                        "rethViewNote", "ptr", "rethCollapsedList", "ptr", "rethSelectedList", "ptr",
                        "nameList", OTHER_SEEN),
                row("NIFCloseCollection", () -> DominoAPIImpl.NIFCloseCollection(COLL), false,
                        "hCollection", COLL_SEEN),
                row("NIFUpdateCollection", () -> DominoAPIImpl.NIFUpdateCollection(COLL), false,
                        "hCollection", COLL_SEEN),
                row("NIFGetCollectionData", () -> DominoAPIImpl.NIFGetCollectionData(COLL), 0L,
                        "hCollection", COLL_SEEN, "rethCollData", "ptr"),
                row("NIFFindByKey", run(() -> DominoAPIImpl.NIFFindByKey(COLL, key, (short) 0x8080, pos, null)), null,
                        "hCollection", COLL_SEEN, "keyBuffer", "ptr", "findFlags", "32896", "retIndexPos", "ptr",
                        "retNumMatches", "ptr"),
                row("NIFFindByKey", run(() -> DominoAPIImpl.NIFFindByKey(COLL, null, (short) 0, null, null)), null,
                        "keyBuffer", null, "retIndexPos", null),
                row("NIFFindByKeyExtended2", run(() -> DominoAPIImpl.NIFFindByKeyExtended2(COLL, key, -1, 0x2000,
                        pos, null, null, null, null)), null,
                        "findFlags", "4294967295", "returnFlags", "8192", "retNumMatches", "ptr",
                        "retSignalFlags", "ptr", "rethBuffer", "ptr", "retSequence", "ptr"),
                row("NIFReadEntries", () -> DominoAPIImpl.NIFReadEntries(COLL, null, (short) 0x8001, -1,
                        (short) 9, -2, 0x6001, null, null, null, null), 0L,
                        "hCollection", COLL_SEEN, "indexPos", null, "skipNavigator", "32769",
                        "skipCount", "4294967295", "returnNavigator", "9", "returnCount", "4294967294",
                        "returnMask", "24577", "rethBuffer", "ptr", "retBufferLength", "ptr",
                        "retNumEntriesSkipped", "ptr", "retNumEntriesReturned", "ptr", "retSignalFlags", "ptr"));
    }

    /** One Domino call with the arguments converted by the frame's rules; the failure raised whole. */
    @ParameterizedTest(name = "{0} {3}")
    @MethodSource("calls")
    void argumentsReachDomino(String function, Supplier<Object> call, Object neutral, Map<String, String> seen) {
        assertFailureRaisedAfter(function, call, seen);
        assertEquals(0, Standin.openHandleCounts().values().stream().mapToInt(Integer::intValue).sum(),
                "nothing produced on the failure path");
    }

    /** A failure still writes every reference object back, with what Domino left: 0. */
    @Test
    void aFailedFindWritesZerosBack() {
        BaseIntRef matches = new BaseIntRef(5);
        BaseIntRef signal = new BaseIntRef(5);
        BaseIntRef buffer = new BaseIntRef(5);
        BaseIntRef sequence = new BaseIntRef(5);
        Standin.fail("NIFFindByKeyExtended2", 1, FAILURE);
        assertEquals(FAILURE, assertThrows(DominoException.class, () -> DominoAPIImpl.NIFFindByKeyExtended2(COLL, key,
                0, 0, pos, matches, signal, buffer, sequence)).getStatus());
        assertEquals(0, matches.get() | signal.get() | buffer.get() | sequence.get());
        BaseShortRef length = new BaseShortRef((short) 5);
        BaseShortRef flags = new BaseShortRef((short) 5);
        Standin.fail("NIFReadEntries", 1, FAILURE);
        assertEquals(FAILURE, assertThrows(DominoException.class, () -> DominoAPIImpl.NIFReadEntries(COLL, pos,
                (short) 1, 1, (short) 1, 1, 1, length, null, null, flags)).getStatus());
        assertEquals(0, length.get());
        assertEquals(0, flags.get());
    }

    @Test
    void aNullCallbackRaisesBeforeDomino() {
        NullPointerException e = assertThrows(NullPointerException.class,
                () -> DominoAPIImpl.NSFGetAllFolderChanges(DB, DB, null, 0, null, null));
        assertEquals("callback", e.getMessage());
        assertEquals(0, Standin.callCount("NSFGetAllFolderChanges"));
    }

    /** The view's UNID structure is passed in place; a null one passes a null pointer. */
    @Test
    void theUnidStructureIsPassedInPlace() {
        try (UNIVERSALNOTEID unid = new UNIVERSALNOTEID()) {
            Standin.fail("NIFOpenCollection", 1, FAILURE);
            assertThrows(DominoException.class,
                    () -> DominoAPIImpl.NIFOpenCollection(DB, DB, 4, (short) 0, 0, 0, unid, 0, 0));
            assertEquals("ptr", Standin.lastArgs("NIFOpenCollection").get("retViewUNID"));
        }
    }
}
