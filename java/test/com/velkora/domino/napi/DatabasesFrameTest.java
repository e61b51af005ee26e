package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.expect;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.BaseLongRef;
import com.velkora.domino.napi.c.BaseShortRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.DBREPLICAINFO;
import com.velkora.domino.napi.struct.OID;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.domino.napi.struct.UNIVERSALNOTEID;
import com.velkora.standin.Standin;
import java.nio.charset.StandardCharsets;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The wrapper frame of the database natives, seen from the stand-in's side: what each
 * argument becomes on the way to Domino, and what Java gets back on the paths that an
 * injected status forces (failures, deleted notes, nothing modified).
 */
@ExtendWith(StandinRuntime.class)
class DatabasesFrameTest {
    /** An error no database function answers by itself, with a flag bit set. */
    private static final int FAILURE = 0x8000 | 1000;
    private static final int NOTE_DELETED = 549;
    private static final int NO_MODIFIED_NOTES = 572;

    /** Handles with junk above bit 31: only the low 32 bits (bit 31 set) may reach Domino. */
    private static final long DB = 0xABCD_0001_8000_1234L;
    private static final long OTHER = 0x7FFF_FFFF_8000_5678L;
    private static final String DB_SEEN = "0x80001234";
    private static final String OTHER_SEEN = "0x80005678";

    private static final TIMEDATE TIME = new TIMEDATE(0x1234_5678, 0x8ABC_DEF0);
    private static final TIMEDATE OUT_TIME = new TIMEDATE();
    private static final OID OUT_OID = new OID();
    private static final UNIVERSALNOTEID UNID = new UNIVERSALNOTEID();
    private static final DBREPLICAINFO REPLICA = new DBREPLICAINFO();

    /** A 128-byte information buffer holding the title "Title", and a two-WORD block. */
    private static long info;
    private static long words;

    @BeforeAll
    static void allocate() {
        info = C.calloc(1, 128);
        byte[] title = "Title".getBytes(StandardCharsets.US_ASCII);
        C.writeByteArray(info, 0, title, 0, title.length);
        words = C.calloc(2, 2);
    }

    @AfterAll
    static void release() {
        C.free(info);
        C.free(words);
    }

    private static Arguments row(String function, boolean raises, Runnable call, String... seen) {
        return Arguments.of(function, raises, call, expect(seen));
    }

