package com.velkora.domino.napi;

import static com.velkora.domino.napi.FormulaFixtures.ARGUMENT_COUNT;
import static com.velkora.domino.napi.FormulaFixtures.BAD_CHARACTER;
import static com.velkora.domino.napi.FormulaFixtures.EMPTY;
import static com.velkora.domino.napi.FormulaFixtures.FORMULA_COMPILE;
import static com.velkora.domino.napi.FormulaFixtures.INCOMPLETE;
import static com.velkora.domino.napi.FormulaFixtures.NAME_EXPECTED;
import static com.velkora.domino.napi.FormulaFixtures.SYNTAX;
import static com.velkora.domino.napi.FormulaFixtures.UNKNOWN_FUNCTION;
import static com.velkora.domino.napi.FormulaFixtures.UNTERMINATED;
import static com.velkora.domino.napi.FormulaFixtures.compile;
import static com.velkora.domino.napi.FormulaFixtures.decompile;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.standin.Standin;
import java.util.Map;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

/** Compiling formulas, their errors, and reading compiled formulas back. */
@ExtendWith(StandinRuntime.class)
class FormulaTest {
    /** The formula, then the compile error with its line, column, offset and length. */
    static Stream<Arguments> compileErrors() {
        return Stream.of(
                Arguments.of("", EMPTY, 1, 1, 0, 0),
                Arguments.of("SELECT Form = \"Memo", UNTERMINATED, 1, 15, 14, 5),
                Arguments.of("x := 1;\nSELECT @Nope(x)", UNKNOWN_FUNCTION, 2, 8, 15, 5),
                Arguments.of("SELECT Count >", INCOMPLETE, 1, 15, 14, 0),
                Arguments.of("1 2", SYNTAX, 1, 3, 2, 1),
                Arguments.of("a := 1;\r\n  b := #", BAD_CHARACTER, 2, 8, 16, 1),
                Arguments.of("@If(1; 2)", ARGUMENT_COUNT, 1, 1, 0, 3),
                Arguments.of("FIELD 2 := 1", NAME_EXPECTED, 1, 7, 6, 1));
    }

    /** The exception and the six reference objects tell the same story. */
    @ParameterizedTest(name = "{index}: {0}")
    @MethodSource("compileErrors")
    void compileErrorsReachTheExceptionAndTheReferences(String text, int error, int line, int column, int offset,
            int length) {
        BaseIntRef[] refs = new BaseIntRef[6];
        for (int i = 0; i < refs.length; i++) {
            refs[i] = new BaseIntRef(-7);
        }
        FormulaException e = assertThrows(FormulaException.class, () -> DominoAPIImpl.NSFFormulaCompile("f", text,
                refs[0], refs[1], refs[2], refs[3], refs[4], refs[5]));
        assertEquals(FORMULA_COMPILE, e.getStatus());
        assertEquals(error, e.getCompileError());
        assertEquals(line, e.getLine());
        assertEquals(column, e.getColumn());
        assertEquals(offset, e.getOffset());
        assertEquals(length, e.getLength());
        assertEquals(0, refs[0].get(), "no formula, no length");
        assertEquals(error, refs[1].get());
        assertEquals(line, refs[2].get());
        assertEquals(column, refs[3].get());
        assertEquals(offset, refs[4].get());
        assertEquals(length, refs[5].get());
        assertTrue(e.getMessage().contains("The formula does not compile"), e.getMessage());
    }

    @Test
    void compileErrorTextsAreTheCompilersOwn() {
        FormulaException e = assertThrows(FormulaException.class, () -> compile("@Nope"));
        assertEquals("Unknown @function", e.getCompileErrorText());
        assertEquals(UNKNOWN_FUNCTION, e.getCompileError());
    }

    /** Offsets and columns count LMBCS bytes: here the error's offset is the text's byte length minus 4. */
    @Test
    void errorPlacesCountLmbcsBytes() {
        String text = "x := \"Größe€日本\"; @Bad";
        Standin.record(true);
        FormulaException e = assertThrows(FormulaException.class, () -> compile(text));
        int bytes = Integer.parseInt(Standin.lastArgs("NSFFormulaCompile").get("formulaTextLength"));
        assertNotEquals(text.length(), bytes);
        assertEquals(bytes - 4, e.getOffset());
        assertEquals(bytes - 3, e.getColumn());
        assertEquals(4, e.getLength());
    }

    /** Text in, the same text out: line breaks, escapes, characters beyond ASCII. */
    @ParameterizedTest
    @ValueSource(strings = {
            "SELECT Form = \"Memo\" & @Contains(Subject; \"urgent\")",
            "x := @UpperCase(Subject);\r\nFIELD Title := x + \" (\" + @Text(Count) + \")\";\n@All",
            "\"quote \\\" and backslash \\\\\"",
            "Größe := \"日本\"; SELECT Größe != \"\"",
            "  SELECT @True ;; "})
    void decompileGivesTheTextBack(String text) {
        BaseIntRef length = new BaseIntRef();
        long h = DominoAPIImpl.NSFFormulaCompile(null, text, length, null, null, null, null, null);
        try {
            assertEquals(text, decompile(h, false));
            assertEquals(text.contains("SELECT") ? text : "SELECT " + text, decompile(h, true));
            assertEquals(length.get() & 0xFFFF, DominoAPIImpl.NSFFormulaGetSize(h) & 0xFFFF);
        } finally {
            DominoAPIImpl.OSMemFree(h);
        }
    }

