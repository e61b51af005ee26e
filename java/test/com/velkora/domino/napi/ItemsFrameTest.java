package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.BLOCKID_ARGS;
import static com.velkora.domino.napi.NotesFixtures.CALLBACK_STOP;
import static com.velkora.domino.napi.NotesFixtures.FAILURE;
import static com.velkora.domino.napi.NotesFixtures.ITEM_NOT_FOUND;
import static com.velkora.domino.napi.NotesFixtures.NOTE;
import static com.velkora.domino.napi.NotesFixtures.assertRecorded;
import static com.velkora.domino.napi.NotesFixtures.blockId;
import static com.velkora.domino.napi.NotesFixtures.closedBlockId;
import static com.velkora.domino.napi.NotesFixtures.scanAnswering;
import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.velkora.domino.napi.c.BaseByteRef;
import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.BaseShortRef;
import com.velkora.domino.napi.struct.BLOCKID;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.standin.Standin;
import java.util.Map;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * The wrapper frame of the item natives, seen from the API's side: what each native hands
 * Domino (recorded calls), how it answers a failure (injected faults), the write-back of
 * its reference objects on the failure path, and the quiet lookups. No data needed.
 */
@ExtendWith(StandinRuntime.class)
class ItemsFrameTest {
    private static final BLOCKID ITEM = blockId();
    private static final TIMEDATE TIME = new TIMEDATE();

    /** The same BLOCKID, as a next item and as an appended value are named in the records. */
    private static final String NEXT_ARGS = BLOCKID_ARGS.replace("bhItem", "nextItem");
    private static final String VALUE_ARGS = BLOCKID_ARGS.replace("bhItem", "bhValue");

    @BeforeEach
    void record() {
        Standin.record(true);
    }

    private static Arguments row(String function, boolean raises, Runnable call, String expected) {
        return Arguments.of(function, raises, call, expected);
    }