    static Stream<Arguments> calls() {
        return Stream.of(
                row("NSFDbOpen", true, () -> DominoAPIImpl.NSFDbOpen("dir/a.nsf"),
                        "path", "dir/a.nsf", "rethDB", "ptr"),
                row("NSFDbOpenExtended", true,
                        () -> DominoAPIImpl.NSFDbOpenExtended("dir/a.nsf", (short) 0xFFFF, OTHER, TIME, null, OUT_TIME),
                        "path", "dir/a.nsf", "options", "65535", "hNames", OTHER_SEEN, "modifiedTime", "ptr",
                        "rethDB", "ptr", "retDataModified", null, "retNonDataModified", "ptr"),
                row("NSFDbClose", true, () -> DominoAPIImpl.NSFDbClose(DB), "hDB", DB_SEEN),
                row("NSFDbReopen", true, () -> DominoAPIImpl.NSFDbReopen(DB), "hDB", DB_SEEN, "rethDB", "ptr"),
                row("NSFDbCreate", true, () -> DominoAPIImpl.NSFDbCreate("a.nsf", (short) 0xFF01, true),
                        "path", "a.nsf", "dbClass", "65281", "forceCreation", "1"),
                row("NSFDbCreate", true, () -> DominoAPIImpl.NSFDbCreate("a.nsf", (short) 0, false),
                        "forceCreation", "0"),
                row("NSFDbDelete", true, () -> DominoAPIImpl.NSFDbDelete("a.nsf"), "path", "a.nsf"),
                row("NSFDbDeleteExtended", true, () -> DominoAPIImpl.NSFDbDeleteExtended("a.nsf", 0xFFFF_FFFF_8000_0003L),
                        "path", "a.nsf", "flags", "2147483651"),
                row("NSFDbModifiedTime", true, () -> DominoAPIImpl.NSFDbModifiedTime(DB, OUT_TIME, null),
                        "hDB", DB_SEEN, "retDataModified", "ptr", "retNonDataModified", null),
                row("NSFDbModifiedTimeByName", true, () -> DominoAPIImpl.NSFDbModifiedTimeByName("a.nsf", null, OUT_TIME),
                        "path", "a.nsf", "retDataModified", null, "retNonDataModified", "ptr"),
                row("NSFDbPathGet", true, () -> DominoAPIImpl.NSFDbPathGet(DB, info, 0),
                        "hDB", DB_SEEN, "retCanonicalPath", "ptr", "retExpandedPath", null),
                row("NSFDbReplicaInfoGet", true, () -> DominoAPIImpl.NSFDbReplicaInfoGet(DB, REPLICA),
                        "hDB", DB_SEEN, "retReplicaInfo", "ptr"),
                row("NSFDbReplicaInfoGet", true, () -> DominoAPIImpl.NSFDbReplicaInfoGet(DB, null),
                        "retReplicaInfo", null),
                row("NSFDbUserNameGet", true, () -> DominoAPIImpl.NSFDbUserNameGet(DB),
                        "hDB", DB_SEEN, "retUserName", "ptr", "bufferLength", "256"),
                row("NSFDbAccessGet", false, () -> DominoAPIImpl.NSFDbAccessGet(DB, words, 0),
                        "hDB", DB_SEEN, "retAccessLevel", "ptr", "retAccessFlags", null),
                row("NSFDbClassGet", true, () -> DominoAPIImpl.NSFDbClassGet(DB), "hDB", DB_SEEN, "retClass", "ptr"),
                row("NSFDbGetOptions", true, () -> DominoAPIImpl.NSFDbGetOptions(DB), "hDB", DB_SEEN, "retOptions", "ptr"),
                row("NSFDbSetOptions", true, () -> DominoAPIImpl.NSFDbSetOptions(DB, -1, 0x8000_0001),
                        "hDB", DB_SEEN, "options", "4294967295", "mask", "2147483649"),
                row("NSFDbGetSpecialNoteID", true, () -> DominoAPIImpl.NSFDbGetSpecialNoteID(DB, (short) 0x8001),
                        "hDB", DB_SEEN, "index", "32769", "retNoteID", "ptr"),
                row("NSFDbInfoGet", true, () -> DominoAPIImpl.NSFDbInfoGet(DB), "hDB", DB_SEEN, "retInfo", "ptr"),
                row("NSFDbInfoSet", true, () -> DominoAPIImpl.NSFDbInfoSet(DB, info), "hDB", DB_SEEN, "info", "Title"),
                row("NSFDbInfoParse", false, () -> DominoAPIImpl.NSFDbInfoParse(info, (short) 0xFFFF),
                        "info", "Title", "part", "65535", "retBuffer", "ptr", "bufferLength", "127"),
                row("NSFDbInfoModify", false, () -> DominoAPIImpl.NSFDbInfoModify(info, (short) 1, "Cat"),
                        "info", "ptr", "part", "1", "value", "Cat"),
                row("NSFDbGetNoteInfo", true,
                        () -> DominoAPIImpl.NSFDbGetNoteInfo(DB, 0x8000_0010, null, OUT_TIME, new BaseIntRef()),
                        "hDB", DB_SEEN, "noteID", "2147483664", "retOID", null, "retModified", "ptr", "retNoteClass", "ptr"),
                // A null reference object still gives Domino a slot.
                row("NSFDbGetNoteInfo", true, () -> DominoAPIImpl.NSFDbGetNoteInfo(DB, 1, OUT_OID, null, null),
                        "retOID", "ptr", "retModified", null, "retNoteClass", "ptr"),
                row("NSFDbGetNoteInfoExt", true,
                        () -> DominoAPIImpl.NSFDbGetNoteInfoExt(DB, 5, OUT_OID, null, null, OUT_TIME, null, null),
                        "hDB", DB_SEEN, "noteID", "5", "retOID", "ptr", "retModified", null, "retNoteClass", "ptr",
                        "retAddedToFile", "ptr", "retResponseCount", "ptr", "retParentNoteID", "ptr"),
                row("NSFDbGetNoteInfoByUNID", true,
                        () -> DominoAPIImpl.NSFDbGetNoteInfoByUNID(DB, UNID, null, null, OUT_TIME, null),
                        "hDB", DB_SEEN, "unid", "ptr", "retNoteID", "ptr", "retOID", null, "retModified", "ptr",
                        "retNoteClass", "ptr"),
                row("NSFDbGetNoteInfoByUNID", true,
                        () -> DominoAPIImpl.NSFDbGetNoteInfoByUNID(DB, null, null, null, null, null), "unid", null),
                row("NSFDbGetMultNoteInfo", true,
                        () -> DominoAPIImpl.NSFDbGetMultNoteInfo(DB, (short) -1, (short) 0x8002, OTHER, null, null),
                        "hDB", DB_SEEN, "count", "65535", "options", "32770", "hInBuf", OTHER_SEEN,
                        "retSize", "ptr", "rethOutBuf", "ptr"),
                row("NSFDbGetMultNoteInfoByUNID", true,
                        () -> DominoAPIImpl.NSFDbGetMultNoteInfoByUNID(DB, (short) 2, (short) 1, OTHER, null, null),
                        "hDB", DB_SEEN, "count", "2", "options", "1", "hInBuf", OTHER_SEEN,
                        "retSize", "ptr", "rethOutBuf", "ptr"),
                // The start time goes by value: Domino sees the two words themselves.
                row("NSFDbGetModifiedNoteTable", true,
                        () -> DominoAPIImpl.NSFDbGetModifiedNoteTable(DB, (short) 0xFFFF, TIME, OUT_TIME),
                        "hDB", DB_SEEN, "noteClassMask", "65535", "since[0]", "305419896", "since[1]", "2327633648",
                        "retUntil", "ptr", "rethTable", "ptr"),
                row("NSFDbReadACL", true, () -> DominoAPIImpl.NSFDbReadACL(DB), "hDB", DB_SEEN, "rethACL", "ptr"),
                row("NSFDbStoreACL", true, () -> DominoAPIImpl.NSFDbStoreACL(DB, OTHER, -2, (short) 3),
                        "hDB", DB_SEEN, "hACL", OTHER_SEEN, "objectID", "4294967294", "method", "3"),
                row("NSFDbGetObjectSize", true,
                        () -> DominoAPIImpl.NSFDbGetObjectSize(DB, 7, (short) 0xFFFF, null, null, null),
                        "hDB", DB_SEEN, "objectID", "7", "objectType", "65535", "retSize", "ptr", "retClass", "ptr",
                        "retPrivileges", "ptr"),
                row("NSFDbReadObject", true, () -> DominoAPIImpl.NSFDbReadObject(DB, 1, -1, 0x7FFF_FFFF),
                        "hDB", DB_SEEN, "objectID", "1", "offset", "4294967295", "length", "2147483647",
                        "rethBuffer", "ptr"),
                row("NSFBuildNamesList", true, () -> DominoAPIImpl.NSFBuildNamesList("CN=Ann/O=Velkora", 0x8000_0000),
                        "userName", "CN=Ann/O=Velkora", "flags", "2147483648", "rethNamesList", "ptr"),
                row("NSFGetChangedDBs", true, () -> DominoAPIImpl.NSFGetChangedDBs("srv", TIME, 0, null),
                        "serverName", "srv", "sinceTime", "ptr", "retSummaryBufferSize", null, "rethChanges", "ptr",
                        "retNextSinceTime", null),
                row("NSFGetChangedDBs", true, () -> DominoAPIImpl.NSFGetChangedDBs(null, null, words, OUT_TIME),
                        "sinceTime", null, "retSummaryBufferSize", "ptr", "retNextSinceTime", "ptr"),
                row("NSFTransactionBegin", true, () -> DominoAPIImpl.NSFTransactionBegin(DB, -1),
                        "hDB", DB_SEEN, "flags", "4294967295"),
                row("NSFTransactionCommit", true, () -> DominoAPIImpl.NSFTransactionCommit(DB, 1),
                        "hDB", DB_SEEN, "flags", "1"),
                row("NSFTransactionRollback", true, () -> DominoAPIImpl.NSFTransactionRollback(DB), "hDB", DB_SEEN));
    }

