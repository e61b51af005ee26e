package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.assertRecorded;
import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.proc.NSFPROFILEENUMPROC;
import com.velkora.domino.napi.proc.NSFSEARCHPROC;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.standin.Standin;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The wrapper frame of the search, formula, compute and profile natives, seen from the
 * stand-in's side: what each argument becomes on the way to Domino, the answers an
 * injected status forces, the stop code of the enumerations, texts too long for a WORD
 * length, and the handles Domino produced together with an error.
 */
@ExtendWith(StandinRuntime.class)
class SearchFrameTest {
    private static final int FAILURE = 0x8000 | 1000;
    private static final int CALLBACK_STOP = 413;

    /** Handles with junk above bit 31: only the low 32 bits (bit 31 set) may reach Domino. */
    private static final long DB = 0xABCD_0001_8000_1234L;
    private static final long FORMULA = 0x1111_0000_8000_4321L;
    private static final long OTHER = 0x7FFF_FFFF_8000_5678L;
    private static final long NOTE = 0x0F0F_0000_8000_0002L;
    /** A compute handle needs all its 64 bits; an address is passed as it is. */
    private static final long COMPUTE = 0x0000_C0DE_8000_0007L;
    private static final long ADDRESS = 0x0000_7F00_1234_5678L;

    private static final TIMEDATE TIME = new TIMEDATE(1, 2);
    private static final TIMEDATE OUT_TIME = new TIMEDATE();

    private static final NSFSEARCHPROC SEARCH = new NSFSEARCHPROC() {
        @Override
        public short callback(long searchMatchPtr, long summaryBufferPtr) {
            return 0;
        }
    };
    private static final NSFPROFILEENUMPROC PROFILES = new NSFPROFILEENUMPROC() {
        @Override
        public short callback(long hDb, String profileName, String userName, int profileNoteId) {
            return 0;
        }
    };

    @BeforeEach
    void record() {
        Standin.record(true);
    }

    private static Arguments row(String function, Executable call, String expected) {
        return Arguments.of(function, call, expected);
    }

