package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.CALLBACK_STOP;
import static com.velkora.domino.napi.NotesFixtures.ITEM_SUMMARY;
import static com.velkora.domino.napi.NotesFixtures.TYPE_NUMBER;
import static com.velkora.domino.napi.NotesFixtures.TYPE_TEXT;
import static com.velkora.domino.napi.NotesFixtures.TYPE_TEXT_LIST;
import static com.velkora.domino.napi.NotesFixtures.nativeCopy;
import static com.velkora.domino.napi.NotesFixtures.textList;
import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.NotesFixtures.Note;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.proc.CWF_ERROR_PROC;
import com.velkora.domino.napi.proc.LSCOMPILEERRPROC;
import com.velkora.domino.napi.proc.NOTEEXTRACTCALLBACK;
import com.velkora.domino.napi.proc.NSFITEMSCANPROC;
import com.velkora.domino.napi.struct.BLOCKID;
import com.velkora.domino.napi.struct.LSCOMPILE_ERR_INFO;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The callback paths of the note and item natives with real data: each enumeration is set
 * up to call its Java callback three times, and the callback continues, stops with 413
 * (flag bits or not), stops with another code, or throws.
 */
@ExtendWith(StandinRuntime.class)
class CallbacksTest {
    private static final int OTHER = 0x4000 | 0x3E30;
    private static final short CWF_PHASE_VALIDATE = 3;
    private static final int FIELD_REQUIRED = 0x3E2A;

    @TempDir
    Path dir;

    private TestDatabase db;
    private final List<Note> notes = new ArrayList<>();

    @BeforeEach
    void createTheDatabase() {
        db = new TestDatabase();
    }

    @AfterEach
    void closeEverything() {
        notes.forEach(Note::close);
        db.close();
    }

    private long newNote() {
        Note note = Note.create(db);
        notes.add(note);
        return note.handle;
    }

    private static void setList(long hNote, String name, String... entries) {
        byte[] value = textList(entries);
        long memory = nativeCopy(value);
        try {
            DominoAPIImpl.NSFItemAppend(hNote, (short) 0, name, TYPE_TEXT_LIST, memory, value.length);
        } finally {
            C.free(memory);
        }
    }

    /** What the Java callback does on each call; counts the calls and keeps what it threw. */
    enum Behaviour { CONTINUE, STOP_413, STOP_413_FLAGGED, STOP_OTHER, THROW }

    static final class Script {
        final Behaviour behaviour;
        int calls;
        RuntimeException thrown;

        Script(Behaviour behaviour) {
            this.behaviour = behaviour;
        }

        short answer() {
            calls++;
            switch (behaviour) {
                case STOP_413: return (short) CALLBACK_STOP;
                case STOP_413_FLAGGED: return (short) (0x8000 | CALLBACK_STOP);
                case STOP_OTHER: return (short) OTHER;
                case THROW: throw thrown = new IllegalStateException("callback call " + calls);
                default: return 0;
            }
        }
    }

    /** A native call set up to reach its callback three times, driven by a script. */
    interface Enumeration {
        void run(Script script);
    }

    private Enumeration enumeration(String function) throws IOException {
        switch (function) {
            case "NSFItemScan": {
                long h = newNote();
                DominoAPIImpl.NSFItemSetText(h, "A", "1");
                DominoAPIImpl.NSFItemSetText(h, "B", "2");
                DominoAPIImpl.NSFItemSetText(h, "C", "3");
                return s -> DominoAPIImpl.NSFItemScan(h, new NSFITEMSCANPROC() {
                    @Override
                    public short callback(short itemFlags, String itemName, long valuePointer, int valueLength) {
                        return s.answer();
                    }
                });
            }
            case "NSFNoteCipherExtractWithCallback": {
                long h = newNote();
                Path file = Files.write(dir.resolve("three-chunks.bin"), new byte[2 * 16384 + 1]);
                DominoAPIImpl.NSFNoteAttachFile(h, "$FILE", file.toString(), null, (short) 0);
                BLOCKID attachment = new BLOCKID();
                DominoAPIImpl.NSFItemInfo(h, "$FILE", attachment, null, null, null);
                return s -> DominoAPIImpl.NSFNoteCipherExtractWithCallback(h, attachment, 0, 0,
                        new NOTEEXTRACTCALLBACK() {
                            @Override
                            public short callback(long data, int length) {
                                return s.answer();
                            }
                        }, 0, 0);
            }
            case "NSFNoteComputeWithForm": {
                long form = newNote();
                setList(form, "$RequiredFields", "A", "B", "C");
                long h = newNote();
                return s -> DominoAPIImpl.NSFNoteComputeWithForm(h, form, 0, new CWF_ERROR_PROC() {
                    @Override
                    public short callback(long fieldPtr, short phase, short error, long errorTextHandle,
                            short errorTextSize) {
                        return s.answer();
                    }
                });
            }
            case "NSFNoteLSCompileExt": {
                long h = newNote();
                setList(h, "$Script", "#error one", "#error two", "#error three");
                return s -> DominoAPIImpl.NSFNoteLSCompileExt(db.handle, h, 0, new LSCOMPILEERRPROC() {
                    @Override
                    public short callback(long errorInfoPtr) {
                        return s.answer();
                    }
                });
            }
            default:
                throw new IllegalArgumentException(function);
        }
    }

    /** Whether 413 from the callback ends the call quietly (enumerations) or raises (error reports). */
    static Stream<Arguments> enumerations() {
        return Stream.of(
                Arguments.of("NSFItemScan", true),
                Arguments.of("NSFNoteCipherExtractWithCallback", true),
                Arguments.of("NSFNoteComputeWithForm", false),
                Arguments.of("NSFNoteLSCompileExt", false));
    }