    /**
     * Each native makes exactly one Domino call with its arguments converted by the frame's
     * rules, and turns the (injected) error into the exception unless it has no STATUS.
     */
    @ParameterizedTest(name = "{0} {3}")
    @MethodSource("calls")
    void argumentsReachDomino(String function, boolean raises, Runnable call, Map<String, String> seen) {
        Standin.record(true);
        Standin.fail(function, 1, FAILURE);
        if (raises) {
            assertEquals(FAILURE, assertThrows(DominoException.class, call::run).getStatus());
        } else {
            call.run();
        }
        String[] lines = Standin.calls(function);
        assertEquals(1, lines.length, String.join("\n", lines));
        Map<String, String> args = Standin.args(lines[0]);
        seen.forEach((key, value) -> {
            assertTrue(args.containsKey(key), key + " in " + lines[0]);
            assertEquals(value, args.get(key), key + " in " + lines[0]);
        });
    }

    static Stream<Arguments> texts() {
        return Stream.of(
                Arguments.of("NSFDbOpen", "path", (Consumer<String>) DominoAPIImpl::NSFDbOpen),
                Arguments.of("NSFDbOpenExtended", "path",
                        (Consumer<String>) s -> DominoAPIImpl.NSFDbOpenExtended(s, (short) 0, 0, null, null, null)),
                Arguments.of("NSFDbCreate", "path", (Consumer<String>) s -> DominoAPIImpl.NSFDbCreate(s, (short) 0, false)),
                Arguments.of("NSFDbDelete", "path", (Consumer<String>) DominoAPIImpl::NSFDbDelete),
                Arguments.of("NSFDbDeleteExtended", "path", (Consumer<String>) s -> DominoAPIImpl.NSFDbDeleteExtended(s, 0)),
                Arguments.of("NSFDbModifiedTimeByName", "path",
                        (Consumer<String>) s -> DominoAPIImpl.NSFDbModifiedTimeByName(s, null, null)),
                Arguments.of("NSFBuildNamesList", "userName", (Consumer<String>) s -> DominoAPIImpl.NSFBuildNamesList(s, 0)),
                Arguments.of("NSFGetChangedDBs", "serverName",
                        (Consumer<String>) s -> DominoAPIImpl.NSFGetChangedDBs(s, null, 0, null)),
                Arguments.of("NSFDbInfoModify", "value", (Consumer<String>) s -> DominoAPIImpl.NSFDbInfoModify(info, (short) 0, s)));
    }