    /** Every item native: Domino's function, whether a failure raises, the call, what Domino saw. */
    static Stream<Arguments> natives() {
        return Stream.of(
                // Out-slots are never null for Domino, even for null reference objects.
                row("NSFItemInfo", true, () -> DominoAPIImpl.NSFItemInfo(NOTE, "Subject", null, null, null, null),
                        "hNote=0x80000002 name=\"Subject\" nameLength=7 retbhItem=null retDataType=ptr"
                                + " retbhValue=null retValueLength=ptr"),
                row("NSFItemInfo", true, () -> DominoAPIImpl.NSFItemInfo(NOTE, null, ITEM, null, ITEM, null),
                        "name=null nameLength=0 retbhItem=ptr retbhValue=ptr"),
                row("NSFItemInfoNext", true,
                        () -> DominoAPIImpl.NSFItemInfoNext(NOTE, ITEM, "", null, null, null, null),
                        "hNote=0x80000002 " + NEXT_ARGS + " name=null nameLength=0 retbhItem=null"
                                + " retDataType=ptr retbhValue=null retValueLength=ptr"),
                row("NSFItemQueryEx", false,
                        () -> DominoAPIImpl.NSFItemQueryEx(NOTE, ITEM, 0, (short) -1, null, null, null, null, null,
                                null, null),
                        "hNote=0x80000002 " + BLOCKID_ARGS + " retItemName=null itemNameBufferLength=65535"
                                + " retItemNameLength=ptr retItemFlags=ptr retDataType=ptr retbhValue=null"
                                + " retValueLength=ptr retSeqByte=ptr retDupItemID=ptr"),
                // A presence test asks for nothing back.
                row("NSFItemInfo", false, () -> DominoAPIImpl.NSFItemIsPresent(NOTE, "Subject"),
                        "hNote=0x80000002 name=\"Subject\" nameLength=7 retbhItem=null retDataType=null"
                                + " retbhValue=null retValueLength=null"),
                row("NSFItemGetText", false, () -> DominoAPIImpl.NSFItemGetText(NOTE, "Body", (short) -1),
                        "hNote=0x80000002 itemName=\"Body\" retBuffer=ptr bufferLength=65535"),
                row("NSFItemConvertToText", false,
                        () -> DominoAPIImpl.NSFItemConvertToText(NOTE, "", (short) 10, (byte) 0xFF),
                        "itemName=null retBuffer=ptr bufferLength=10 separator=255"),
                row("NSFItemSetText", true, () -> DominoAPIImpl.NSFItemSetText(NOTE, "Subject", null),
                        "hNote=0x80000002 itemName=\"Subject\" text=null textLength=0"),
                row("NSFItemSetText", true, () -> DominoAPIImpl.NSFItemSetText(NOTE, "", ""),
                        "itemName=null text=null textLength=0"),
                row("NSFItemSetTextSummary", true,
                        () -> DominoAPIImpl.NSFItemSetTextSummary(NOTE, "Subject", "Hi there", true),
                        "text=\"Hi there\" textLength=8 summary=1"),
                row("NSFItemSetTextSummary", true,
                        () -> DominoAPIImpl.NSFItemSetTextSummary(NOTE, "Subject", null, false),
                        "text=null textLength=0 summary=0"),
                row("NSFItemSetTime", true, () -> DominoAPIImpl.NSFItemSetTime(NOTE, "When", null),
                        "hNote=0x80000002 itemName=\"When\" time=null"),
                row("NSFItemSetTime", true, () -> DominoAPIImpl.NSFItemSetTime(NOTE, null, TIME),
                        "itemName=null time=ptr"),
                row("NSFItemSetNumber", true, () -> DominoAPIImpl.NSFItemSetNumber(NOTE, "Total", 1.5),
                        "hNote=0x80000002 itemName=\"Total\" number=ptr"),
                row("NSFItemAppend", true,
                        () -> DominoAPIImpl.NSFItemAppend(NOTE, (short) 0x8004, "Raw", (short) 0x8500, 0, 0x80000000),
                        "hNote=0x80000002 itemFlags=32772 name=\"Raw\" nameLength=3 dataType=34048 value=null"
                                + " valueLength=2147483648"),
                row("NSFItemAppend", true,
                        () -> DominoAPIImpl.NSFItemAppend(NOTE, (short) 0, null, (short) 0x0500, 1L << 32, 6),
                        "name=null nameLength=0 value=ptr valueLength=6"),
                row("NSFItemAppendByBLOCKID", true,
                        () -> DominoAPIImpl.NSFItemAppendByBLOCKID(NOTE, (short) 0xFFFF, "Copy", ITEM, -1, null),
                        "hNote=0x80000002 itemFlags=65535 name=\"Copy\" nameLength=4 " + VALUE_ARGS
                                + " valueLength=4294967295 retbhItem=null"),
                row("NSFItemAppendByBLOCKID", true,
                        () -> DominoAPIImpl.NSFItemAppendByBLOCKID(NOTE, (short) 0, null, ITEM, 2, ITEM),
                        "name=null nameLength=0 retbhItem=ptr"),
                row("NSFItemDelete", true, () -> DominoAPIImpl.NSFItemDelete(NOTE, null),
                        "hNote=0x80000002 name=null nameLength=0"),
                row("NSFItemDelete", true, () -> DominoAPIImpl.NSFItemDelete(NOTE, "$Revisions"),
                        "name=\"$Revisions\" nameLength=10"),
                row("NSFItemDeleteByBLOCKID", true, () -> DominoAPIImpl.NSFItemDeleteByBLOCKID(NOTE, ITEM),
                        "hNote=0x80000002 " + BLOCKID_ARGS),
                row("NSFItemScan", true, () -> DominoAPIImpl.NSFItemScan(NOTE, scanAnswering((short) 0)),
                        "hNote=0x80000002 actionRoutine=ptr context=ptr"),
                row("NSFMimePartGetPart", true, () -> DominoAPIImpl.NSFMimePartGetPart(ITEM),
                        BLOCKID_ARGS + " rethPart=ptr"));
    }

    @ParameterizedTest(name = "{0}: {3}")
    @MethodSource("natives")
    void handsDominoItsArgumentsAndRaisesItsFailure(String function, boolean raises, Runnable call,
            String expected) {
        Standin.fail(function, 1, FAILURE);
        if (raises) {
            assertEquals(FAILURE, assertThrows(DominoException.class, call::run).getStatus());
        } else {
            assertDoesNotThrow(call::run);
        }
        assertEquals(1, Standin.callCount(function));
        assertRecorded(function, expected);
    }