    static Stream<Arguments> natives() {
        String compute = Long.toUnsignedString(COMPUTE);
        return Stream.of(
                row("NSFSearch", () -> DominoAPIImpl.NSFSearch(DB, FORMULA, "By date", (short) 0x8002,
                        (short) 0xFFFF, TIME, SEARCH, OUT_TIME),
                        "hDB=0x80001234 hFormula=0x80004321 viewTitle=\"By date\" searchFlags=32770"
                                + " noteClassMask=65535 since=ptr routine=ptr context=ptr retUntil=ptr"),
                row("NSFSearch", () -> DominoAPIImpl.NSFSearch(DB, 0, "", (short) 0, (short) 1, null, SEARCH, null),
                        "hFormula=0x00000000 viewTitle=null since=null retUntil=null"),
                row("NSFSearchWithUserNameList", () -> DominoAPIImpl.NSFSearchWithUserNameList(DB, FORMULA, null,
                        (short) 2, (short) 1, null, SEARCH, OUT_TIME, OTHER),
                        "hDB=0x80001234 hFormula=0x80004321 viewTitle=null searchFlags=2 noteClassMask=1"
                                + " since=null routine=ptr context=ptr retUntil=ptr hNamesList=0x80005678"),
                row("NSFSearchExtended3", () -> DominoAPIImpl.NSFSearchExtended3(DB, FORMULA, OTHER, -1, "V", 1,
                        0x8000_0000, 3, 4, -2, (short) 0x8001, TIME, SEARCH, null, NOTE),
                        "hDB=0x80001234 hFormula=0x80004321 hFilter=0x80005678 filterFlags=4294967295"
                                + " viewTitle=\"V\" searchFlags=1 searchFlags1=2147483648 searchFlags2=3"
                                + " searchFlags3=4 searchFlags4=4294967294 noteClassMask=32769 since=ptr"
                                + " routine=ptr context=ptr retUntil=null hNamesList=0x80000002"),
                // Every out-slot is a valid pointer for Domino, even for null reference objects.
                row("NSFFormulaCompile", () -> DominoAPIImpl.NSFFormulaCompile("Col", "Subject", null, null,
                        null, null, null, null),
                        "formulaName=\"Col\" formulaNameLength=3 formulaText=\"Subject\" formulaTextLength=7"
                                + " rethFormula=ptr retFormulaLength=ptr retCompileError=ptr"
                                + " retCompileErrorLine=ptr retCompileErrorColumn=ptr"
                                + " retCompileErrorOffset=ptr retCompileErrorLength=ptr"),
                row("NSFFormulaCompile", () -> DominoAPIImpl.NSFFormulaCompile(null, null, null, null, null,
                        null, null, null),
                        "formulaName=null formulaNameLength=0 formulaText=null formulaTextLength=0"),
                // An empty name is a name of no bytes, not a missing one.
                row("NSFFormulaCompile", () -> DominoAPIImpl.NSFFormulaCompile("", "", null, null, null, null,
                        null, null),
                        "formulaName=\"\" formulaNameLength=0 formulaText=null formulaTextLength=0"),
                row("NSFFormulaDecompile", () -> DominoAPIImpl.NSFFormulaDecompile(ADDRESS, true),
                        "formula=ptr selectionFormula=1 rethFormulaText=ptr retFormulaTextLength=ptr"),
                row("NSFFormulaDecompile", () -> DominoAPIImpl.NSFFormulaDecompile(0, false),
                        "formula=null selectionFormula=0"),
                row("NSFFormulaMerge", () -> DominoAPIImpl.NSFFormulaMerge(FORMULA, OTHER),
                        "hSrcFormula=0x80004321 hDestFormula=0x80005678"),
                row("NSFFormulaSummaryItem", () -> DominoAPIImpl.NSFFormulaSummaryItem(FORMULA, "Subject"),
                        "hFormula=0x80004321 itemName=\"Subject\" itemNameLength=7"),
                row("NSFFormulaSummaryItem", () -> DominoAPIImpl.NSFFormulaSummaryItem(FORMULA, ""),
                        "itemName=null itemNameLength=0"),
                row("NSFFormulaGetSize", () -> DominoAPIImpl.NSFFormulaGetSize(FORMULA),
                        "hFormula=0x80004321 retFormulaLength=ptr"),
                row("NSFComputeStart", () -> DominoAPIImpl.NSFComputeStart((short) 0x8001, ADDRESS),
                        "flags=32769 formula=ptr rethCompute=ptr"),
                row("NSFComputeStop", () -> DominoAPIImpl.NSFComputeStop(COMPUTE), "hCompute=" + compute),
                row("NSFComputeEvaluate", () -> DominoAPIImpl.NSFComputeEvaluate(COMPUTE, NOTE, null, null, null,
                        null),
                        "hCompute=" + compute + " hNote=0x80000002 rethResult=ptr retResultLength=ptr"
                                + " retNoteMatchesFormula=ptr retNoteShouldBeDeleted=ptr retNoteModified=ptr"),
                row("NSFProfileOpen", () -> DominoAPIImpl.NSFProfileOpen(DB, "Prefs", null, true),
                        "hDB=0x80001234 profileName=\"Prefs\" profileNameLength=5 userName=null userNameLength=0"
                                + " copyProfile=1 rethProfileNote=ptr"),
                row("NSFProfileOpen", () -> DominoAPIImpl.NSFProfileOpen(DB, "Prefs", "", false),
                        "userName=null userNameLength=0 copyProfile=0"),
                row("NSFProfileUpdate", () -> DominoAPIImpl.NSFProfileUpdate(NOTE, "Prefs", "CN=Ann/O=X"),
                        "hProfile=0x80000002 profileName=\"Prefs\" profileNameLength=5 userName=\"CN=Ann/O=X\""
                                + " userNameLength=10"),
                row("NSFProfileDelete", () -> DominoAPIImpl.NSFProfileDelete(DB, null, "CN=Ann"),
                        "hDB=0x80001234 profileName=null profileNameLength=0 userName=\"CN=Ann\" userNameLength=6"),
                row("NSFProfileEnum", () -> DominoAPIImpl.NSFProfileEnum(DB, null, PROFILES, -1),
                        "hDB=0x80001234 profileName=null profileNameLength=0 callback=ptr context=ptr"
                                + " flags=4294967295"),
                row("NSFProfileEnum", () -> DominoAPIImpl.NSFProfileEnum(DB, "Prefs", PROFILES, 0),
                        "profileName=\"Prefs\" profileNameLength=5 flags=0"),
                row("NSFProfileGetField", () -> DominoAPIImpl.NSFProfileGetField(DB, "P", "U", "Color", ADDRESS,
                        ADDRESS + 8, 0),
                        "hDB=0x80001234 profileName=\"P\" profileNameLength=1 userName=\"U\" userNameLength=1"
                                + " fieldName=\"Color\" fieldNameLength=5 retDatatype=ptr retbhValue=ptr"
                                + " retValueLength=null"),
                row("NSFProfileSetField", () -> DominoAPIImpl.NSFProfileSetField(DB, "P", null, "Color",
                        (short) 0x8500, 0, -1),
                        "hDB=0x80001234 profileName=\"P\" userName=null userNameLength=0 fieldName=\"Color\""
                                + " fieldNameLength=5 datatype=34048 value=null valueLength=4294967295"),
                row("NSFProfileSetField", () -> DominoAPIImpl.NSFProfileSetField(DB, "P", "U", "Color",
                        (short) 0x0500, ADDRESS, 4), "value=ptr valueLength=4"));
    }