    /** A null and an empty Java string both reach Domino as a null pointer, never as "". */
    @ParameterizedTest(name = "{0}")
    @MethodSource("texts")
    void nullAndEmptyTextsReachDominoAsNull(String function, String key, Consumer<String> call) {
        Standin.record(true);
        for (String text : new String[] {null, "", "x"}) {
            Standin.fail(function, 1, FAILURE);
            if (function.equals("NSFDbInfoModify")) {
                call.accept(text);  // no STATUS
            } else {
                assertEquals(FAILURE, assertThrows(DominoException.class, () -> call.accept(text)).getStatus());
            }
        }
        List<Map<String, String>> seen = Standin.argsOf(function);
        assertEquals(3, seen.size());
        assertTrue(seen.get(0).containsKey(key));
        assertNull(seen.get(0).get(key), "null");
        assertNull(seen.get(1).get(key), "empty");
        assertEquals("x", seen.get(2).get(key));
    }

    /** Fresh reference objects holding -7, so that a write-back of 0 shows. */
    static final class Refs {
        final BaseIntRef a = new BaseIntRef(-7);
        final BaseIntRef b = new BaseIntRef(-7);
        final BaseIntRef c = new BaseIntRef(-7);
        final BaseShortRef s = new BaseShortRef((short) -7);
        final BaseShortRef t = new BaseShortRef((short) -7);
        final BaseLongRef l = new BaseLongRef(-7);

