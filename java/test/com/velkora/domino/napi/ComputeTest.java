package com.velkora.domino.napi;

import static com.velkora.domino.napi.FormulaFixtures.FORMULA_TYPE;
import static com.velkora.domino.napi.FormulaFixtures.INVALID_HANDLE;
import static com.velkora.domino.napi.FormulaFixtures.TYPE_TEXT_LIST;
import static com.velkora.domino.napi.FormulaFixtures.compile;
import static com.velkora.domino.napi.FormulaFixtures.value;
import static com.velkora.domino.napi.NotesFixtures.nativeCopy;
import static com.velkora.domino.napi.NotesFixtures.textList;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.NotesFixtures.Note;
import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.standin.Standin;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Evaluating compiled formulas against a note with an item of each type. */
@ExtendWith(StandinRuntime.class)
class ComputeTest {
    /** 2025-11-20 01:00:00.00 GMT: Julian day 2461000, one hour in hundredths. */
    private static final TIMEDATE WHEN = new TIMEDATE(360000, 2461000);

    private TestDatabase db;
    private Note note;

    @BeforeEach
    void createTheNote() {
        db = new TestDatabase();
        note = Note.create(db);
        DominoAPIImpl.NSFItemSetText(note.handle, "Subject", "Hello");
        DominoAPIImpl.NSFItemSetNumber(note.handle, "Count", 3);
        DominoAPIImpl.NSFItemSetTime(note.handle, "When", WHEN);
        byte[] tags = textList("red", "green");
        long value = nativeCopy(tags);
        DominoAPIImpl.NSFItemAppend(note.handle, (short) 0, "Tags", TYPE_TEXT_LIST, value, tags.length);
        C.free(value);
    }

    @AfterEach
    void closeEverything() {
        note.close();
        db.close();
    }

    /** One evaluation: its value, length and the three flags. */
    static final class Result {
        Object value;
        int length;
        final BaseIntRef resultLength = new BaseIntRef(-7);
        final BaseIntRef matches = new BaseIntRef(-7);
        final BaseIntRef delete = new BaseIntRef(-7);
        final BaseIntRef modified = new BaseIntRef(-7);
    }

    /** Compiles, starts, evaluates against the note, stops and frees, as a caller would. */
    private Result evaluate(String text) {
        Result r = new Result();
        long formula = compile(text);
        long address = DominoAPIImpl.OSLockObject(formula);
        long hCompute = DominoAPIImpl.NSFComputeStart((short) 0, address);
        try {
            long hResult = DominoAPIImpl.NSFComputeEvaluate(hCompute, note.handle, r.resultLength, r.matches,
                    r.delete, r.modified);
            r.length = r.resultLength.get();
            r.value = value(hResult, r.length, true);
        } finally {
            DominoAPIImpl.NSFComputeStop(hCompute);
            DominoAPIImpl.OSUnlockObject(formula);
            DominoAPIImpl.OSMemFree(formula);
        }
        return r;
    }

    /** The formula, its value, and whether the note matches, should be deleted, was modified. */
    static Stream<Arguments> formulas() {
        return Stream.of(
                Arguments.of("Subject", "Hello", false, false, false),
                Arguments.of("@UpperCase(Subject) + \"!\"", "HELLO!", false, false, false),
                Arguments.of("Tags", List.of("red", "green"), false, false, false),
                Arguments.of("Tags + \"-\" + @Text(Count)", List.of("red-3", "green-3"), false, false, false),
                Arguments.of("Count * 2", 6.0, true, false, false),
                Arguments.of("@Elements(Tags)", 2.0, true, false, false),
                Arguments.of("When", WHEN.toLong(), false, false, false),
                Arguments.of("@Text(When)", "2025-11-20 01:00:00.00", false, false, false),
                Arguments.of("SELECT Tags = \"green\" & Count = 3", 1.0, true, false, false),
                Arguments.of("SELECT Tags = \"blue\"", 0.0, false, false, false),
                Arguments.of("SELECT @IsAvailable(When); @DeleteDocument", 1.0, true, true, false),
                Arguments.of("FIELD Total := Count + 1; SELECT @False", 0.0, false, false, true));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("formulas")
    void evaluatesAgainstTheNote(String text, Object value, boolean matches, boolean delete, boolean modified) {
        Result r = evaluate(text);
        assertEquals(value, r.value);
        assertEquals(matches ? 1 : 0, r.matches.get());
        assertEquals(delete ? 1 : 0, r.delete.get());
        assertEquals(modified ? 1 : 0, r.modified.get());
        assertTrue(r.length >= 2, "a value starts with its type word");
    }

    @Test
    void fieldAssignmentsWriteIntoTheOpenNote() {
        Result r = evaluate("FIELD Subject := Subject + \" again\"; FIELD Total := Count + 1; @All");
        assertEquals(1, r.modified.get());
        assertEquals("Hello again", DominoAPIImpl.NSFItemGetText(note.handle, "Subject", (short) 100));
        assertEquals("4", DominoAPIImpl.NSFItemGetText(note.handle, "Total", (short) 100));
    }

    /** All 64 bits of a compute handle matter: its low 32 bits alone name nothing. */
    @Test
    void computeHandlesCrossWhole() {
        long formula = compile("@All");
        long address = DominoAPIImpl.OSLockObject(formula);
        try {
            long hCompute = DominoAPIImpl.NSFComputeStart((short) 0, address);
            assertNotEquals(0, hCompute >>> 32, "bits above 32");
            assertEquals(1, Standin.openHandleCounts().get("compute"));
            long cut = hCompute & 0xFFFF_FFFFL;
            assertEquals(INVALID_HANDLE, assertThrows(DominoException.class,
                    () -> DominoAPIImpl.NSFComputeEvaluate(cut, 0, null, null, null, null)).getStatus());
            long hResult = DominoAPIImpl.NSFComputeEvaluate(hCompute, 0, null, null, null, null);
            assertEquals(1.0, value(hResult, 10, true));
            assertTrue(DominoAPIImpl.NSFComputeStop(hCompute));
            assertNull(Standin.openHandleCounts().get("compute"));
            assertEquals(INVALID_HANDLE, assertThrows(DominoException.class,
                    () -> DominoAPIImpl.NSFComputeStop(hCompute)).getStatus());
        } finally {
            DominoAPIImpl.OSUnlockObject(formula);
            DominoAPIImpl.OSMemFree(formula);
        }
    }

    /** A formula that fails on the note raises, gives no result and writes 0 into every reference. */
    @Test
    void anEvaluationErrorRaises() {
        long formula = compile("FIELD Subject := \"lost\"; Subject * 2");
        long address = DominoAPIImpl.OSLockObject(formula);
        long hCompute = DominoAPIImpl.NSFComputeStart((short) 0, address);
        try {
            Result r = new Result();
            DominoException e = assertThrows(DominoException.class, () -> DominoAPIImpl.NSFComputeEvaluate(hCompute,
                    note.handle, r.resultLength, r.matches, r.delete, r.modified));
            assertEquals(FORMULA_TYPE, e.getStatus());
            for (BaseIntRef ref : new BaseIntRef[] {r.resultLength, r.matches, r.delete, r.modified}) {
                assertEquals(0, ref.get());
            }
            assertEquals("Hello", DominoAPIImpl.NSFItemGetText(note.handle, "Subject", (short) 100));
        } finally {
            DominoAPIImpl.NSFComputeStop(hCompute);
            DominoAPIImpl.OSUnlockObject(formula);
            DominoAPIImpl.OSMemFree(formula);
        }
    }
}
