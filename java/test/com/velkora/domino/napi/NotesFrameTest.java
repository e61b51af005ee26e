package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.BLOCKID_ARGS;
import static com.velkora.domino.napi.NotesFixtures.CALLBACK_STOP;
import static com.velkora.domino.napi.NotesFixtures.DB;
import static com.velkora.domino.napi.NotesFixtures.FAILURE;
import static com.velkora.domino.napi.NotesFixtures.FORM;
import static com.velkora.domino.napi.NotesFixtures.NOTE;
import static com.velkora.domino.napi.NotesFixtures.assertRecorded;
import static com.velkora.domino.napi.NotesFixtures.blockId;
import static com.velkora.domino.napi.NotesFixtures.closedBlockId;
import static com.velkora.domino.napi.NotesFixtures.compileAnswering;
import static com.velkora.domino.napi.NotesFixtures.computeAnswering;
import static com.velkora.domino.napi.NotesFixtures.extractAnswering;
import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.velkora.domino.napi.struct.BLOCKID;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.standin.Standin;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The wrapper frame of the note natives, seen from the API's side: what each native hands
 * Domino (recorded calls) and how it answers a failure (injected faults). No data needed.
 */
@ExtendWith(StandinRuntime.class)
class NotesFrameTest {
    private static final BLOCKID ITEM = blockId();
    private static final TIMEDATE TIME = new TIMEDATE();

    @BeforeEach
    void record() {
        Standin.record(true);
    }

    private static Arguments row(String function, boolean raises, Runnable call, String expected) {
        return Arguments.of(function, raises, call, expected);
    }