    @ParameterizedTest(name = "{0}: {2}")
    @MethodSource("natives")
    void handsDominoItsArgumentsAndRaisesItsFailure(String function, Executable call, String expected) {
        Standin.fail(function, 1, FAILURE);
        assertEquals(FAILURE, assertThrows(DominoException.class, call).getStatus());
        assertEquals(1, Standin.callCount(function));
        assertRecorded(function, expected);
    }

    /** Names and texts reach Domino with their LMBCS byte length, not their UTF-16 length. */
    @Test
    void lengthsAreLmbcsBytes() {
        String name = "Größe€日本";
        Standin.fail("NSFProfileSetField", 1, FAILURE);
        assertThrows(DominoException.class,
                () -> DominoAPIImpl.NSFProfileSetField(DB, name, name, name, (short) 0, 0, 0));
        var args = Standin.lastArgs("NSFProfileSetField");
        for (String key : new String[] {"profileName", "userName", "fieldName"}) {
            int bytes = args.get(key).length();  // one character per byte in the record
            assertEquals(bytes, Integer.parseInt(args.get(key + "Length")), key);
            assertFalse(bytes == name.length(), key);
        }
    }

    /** A null routine has nothing for Domino to call: NullPointerException, and nothing called. */
    static Stream<Arguments> nullProcs() {
        return Stream.of(
                Arguments.of("enumRoutine", (Executable) () -> DominoAPIImpl.NSFSearch(DB, 0, null, (short) 0,
                        (short) 1, null, null, null)),
                Arguments.of("enumRoutine", (Executable) () -> DominoAPIImpl.NSFSearchWithUserNameList(DB, 0, null,
                        (short) 0, (short) 1, null, null, null, 0)),
                Arguments.of("enumRoutine", (Executable) () -> DominoAPIImpl.NSFSearchExtended3(DB, 0, 0, 0, null, 0,
                        0, 0, 0, 0, (short) 1, null, null, null, 0)),
                Arguments.of("Callback", (Executable) () -> DominoAPIImpl.NSFProfileEnum(DB, "P", null, 0)));
    }

    @ParameterizedTest(name = "{index}: {0}")
    @MethodSource("nullProcs")
    void aNullRoutineRaisesBeforeDomino(String parameter, Executable call) {
        assertEquals(parameter, assertThrows(NullPointerException.class, call).getMessage());
        assertEquals(0, Standin.callCount(null), () -> String.join("\n", Standin.calls(null)));
    }