        /** The value of each reference by its letter. */
        Map<String, Long> values() {
            Map<String, Long> out = new LinkedHashMap<>();
            out.put("a", (long) a.get());
            out.put("b", (long) b.get());
            out.put("c", (long) c.get());
            out.put("s", (long) s.get());
            out.put("t", (long) t.get());
            out.put("l", l.get());
            return out;
        }
    }

    static Stream<Arguments> referenceCalls() {
        return Stream.of(
                Arguments.of("NSFDbGetNoteInfo", "a",
                        (Consumer<Refs>) r -> DominoAPIImpl.NSFDbGetNoteInfo(DB, 1, null, null, r.a)),
                Arguments.of("NSFDbGetNoteInfoExt", "abc",
                        (Consumer<Refs>) r -> DominoAPIImpl.NSFDbGetNoteInfoExt(DB, 1, null, null, r.a, null, r.b, r.c)),
                Arguments.of("NSFDbGetNoteInfoByUNID", "ab",
                        (Consumer<Refs>) r -> DominoAPIImpl.NSFDbGetNoteInfoByUNID(DB, UNID, r.a, null, null, r.b)),
                Arguments.of("NSFDbGetMultNoteInfo", "al",
                        (Consumer<Refs>) r -> DominoAPIImpl.NSFDbGetMultNoteInfo(DB, (short) 1, (short) 0, OTHER, r.a, r.l)),
                Arguments.of("NSFDbGetMultNoteInfoByUNID", "al",
                        (Consumer<Refs>) r -> DominoAPIImpl.NSFDbGetMultNoteInfoByUNID(DB, (short) 1, (short) 0, OTHER, r.a, r.l)),
                Arguments.of("NSFDbGetObjectSize", "ast",
                        (Consumer<Refs>) r -> DominoAPIImpl.NSFDbGetObjectSize(DB, 1, (short) 0, r.a, r.s, r.t)));
    }

    /**
     * A failed call still writes every reference (here the 0 that Domino left in the slot)
     * while the Domino exception stays pending; references the native does not take keep
     * their value.
     */
    @ParameterizedTest(name = "{0}")
    @MethodSource("referenceCalls")
    void referencesAreWrittenBackOnTheFailurePath(String function, String used, Consumer<Refs> call) {
        Refs refs = new Refs();
        Standin.fail(function, 1, FAILURE);
        assertEquals(FAILURE, assertThrows(DominoException.class, () -> call.accept(refs)).getStatus());
        refs.values().forEach((name, value) ->
                assertEquals(used.contains(name) ? 0L : -7L, value, name));
    }

    interface NoteInfoCall {
        boolean call(BaseIntRef retNoteClass);
    }