    /** Every note native: Domino's function, whether a failure raises, the call, what Domino saw. */
    static Stream<Arguments> natives() {
        return Stream.of(
                row("NSFNoteOpen", true, () -> DominoAPIImpl.NSFNoteOpen(DB, 0x80000004, (short) 0x8001),
                        "hDB=0x80000001 noteID=2147483652 openFlags=32769 rethNote=ptr"),
                row("NSFNoteOpenExt", true, () -> DominoAPIImpl.NSFNoteOpenExt(DB, 4, -1),
                        "hDB=0x80000001 noteID=4 openFlags=4294967295 rethNote=ptr"),
                row("NSFNoteCreate", true, () -> DominoAPIImpl.NSFNoteCreate(DB), "hDB=0x80000001 rethNote=ptr"),
                row("NSFNoteClose", true, () -> DominoAPIImpl.NSFNoteClose(NOTE), "hNote=0x80000002"),
                row("NSFNoteUpdate", true, () -> DominoAPIImpl.NSFNoteUpdate(NOTE, (short) 0x8001),
                        "hNote=0x80000002 updateFlags=32769"),
                row("NSFNoteUpdateExtended", true, () -> DominoAPIImpl.NSFNoteUpdateExtended(NOTE, 0x80000001),
                        "hNote=0x80000002 updateFlags=2147483649"),
                row("NSFNoteDeleteExtended", true, () -> DominoAPIImpl.NSFNoteDeleteExtended(DB, 7, 3),
                        "hDB=0x80000001 noteID=7 updateFlags=3"),
                row("NSFNoteGetInfo", false, () -> DominoAPIImpl.NSFNoteGetInfo(NOTE, (short) 0xFFFF, 0),
                        "hNote=0x80000002 field=65535 retValue=null"),
                row("NSFNoteSetInfo", false, () -> DominoAPIImpl.NSFNoteSetInfo(NOTE, (short) 3, 1L << 32),
                        "hNote=0x80000002 field=3 value=ptr"),
                row("NSFNoteCheck", true, () -> DominoAPIImpl.NSFNoteCheck(NOTE), "hNote=0x80000002"),
                row("NSFNoteSign", true, () -> DominoAPIImpl.NSFNoteSign(NOTE), "hNote=0x80000002"),
                row("NSFNoteVerifySignature", true,
                        () -> DominoAPIImpl.NSFNoteVerifySignature(NOTE, null, null, 0, 0),
                        "signatureItemName=null retWhenSigned=null retSigner=null retCertifier=null"),
                row("NSFNoteVerifySignature", true,
                        () -> DominoAPIImpl.NSFNoteVerifySignature(NOTE, "", TIME, 1L << 32, 8),
                        "signatureItemName=null retWhenSigned=ptr retSigner=ptr retCertifier=ptr"),
                row("NSFNoteAttachFile", true,
                        () -> DominoAPIImpl.NSFNoteAttachFile(NOTE, null, "/tmp/a b.txt", "", (short) 0xFFFF),
                        "itemName=null itemNameLength=0 pathName=\"/tmp/a b.txt\" originalPathName=null encodingType=65535"),
                row("NSFNoteAttachFile", true,
                        () -> DominoAPIImpl.NSFNoteAttachFile(NOTE, "$FILE", null, "c:\\a.txt", (short) 1),
                        "itemName=\"$FILE\" itemNameLength=5 pathName=null originalPathName=\"c:\\\\a.txt\""),
                row("NSFNoteDetachFile", true, () -> DominoAPIImpl.NSFNoteDetachFile(NOTE, ITEM),
                        "hNote=0x80000002 " + BLOCKID_ARGS),
                row("NSFNoteHasObjects", false, () -> DominoAPIImpl.NSFNoteHasObjects(NOTE, null),
                        "hNote=0x80000002 bhFirstObjectItem=null"),
                row("NSFNoteHasObjects", false, () -> DominoAPIImpl.NSFNoteHasObjects(NOTE, ITEM),
                        "bhFirstObjectItem=ptr"),
                row("NSFNoteHasMIME", false, () -> DominoAPIImpl.NSFNoteHasMIME(NOTE), "hNote=0x80000002"),
                // The key-file handle is pointer-sized: 1 << 32 would be null if cut to 32 bits.
                row("NSFNoteCipherDecrypt", true, () -> DominoAPIImpl.NSFNoteCipherDecrypt(NOTE, 1L << 32, -1, 0),
                        "hNote=0x80000002 hKeyFile=ptr flags=4294967295 retTimeDate=null reserved=0 reserved2=null"),
                row("NSFNoteCipherExtractFile", true,
                        () -> DominoAPIImpl.NSFNoteCipherExtractFile(NOTE, ITEM, 5, NotesFixtures.HIGH | 0x80000031L, "out.bin"),
                        BLOCKID_ARGS + " extractFlags=5 hDecryptionCipher=0x80000031 fileName=\"out.bin\" reserved=0 reserved2=null"),
                // The reserved values go to Domino as Java gave them.
                row("NSFNoteCipherExtractWithCallback", true,
                        () -> DominoAPIImpl.NSFNoteCipherExtractWithCallback(NOTE, ITEM, 0x80000000, 0x80000031L,
                                extractAnswering((short) 0), -1, 1L << 32),
                        BLOCKID_ARGS + " extractFlags=2147483648 hDecryptionCipher=0x80000031 callback=ptr context=ptr"
                                + " reserved=4294967295 reserved2=ptr"),
                row("NSFNoteComputeWithForm", true,
                        () -> DominoAPIImpl.NSFNoteComputeWithForm(NOTE, FORM, 0x80000000, computeAnswering((short) 0)),
                        "hNote=0x80000002 hFormNote=0x80000003 flags=2147483648 errorRoutine=ptr context=ptr"),
                row("NSFNoteLSCompileExt", true,
                        () -> DominoAPIImpl.NSFNoteLSCompileExt(DB, NOTE, 1, compileAnswering((short) 0)),
                        "hDB=0x80000001 hNote=0x80000002 flags=1 errorRoutine=ptr context=ptr"));
    }

    /**
     * Each native hands Domino the low 32 bits of its handles, unsigned flags, null for null
     * or empty strings with a length of 0, BLOCKIDs by value, and raises a refused call's
     * whole STATUS (or, where Domino has no STATUS, nothing).
     */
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