    /** 413 after an enumeration is its callback's stop: quiet with flag bits too; 414 is an error. */
    static Stream<Arguments> stops() {
        Stream<Arguments> out = Stream.empty();
        for (String function : new String[] {"NSFSearch", "NSFSearchWithUserNameList", "NSFSearchExtended3",
                "NSFProfileEnum"}) {
            out = Stream.concat(out, Stream.of(
                    Arguments.of(function, CALLBACK_STOP, false),
                    Arguments.of(function, 0x4000 | CALLBACK_STOP, false),
                    Arguments.of(function, 0x8000 | CALLBACK_STOP, false),
                    Arguments.of(function, CALLBACK_STOP + 1, true)));
        }
        return out;
    }

    @ParameterizedTest(name = "{0} answering {1}")
    @MethodSource("stops")
    void theStopCodeEndsEnumerationsQuietly(String function, int status, boolean raises) {
        Executable call;
        switch (function) {
            case "NSFSearch":
                call = () -> DominoAPIImpl.NSFSearch(DB, 0, null, (short) 0, (short) 1, null, SEARCH, null);
                break;
            case "NSFSearchWithUserNameList":
                call = () -> DominoAPIImpl.NSFSearchWithUserNameList(DB, 0, null, (short) 0, (short) 1, null,
                        SEARCH, null, 0);
                break;
            case "NSFSearchExtended3":
                call = () -> DominoAPIImpl.NSFSearchExtended3(DB, 0, 0, 0, null, 0, 0, 0, 0, 0, (short) 1, null,
                        SEARCH, null, 0);
                break;
            default:
                call = () -> DominoAPIImpl.NSFProfileEnum(DB, null, PROFILES, 0);
        }
        Standin.fail(function, 1, status);
        if (raises) {
            assertEquals(status, assertThrows(DominoException.class, call).getStatus());
        } else {
            assertDoesNotThrow(call);
        }
    }

    /**
     * A name or text whose LMBCS form exceeds 65535 bytes would reach Domino cut to its WORD
     * length: refused with IllegalArgumentException before Domino is called.
     */
    static Stream<Arguments> overlongTexts() {
        String ascii = "x".repeat(65536);
        String wide = "日".repeat(32768);  // fewer UTF-16 units than 65536, more LMBCS bytes
        Stream<Arguments> out = Stream.empty();
        for (String text : new String[] {ascii, wide}) {
            out = Stream.concat(out, Stream.of(
                    Arguments.of("NSFFormulaCompile", (Executable) () -> DominoAPIImpl.NSFFormulaCompile(null, text,
                            null, null, null, null, null, null)),
                    Arguments.of("NSFFormulaCompile", (Executable) () -> DominoAPIImpl.NSFFormulaCompile(text, "1",
                            null, null, null, null, null, null)),
                    Arguments.of("NSFFormulaSummaryItem",
                            (Executable) () -> DominoAPIImpl.NSFFormulaSummaryItem(FORMULA, text)),
                    Arguments.of("NSFProfileOpen", (Executable) () -> DominoAPIImpl.NSFProfileOpen(DB, text, null,
                            false)),
                    Arguments.of("NSFProfileUpdate", (Executable) () -> DominoAPIImpl.NSFProfileUpdate(NOTE, "P",
                            text)),
                    Arguments.of("NSFProfileDelete", (Executable) () -> DominoAPIImpl.NSFProfileDelete(DB, text,
                            null)),
                    Arguments.of("NSFProfileEnum", (Executable) () -> DominoAPIImpl.NSFProfileEnum(DB, text,
                            PROFILES, 0)),
                    Arguments.of("NSFProfileGetField", (Executable) () -> DominoAPIImpl.NSFProfileGetField(DB, "P",
                            null, text, 0, 0, 0)),
                    Arguments.of("NSFProfileSetField", (Executable) () -> DominoAPIImpl.NSFProfileSetField(DB, "P",
                            text, "F", (short) 0, 0, 0))));
        }
        return out;
    }

    @ParameterizedTest(name = "{index}: {0}")
    @MethodSource("overlongTexts")
    void textsOver65535BytesAreRefusedBeforeDomino(String function, Executable call) {
        assertThrows(IllegalArgumentException.class, call);
        assertEquals(0, Standin.callCount(function));
    }