    @Test
    void aSelectionFormulaGetsItsSelect() {
        long h = compile("Form = \"Memo\"");
        try {
            assertEquals("SELECT Form = \"Memo\"", decompile(h, true));
            assertEquals("Form = \"Memo\"", decompile(h, false));
        } finally {
            DominoAPIImpl.OSMemFree(h);
        }
    }

    /** The text handle is freed on every path; a text Domino will not lock is an exception and null. */
    @Test
    void aDecompiledTextThatCannotBeLockedAnswersNull() {
        long h = compile("@All");
        long address = DominoAPIImpl.OSLockObject(h);
        try {
            Map<String, Integer> before = Standin.openHandleCounts();
            Standin.record(true);
            Standin.fail("OSLockObject", 1, 1);
            assertThrows(IllegalStateException.class, () -> DominoAPIImpl.NSFFormulaDecompile(address, false));
            assertEquals(1, Standin.callCount("OSMemFree"), "the text handle is freed");
            assertEquals(0, Standin.callCount("OSUnlockObject"), "nothing was locked");
            assertEquals(before, Standin.openHandleCounts());

            Standin.fail("NSFFormulaDecompile", 1, 0x8000 | 1000);
            assertEquals(0x8000 | 1000, assertThrows(DominoException.class,
                    () -> DominoAPIImpl.NSFFormulaDecompile(address, false)).getStatus());
            assertEquals(before, Standin.openHandleCounts());
        } finally {
            DominoAPIImpl.OSUnlockObject(h);
            DominoAPIImpl.OSMemFree(h);
        }
    }

    /** Merging runs the source's statements after the destination's; the size follows the object. */
    @Test
    void mergeSummaryNamesAndSize() {
        long a = DominoAPIImpl.NSFFormulaCompile("Main", "x := 1", null, null, null, null, null, null);
        long b = compile("SELECT x = 1");
        try {
            int size = DominoAPIImpl.NSFFormulaGetSize(a) & 0xFFFF;
            assertEquals(16 + "x := 1".length() + "Main".length(), size, "header, source, name");
            DominoAPIImpl.NSFFormulaSummaryItem(a, "Subject");
            assertEquals(size + 2 + "Subject".length(), DominoAPIImpl.NSFFormulaGetSize(a) & 0xFFFF);
            assertTrue(DominoAPIImpl.NSFFormulaMerge(b, a));
            assertEquals("x := 1; SELECT x = 1", decompile(a, false));
            assertEquals("SELECT x = 1", decompile(b, false), "the source is unchanged");
            assertEquals(size + 2 + "Subject".length() + "; SELECT x = 1".length(),
                    DominoAPIImpl.NSFFormulaGetSize(a) & 0xFFFF);
        } finally {
            DominoAPIImpl.OSMemFree(a);
            DominoAPIImpl.OSMemFree(b);
        }
    }

    @Test
    void formulaFunctionsRefuseWhatIsNoFormula() {
        long memory = DominoAPIImpl.OSMemAlloc((short) 0, 32);
        try {
            assertEquals(0x3E70, assertThrows(DominoException.class,
                    () -> DominoAPIImpl.NSFFormulaGetSize(memory)).getStatus());
            assertEquals(0x3E70, assertThrows(DominoException.class,
                    () -> DominoAPIImpl.NSFFormulaMerge(memory, memory)).getStatus());
        } finally {
            DominoAPIImpl.OSMemFree(memory);
        }
    }

    /** A null name is none; an empty one is a name of no bytes behind a valid pointer. Both compile. */
    @Test
    void nullAndEmptyNames() {
        Standin.record(true);
        for (String name : new String[] {null, ""}) {
            long h = DominoAPIImpl.NSFFormulaCompile(name, "1", null, null, null, null, null, null);
            assertNotEquals(0, h);
            Map<String, String> args = Standin.lastArgs("NSFFormulaCompile");
            assertEquals(name, args.get("formulaName"));
            assertEquals("0", args.get("formulaNameLength"));
            DominoAPIImpl.OSMemFree(h);
        }
    }

    /** A U+0000 inside a name neither cuts it nor lets Domino read past the copy. */
    @Test
    void aNameWithANulReachesDominoWhole() {
        Standin.record(true);
        long h = DominoAPIImpl.NSFFormulaCompile("ab\u0000cd", "1", null, null, null, null, null, null);
        assertNotEquals(0, h);
        DominoAPIImpl.OSMemFree(h);
        Map<String, String> args = Standin.lastArgs("NSFFormulaCompile");
        assertEquals("5", args.get("formulaNameLength"));
        assertTrue(args.get("formulaName").startsWith("ab") && args.get("formulaName").endsWith("cd"),
                args.get("formulaName"));
    }
}