    /** Counted names carry the LMBCS byte length, not the number of UTF-16 units. */
    @Test
    void nameLengthsAreLmbcsBytes() {
        String name = "Größe€";
        Standin.fail("NSFItemDelete", 1, FAILURE);
        assertThrows(DominoException.class, () -> DominoAPIImpl.NSFItemDelete(NOTE, name));
        Map<String, String> args = Standin.lastArgs("NSFItemDelete");
        int bytes = args.get("name").length();  // the record shows one character per byte
        assertEquals(bytes, Integer.parseInt(args.get("nameLength")));
        assertNotEquals(name.length(), bytes);
    }

    /** A by-value BLOCKID that is null (or whose memory is gone) names nothing: no call at all. */
    static Stream<Arguments> absentBlockIds() {
        return Stream.of(null, closedBlockId()).flatMap(id -> Stream.of(
                Arguments.of("NSFItemInfoNext", (Runnable) () ->
                        DominoAPIImpl.NSFItemInfoNext(NOTE, id, "Body", null, null, null, null)),
                Arguments.of("NSFItemQueryEx", (Runnable) () ->
                        DominoAPIImpl.NSFItemQueryEx(NOTE, id, 0, (short) 0, null, null, null, null, null, null, null)),
                // Not even the name is converted (OSTranslate would be recorded).
                Arguments.of("NSFItemAppendByBLOCKID", (Runnable) () ->
                        DominoAPIImpl.NSFItemAppendByBLOCKID(NOTE, (short) 0, "Body", id, 4, ITEM)),
                Arguments.of("NSFItemDeleteByBLOCKID", (Runnable) () -> DominoAPIImpl.NSFItemDeleteByBLOCKID(NOTE, id)),
                Arguments.of("NSFMimePartGetPart", (Runnable) () ->
                        assertEquals(0L, DominoAPIImpl.NSFMimePartGetPart(id)))));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("absentBlockIds")
    void anAbsentBlockIdCallsNothing(String function, Runnable call) {
        Standin.fail(function, -1, FAILURE);
        assertDoesNotThrow(call::run);
        assertEquals(0, Standin.callCount(null), () -> String.join("\n", Standin.calls(null)));
    }

    @Test
    void aNullScanProcRaisesNullPointerExceptionBeforeDomino() {
        NullPointerException e = assertThrows(NullPointerException.class, () -> DominoAPIImpl.NSFItemScan(NOTE, null));
        assertEquals("actionRoutine", e.getMessage());
        assertEquals(0, Standin.callCount(null));
    }

    /** Reference objects that start far from 0, so a missing write-back shows. */
    private final BaseShortRef type = new BaseShortRef((short) -7);
    private final BaseShortRef nameLength = new BaseShortRef((short) -7);
    private final BaseShortRef flags = new BaseShortRef((short) -7);
    private final BaseIntRef length = new BaseIntRef(-7);
    private final BaseByteRef seq = new BaseByteRef((byte) -7);
    private final BaseByteRef dup = new BaseByteRef((byte) -7);

    /** An item lookup by name, its data type and value length asked for; the other out-slots null. */
    @FunctionalInterface
    interface ItemLookup {
        void lookup(String name, BaseShortRef retDataType, BaseIntRef retValueLength);
    }

    /** The two lookups by name: Domino's function and the call. */
    static Stream<Arguments> lookups() {
        return Stream.of(
                Arguments.of("NSFItemInfo", (ItemLookup) (name, dataType, valueLength) ->
                        DominoAPIImpl.NSFItemInfo(NOTE, name, null, dataType, null, valueLength)),
                Arguments.of("NSFItemInfoNext", (ItemLookup) (name, dataType, valueLength) ->
                        DominoAPIImpl.NSFItemInfoNext(NOTE, ITEM, name, null, dataType, null, valueLength)));
    }

    /**
     * A refused lookup writes nothing, so every reference object must hold the slot's 0 while
     * the exception reaches the caller: the write-back ran with the exception pending.
     */
    @ParameterizedTest(name = "{0}")
    @MethodSource("lookups")
    void referencesAreWrittenBackOnTheFailurePath(String function, ItemLookup call) {
        Standin.fail(function, 1, FAILURE);
        DominoException e = assertThrows(DominoException.class, () -> call.lookup("Body", type, length));
        assertEquals(FAILURE, e.getStatus());
        assertEquals(0, type.get());
        assertEquals(0, length.get());
    }

    @Test
    void queryExWritesBackEveryReferenceWithoutAStatus() {
        Standin.fail("NSFItemQueryEx", 1, FAILURE);
        DominoAPIImpl.NSFItemQueryEx(NOTE, ITEM, 0, (short) 0, nameLength, flags, type, null, length, seq, dup);
        assertEquals(0, nameLength.get());
        assertEquals(0, flags.get());
        assertEquals(0, type.get());
        assertEquals(0, length.get());
        assertEquals(0, seq.get());
        assertEquals(0, dup.get());
    }

    /** Probing for an absent item (546, flag bits or not) costs no stack trace; other codes do. */
    static Stream<Arguments> lookupFailures() {
        return lookups().map(Arguments::get).flatMap(lookup -> Stream.of(
                Arguments.of(lookup[0], ITEM_NOT_FOUND, true, lookup[1]),
                Arguments.of(lookup[0], 0x4000 | ITEM_NOT_FOUND, true, lookup[1]),
                Arguments.of(lookup[0], ITEM_NOT_FOUND + 1, false, lookup[1]),
                Arguments.of(lookup[0], FAILURE, false, lookup[1])));
    }

    @ParameterizedTest(name = "{0} failing with {1}")
    @MethodSource("lookupFailures")
    void absentItemsRaiseWithoutAStackTrace(String function, int status, boolean quiet, ItemLookup call) {
        Standin.fail(function, 1, status);
        DominoException e = assertThrows(DominoException.class, () -> call.lookup("Absent", null, null));
        assertEquals(status, e.getStatus());
        assertEquals(quiet, e.getStackTrace().length == 0);
    }

    /** A presence test answers false for any failure and leaves nothing pending. */
    @ParameterizedTest
    @ValueSource(ints = {ITEM_NOT_FOUND, 0x8000 | ITEM_NOT_FOUND, FAILURE})
    void isPresentNeverRaises(int status) {
        Standin.fail("NSFItemInfo", 1, status);
        assertFalse(DominoAPIImpl.NSFItemIsPresent(NOTE, "Absent"));
        // A JNI call with an exception pending would fail the run under -Xcheck:jni.
        assertEquals(1, Standin.callCount("NSFItemInfo"));
    }

    /** A buffer of 0 bytes has no room for a terminator: the answer is "" and Domino is not asked. */
    @Test
    void aZeroBufferAnswersEmptyWithoutDomino() {
        assertEquals("", DominoAPIImpl.NSFItemGetText(NOTE, "Body", (short) 0));
        assertEquals("", DominoAPIImpl.NSFItemConvertToText(NOTE, "Body", (short) 0, (byte) ','));
        assertEquals(0, Standin.callCount(null));
    }

    /** Without a STATUS a refused read is simply no text. */
    @Test
    void refusedTextReadsAnswerEmpty() {
        Standin.fail("NSFItemGetText", 1, FAILURE);
        Standin.fail("NSFItemConvertToText", 1, FAILURE);
        assertEquals("", DominoAPIImpl.NSFItemGetText(NOTE, "Body", (short) 100));
        assertEquals("", DominoAPIImpl.NSFItemConvertToText(NOTE, "Body", (short) 100, (byte) ','));
    }

    /** 413 after a scan means its callback stopped it: quiet, flag bits or not. */
    @ParameterizedTest
    @ValueSource(ints = {CALLBACK_STOP, 0x8000 | CALLBACK_STOP})
    void aScanStoppedWith413ReturnsNormally(int status) {
        Standin.fail("NSFItemScan", 1, status);
        assertDoesNotThrow(() -> DominoAPIImpl.NSFItemScan(NOTE, scanAnswering((short) 0)));
    }

    @Test
    void aScanEndingWithAnotherCodeRaisesIt() {
        Standin.fail("NSFItemScan", 1, CALLBACK_STOP + 1);
        assertEquals(CALLBACK_STOP + 1, assertThrows(DominoException.class,
                () -> DominoAPIImpl.NSFItemScan(NOTE, scanAnswering((short) 0))).getStatus());
    }
}