    static Stream<Arguments> noteInfoAnswers() {
        NoteInfoCall[] calls = {
            r -> DominoAPIImpl.NSFDbGetNoteInfo(DB, 0x20, null, null, r),
            r -> DominoAPIImpl.NSFDbGetNoteInfoExt(DB, 0x20, null, null, r, null, null, null),
            r -> DominoAPIImpl.NSFDbGetNoteInfoByUNID(DB, UNID, null, null, null, r),
        };
        String[] names = {"NSFDbGetNoteInfo", "NSFDbGetNoteInfoExt", "NSFDbGetNoteInfoByUNID"};
        // Only the whole 16-bit 549 is the deleted-note answer; flag bits make it an error.
        int[] statuses = {NOTE_DELETED, 0x4000 | NOTE_DELETED, 0x8000 | NOTE_DELETED, 0xC000 | NOTE_DELETED,
            NOTE_DELETED - 1, FAILURE};
        Stream.Builder<Arguments> out = Stream.builder();
        for (int i = 0; i < calls.length; i++) {
            for (int status : statuses) {
                out.add(Arguments.of(names[i], status, calls[i]));
            }
        }
        return out.build();
    }

    @ParameterizedTest(name = "{0} answered {1}")
    @MethodSource("noteInfoAnswers")
    void deletedNoteIsAnAnswerNotAFailure(String function, int status, NoteInfoCall call) {
        BaseIntRef noteClass = new BaseIntRef(-7);
        Standin.fail(function, 1, status);
        if (status == NOTE_DELETED) {
            assertFalse(call.call(noteClass));
        } else {
            assertEquals(status, assertThrows(DominoException.class, () -> call.call(noteClass)).getStatus());
        }
        assertEquals(0, noteClass.get(), "written back on every path");
    }

    static Stream<Arguments> missingTimes() {
        TIMEDATE closed = new TIMEDATE();
        closed.close();
        return Stream.of(
                Arguments.of("no since", null, OUT_TIME),
                Arguments.of("no until", TIME, null),
                Arguments.of("neither", null, null),
                Arguments.of("since closed", closed, OUT_TIME),
                Arguments.of("until closed", TIME, closed));
    }

    /**
     * Without both times there is nothing to ask: 0, no call, no exception. (The shared
     * TIMEDATEs must outlive the cases, so JUnit may not close them.)
     */
    @ParameterizedTest(name = "{0}", autoCloseArguments = false)
    @MethodSource("missingTimes")
    void modifiedNoteTableWithoutTimesCallsNothing(String name, TIMEDATE since, TIMEDATE until) {
        Standin.record(true);
        assertEquals(0, DominoAPIImpl.NSFDbGetModifiedNoteTable(DB, (short) 0xFFFF, since, until));
        assertEquals(0, Standin.callCount(null));
    }

    @Test
    void nothingModifiedIsAnAnswerNotAFailure() {
        Standin.record(true);
        Standin.fail("NSFDbGetModifiedNoteTable", 1, NO_MODIFIED_NOTES);
        assertEquals(0, DominoAPIImpl.NSFDbGetModifiedNoteTable(DB, (short) 1, TIME, OUT_TIME));
        assertEquals(0, Standin.callCount("IDDestroyTable"), "no table was produced, none to destroy");

        for (int status : new int[] {0x4000 | NO_MODIFIED_NOTES, 0x8000 | NO_MODIFIED_NOTES, NO_MODIFIED_NOTES + 1}) {
            Standin.fail("NSFDbGetModifiedNoteTable", 1, status);
            assertEquals(status, assertThrows(DominoException.class,
                    () -> DominoAPIImpl.NSFDbGetModifiedNoteTable(DB, (short) 1, TIME, OUT_TIME)).getStatus());
        }
        assertEquals(0, Standin.callCount("IDDestroyTable"));
    }

    /** The natives without a STATUS have no error to raise, even when Domino refuses. */
    @Test
    void infoParseAndAccessGetNeverRaise() {
        Standin.fail("NSFDbInfoParse", 1, FAILURE);
        assertEquals("", DominoAPIImpl.NSFDbInfoParse(info, (short) 0));

        C.setWORD(words, 0, (short) 0x1234);
        Standin.fail("NSFDbAccessGet", 1, FAILURE);
        DominoAPIImpl.NSFDbAccessGet(DB, words, words + 2);
        assertEquals(0x1234, C.getWORD(words, 0), "a refused call writes nothing");
    }
}