    @Test
    void refusedObjectAndMimeTestsAnswerFalse() {
        Standin.fail("NSFNoteHasObjects", 1, FAILURE);
        Standin.fail("NSFNoteHasMIME", 1, FAILURE);
        assertFalse(DominoAPIImpl.NSFNoteHasObjects(NOTE, ITEM));
        assertFalse(DominoAPIImpl.NSFNoteHasMIME(NOTE));
    }

    /** A by-value BLOCKID that is null (or whose memory is gone) names nothing: no call at all. */
    static Stream<Arguments> absentBlockIds() {
        return Stream.of(null, closedBlockId()).flatMap(id -> Stream.of(
                Arguments.of("NSFNoteDetachFile", (Runnable) () -> DominoAPIImpl.NSFNoteDetachFile(NOTE, id)),
                Arguments.of("NSFNoteCipherExtractFile",
                        (Runnable) () -> DominoAPIImpl.NSFNoteCipherExtractFile(NOTE, id, 0, 0, "out.bin")),
                // Not even the null proc is looked at: there is nothing to extract.
                Arguments.of("NSFNoteCipherExtractWithCallback",
                        (Runnable) () -> DominoAPIImpl.NSFNoteCipherExtractWithCallback(NOTE, id, 0, 0, null, 0, 0))));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("absentBlockIds")
    void anAbsentBlockIdCallsNothing(String function, Runnable call) {
        Standin.fail(function, -1, FAILURE);
        assertDoesNotThrow(call::run);
        assertEquals(0, Standin.callCount(null), () -> String.join("\n", Standin.calls(null)));
    }

    static Stream<Arguments> nullProcs() {
        return Stream.of(
                Arguments.of("noteExtractCallback", (Runnable) () ->
                        DominoAPIImpl.NSFNoteCipherExtractWithCallback(NOTE, ITEM, 0, 0, null, 0, 0)),
                Arguments.of("errorRoutine", (Runnable) () -> DominoAPIImpl.NSFNoteComputeWithForm(NOTE, FORM, 0, null)),
                Arguments.of("errProc", (Runnable) () -> DominoAPIImpl.NSFNoteLSCompileExt(DB, NOTE, 0, null)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("nullProcs")
    void aNullProcRaisesNullPointerExceptionBeforeDomino(String parameter, Runnable call) {
        NullPointerException e = assertThrows(NullPointerException.class, call::run);
        assertEquals(parameter, e.getMessage());
        assertEquals(0, Standin.callCount(null), () -> String.join("\n", Standin.calls(null)));
    }

    /**
     * 413 after the callback extraction means a callback stopped it: quiet, flag bits or not.
     * After compute and compile it is an error like any other.
     */
    static Stream<Arguments> stopCodes() {
        Runnable extract = () -> DominoAPIImpl.NSFNoteCipherExtractWithCallback(NOTE, ITEM, 0, 0,
                extractAnswering((short) 0), 0, 0);
        Runnable compute = () -> DominoAPIImpl.NSFNoteComputeWithForm(NOTE, FORM, 0, computeAnswering((short) 0));
        Runnable compile = () -> DominoAPIImpl.NSFNoteLSCompileExt(DB, NOTE, 0, compileAnswering((short) 0));
        return Stream.of(
                Arguments.of("NSFNoteCipherExtractWithCallback", extract, CALLBACK_STOP, false),
                Arguments.of("NSFNoteCipherExtractWithCallback", extract, 0x8000 | CALLBACK_STOP, false),
                Arguments.of("NSFNoteCipherExtractWithCallback", extract, CALLBACK_STOP + 1, true),
                Arguments.of("NSFNoteComputeWithForm", compute, CALLBACK_STOP, true),
                Arguments.of("NSFNoteComputeWithForm", compute, 0x8000 | CALLBACK_STOP, true),
                Arguments.of("NSFNoteLSCompileExt", compile, CALLBACK_STOP, true));
    }

    @ParameterizedTest(name = "{0} answering {2}")
    @MethodSource("stopCodes")
    void stopCodeRules(String function, Runnable call, int status, boolean raises) {
        Standin.fail(function, 1, status);
        if (raises) {
            assertEquals(status, assertThrows(DominoException.class, call::run).getStatus());
        } else {
            assertDoesNotThrow(call::run);
        }
    }
}
