package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.List;
import java.util.function.Consumer;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.ValueSource;

@ExtendWith(StandinRuntime.class)
class StatusTest {
    private static final int ITEM_NOT_FOUND = 546;

    private final List<String> console = new ArrayList<>();
    private Consumer<String> previousConsole;

    @BeforeEach
    void captureConsole() {
        previousConsole = JNIUtils.getConsole();
        JNIUtils.setConsole(console::add);
    }

    @AfterEach
    void restoreConsole() {
        JNIUtils.setConsole(previousConsole);
    }

    private static DominoException raise(int status) {
        return assertThrows(DominoException.class, () -> RuntimeProbe.checkStatus(status));
    }

    @Test
    void successRaisesNothing() {
        assertTrue(RuntimeProbe.checkStatus(0));
        assertTrue(RuntimeProbe.checkStatusQuiet(0, ITEM_NOT_FOUND));
        assertTrue(RuntimeProbe.checkFormulaStatus(0, 1, 2, 3, 4, 5));
        assertTrue(RuntimeProbe.checkNLSStatus(0));
    }

    /** The full STATUS reaches Java, flag bits included; its text is the masked code's. */
    @ParameterizedTest
    @ValueSource(ints = {0x0000, 0x4000, 0x8000, 0xC000})
    void flagBitsReachJavaButNotTheText(int flags) {
        String plainText = raise(ITEM_NOT_FOUND).getMessage();
        DominoException e = raise(flags | ITEM_NOT_FOUND);
        assertEquals(flags | ITEM_NOT_FOUND, e.getStatus());
        assertEquals(ITEM_NOT_FOUND, e.getCode());
        assertEquals(plainText, e.getMessage());
        assertFalse(plainText.isEmpty());
    }

    @Test
    void differentCodesHaveDifferentTexts() {
        assertNotEquals(raise(ITEM_NOT_FOUND).getMessage(), raise(ITEM_NOT_FOUND + 1).getMessage());
    }

    /** The quiet factory (no stack trace) is chosen on the masked code only. */
    @ParameterizedTest
    @CsvSource({"546, 546, true", "16930, 546, true", "49698, 546, true", "547, 546, false",
            "546, 547, false"})
    void quietFactoryOnTheMaskedCode(int status, int quietCode, boolean quiet) {
        DominoException e = assertThrows(DominoException.class,
                () -> RuntimeProbe.checkStatusQuiet(status, quietCode));
        assertEquals(status, e.getStatus());
        assertEquals(quiet, e.getStackTrace().length == 0);
        assertEquals(raise(status & 0x3FFF).getMessage(), e.getMessage());
    }

    @Test
    void aPendingExceptionIsReplaced() {
        DominoException e = assertThrows(DominoException.class,
                () -> RuntimeProbe.checkStatusWithPending(ITEM_NOT_FOUND));
        assertEquals(ITEM_NOT_FOUND, e.getStatus());
    }

    @Test
    void formulaErrorsCarryTheCompilerPosition() {
        FormulaException e = assertThrows(FormulaException.class,
                () -> RuntimeProbe.checkFormulaStatus(0x8000 | 1000, 1001, 2, 3, 40, 0xFFFF));
        assertEquals(0x8000 | 1000, e.getStatus());
        assertEquals(raise(1000).getMessage() + ": " + e.getCompileErrorText() + " (line 2, column 3, "
                + "offset 40, length 65535)", e.getMessage());
        assertEquals(1001, e.getCompileError());
        assertEquals(raise(1001).getMessage(), e.getCompileErrorText());
        assertEquals(2, e.getLine());
        assertEquals(3, e.getColumn());
        assertEquals(40, e.getOffset());
        assertEquals(65535, e.getLength());
    }

    @Test
    void formulaErrorWithoutCompileErrorCodeStillHasItsText() {
        FormulaException e = assertThrows(FormulaException.class,
                () -> RuntimeProbe.checkFormulaStatus(1000, 0, 0, 0, 0, 0));
        assertEquals(0, e.getCompileError());
        assertTrue(e.getCompileErrorText() != null);
    }

    @ParameterizedTest
    @CsvSource({"4096, NLS_CHARSSTRIPPED", "4103, NLS_TABLENOTFOUND", "4104, Unknown",
            "40960, NLS_BUFFERTOOSMALL", "40967, NLS_TABLEHEADERINVALID", "40968, Unknown",
            "43949, NLS_BADPARM", "65535, Unknown"})
    void nlsErrorsNameTheCodeOnTheConsole(int code, String name) {
        DominoException e = assertThrows(DominoException.class, () -> RuntimeProbe.checkNLSStatus(code));
        assertEquals(code, e.getStatus());
        assertEquals("NLS Error", e.getMessage());
        assertEquals(List.of("NLS Error: " + name), console);
    }

    @Test
    void consoleLinesGoThroughJNIUtils() {
        RuntimeProbe.printMessage("Hello {0}!", "world");
        RuntimeProbe.printMessage("Hello {0}!", null);
        RuntimeProbe.printMessage("{0}", "Grüße");  // modified UTF-8 passes through
        assertEquals(List.of("Hello world!", "Hello {0}!", "Grüße"), console);
    }

    @Test
    void aThreadWithoutJNIEnvPrintsNothing() {
        assertTrue(RuntimeProbe.printFromUnattachedThread());
        assertEquals(List.of(), console);
    }
}