    static Stream<Arguments> cases() {
        return enumerations().flatMap(e -> Arrays.stream(Behaviour.values())
                .map(b -> Arguments.of(e.get()[0], e.get()[1], b)));
    }

    @ParameterizedTest(name = "{0}: callback {2}")
    @MethodSource("cases")
    void callbackOutcomes(String function, boolean quiet413, Behaviour behaviour) throws IOException {
        Enumeration call = enumeration(function);
        Script script = new Script(behaviour);
        switch (behaviour) {
            case CONTINUE:
                assertDoesNotThrow(() -> call.run(script));
                assertEquals(3, script.calls);
                return;
            case STOP_413:
            case STOP_413_FLAGGED:
                int status = behaviour == Behaviour.STOP_413 ? CALLBACK_STOP : 0x8000 | CALLBACK_STOP;
                if (quiet413) {
                    assertDoesNotThrow(() -> call.run(script));
                } else {
                    assertEquals(status, assertThrows(DominoException.class, () -> call.run(script)).getStatus());
                }
                break;
            case STOP_OTHER:
                assertEquals(OTHER, assertThrows(DominoException.class, () -> call.run(script)).getStatus());
                break;
            case THROW:
                // The callback's own exception is the cause: it reaches the caller as it is.
                IllegalStateException e = assertThrows(IllegalStateException.class, () -> call.run(script));
                assertSame(script.thrown, e);
                break;
            default:
                throw new AssertionError(behaviour);
        }
        assertEquals(1, script.calls, "the first stop ends the enumeration");
    }

    /** The scan hands over each item's flags, exact name and value in Domino memory, in note order. */
    @Test
    void scanSeesEveryItem() {
        long h = newNote();
        DominoAPIImpl.NSFItemSetTextSummary(h, "Subject", "Hello", false);
        DominoAPIImpl.NSFItemSetNumber(h, "Total", 2.5);
        setList(h, "Tags", "x", "yz");
        List<String> seen = new ArrayList<>();
        DominoAPIImpl.NSFItemScan(h, new NSFITEMSCANPROC() {
            @Override
            public short callback(short itemFlags, String itemName, long valuePointer, int valueLength) {
                seen.add(String.format("%s flags=%d type=0x%04X length=%d", itemName, itemFlags & ITEM_SUMMARY,
                        C.getWORD(valuePointer, 0), valueLength));
                if (itemName.equals("Total")) {
                    assertEquals(2.5, C.getNUMBER(valuePointer, 2));
                }
                return 0;
            }
        });
        assertEquals(List.of(
                String.format("Subject flags=0 type=0x%04X length=%d", TYPE_TEXT, 2 + 5),
                String.format("Total flags=%d type=0x%04X length=%d", ITEM_SUMMARY, TYPE_NUMBER, 2 + 8),
                String.format("Tags flags=0 type=0x%04X length=%d", TYPE_TEXT_LIST, 2 + textList("x", "yz").length)),
                seen);
    }

    /**
     * One call per required field the note lacks: its name, the phase, the error and the
     * error text in a memory handle (bit 31 set, zero-extended) that is readable during the call.
     */
    @Test
    void computeWithFormReportsEachMissingField() {
        long form = newNote();
        setList(form, "$RequiredFields", "Subject", "Owner", "Due");
        long h = newNote();
        DominoAPIImpl.NSFItemSetText(h, "Owner", "ops");
        List<String> reports = new ArrayList<>();
        DominoAPIImpl.NSFNoteComputeWithForm(h, form, 0, new CWF_ERROR_PROC() {
            @Override
            public short callback(long fieldPtr, short phase, short error, long errorTextHandle, short errorTextSize) {
                assertTrue(errorTextHandle > 0 && (errorTextHandle & 0x80000000L) != 0, Long.toHexString(errorTextHandle));
                long text = DominoAPIImpl.OSLockObject(errorTextHandle);
                try {
                    reports.add(C.getLMBCSString(fieldPtr, 0) + " " + phase + " " + (error & 0xFFFF) + " "
                            + C.getLMBCSString(text, 0, errorTextSize));
                } finally {
                    DominoAPIImpl.OSUnlockObject(errorTextHandle);
                }
                return 0;
            }
        });
        assertEquals(List.of(
                "Subject " + CWF_PHASE_VALIDATE + " " + FIELD_REQUIRED + " Field Subject is required",
                "Due " + CWF_PHASE_VALIDATE + " " + FIELD_REQUIRED + " Field Due is required"), reports);
    }

    /** One call per error line, with its line number, message and file read through the structure. */
    @Test
    void compileReportsEachErrorLine() {
        long h = newNote();
        setList(h, "$Script", "Sub Initialize", "  x = #error Undeclared x", "End Sub", "#error");
        List<String> reports = new ArrayList<>();
        DominoAPIImpl.NSFNoteLSCompileExt(db.handle, h, 0, new LSCOMPILEERRPROC() {
            @Override
            public short callback(long errorInfoPtr) {
                LSCOMPILE_ERR_INFO info = new LSCOMPILE_ERR_INFO(errorInfoPtr);
                reports.add(info.getVersion() + " " + info.getLine() + " " + info.getErrText() + " " + info.getErrFile());
                return 0;
            }
        });
        assertEquals(List.of("1 2 Undeclared x $Script", "1 4 Syntax error $Script"), reports);
    }
}