    @Test
    void aTextOfExactly65535BytesReachesDominoWhole() {
        Standin.fail("NSFFormulaCompile", 1, FAILURE);
        assertThrows(FormulaException.class, () -> DominoAPIImpl.NSFFormulaCompile(null, "x".repeat(65535), null,
                null, null, null, null, null));
        assertRecorded("NSFFormulaCompile", "formulaTextLength=65535");
    }

    /** References that start far from 0, so a missing write-back shows. */
    @Test
    void referencesAreWrittenBackOnTheFailurePath() {
        BaseIntRef[] refs = new BaseIntRef[6];
        for (int i = 0; i < refs.length; i++) {
            refs[i] = new BaseIntRef(-7);
        }
        Standin.fail("NSFFormulaCompile", 1, FAILURE);
        FormulaException e = assertThrows(FormulaException.class, () -> DominoAPIImpl.NSFFormulaCompile(null, "1",
                refs[0], refs[1], refs[2], refs[3], refs[4], refs[5]));
        assertEquals(FAILURE, e.getStatus());
        for (BaseIntRef ref : refs) {
            assertEquals(0, ref.get());
        }

        for (BaseIntRef ref : refs) {
            ref.set(-7);
        }
        Standin.fail("NSFComputeEvaluate", 1, FAILURE);
        assertThrows(DominoException.class,
                () -> DominoAPIImpl.NSFComputeEvaluate(COMPUTE, NOTE, refs[0], refs[1], refs[2], refs[3]));
        for (int i = 0; i < 4; i++) {
            assertEquals(0, refs[i].get());
        }
    }

    /**
     * A handle Domino produced together with an error never reaches Java and is released:
     * the compiled formula and the result buffer with OSMemFree, the compute context with
     * NSFComputeStop, the profile note with NSFNoteClose.
     */
    @Test
    void handlesProducedWithAnErrorAreReleased() {
        try (TestDatabase db = new TestDatabase()) {
            Standin.fail("NSFFormulaCompile.after", 1, FAILURE);
            assertEquals(FAILURE, assertThrows(FormulaException.class, () -> DominoAPIImpl.NSFFormulaCompile(
                    null, "@True", null, null, null, null, null, null)).getStatus());
            assertEquals(1, Standin.callCount("OSMemFree"));

            long formula = DominoAPIImpl.NSFFormulaCompile(null, "@True", null, null, null, null, null, null);
            long address = DominoAPIImpl.OSLockObject(formula);
            Standin.fail("NSFComputeStart.after", 1, FAILURE);
            assertEquals(FAILURE, assertThrows(DominoException.class,
                    () -> DominoAPIImpl.NSFComputeStart((short) 0, address)).getStatus());
            assertEquals(1, Standin.callCount("NSFComputeStop"));
            assertNull(Standin.openHandleCounts().get("compute"));

            long hCompute = DominoAPIImpl.NSFComputeStart((short) 0, address);
            Standin.fail("NSFComputeEvaluate.after", 1, FAILURE);
            assertEquals(FAILURE, assertThrows(DominoException.class,
                    () -> DominoAPIImpl.NSFComputeEvaluate(hCompute, 0, null, null, null, null)).getStatus());
            assertEquals(2, Standin.callCount("OSMemFree"));
            DominoAPIImpl.NSFComputeStop(hCompute);
            DominoAPIImpl.OSUnlockObject(formula);
            DominoAPIImpl.OSMemFree(formula);

            Standin.fail("NSFProfileOpen.after", 1, FAILURE);
            assertEquals(FAILURE, assertThrows(DominoException.class,
                    () -> DominoAPIImpl.NSFProfileOpen(db.handle, "Prefs", null, false)).getStatus());
            assertEquals(1, Standin.callCount("NSFNoteClose"));
            assertNull(Standin.openHandleCounts().get("note"));
        }
        assertEquals(0, Standin.openHandles().length, () -> String.join(",", Standin.openHandles()));
    }
}
