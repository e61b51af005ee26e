package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.C;
import com.velkora.standin.Standin;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.ValueSource;

/** The add-in, console, status-line, event-log and server-list natives. */
@ExtendWith(StandinRuntime.class)
class AddInTest {
    @ParameterizedTest
    @CsvSource({"0, 0", "1, 1", "2147483647, 2147483647", "-1, -1", "-2147483648, -2147483648"})
    void logEventTextSignExtendsTheModule(int module, long recorded) {
        Standin.record(true);
        DominoAPIImpl.LogEventText("module test", module, (short) 0);
        assertEquals(String.valueOf(recorded), Standin.lastArgs("LogEventText").get("module"));
    }

    @Test
    void logEventTextWritesTheLineAndRaisesOnItsStatus() {
        DominoAPIImpl.LogEventText("Grüße: disk full", 0, (short) 1123);
        assertArrayEquals(new String[] {"Grüße: disk full: The message queue is full (status 1123)"}, Standin.log());
        Standin.record(true);
        DominoAPIImpl.LogEventText("code with flags", 0, (short) 0xC000);
        assertEquals("49152", Standin.lastArgs("LogEventText").get("additionalError"), "all 16 bits");

        Standin.fail("LogEventText", 1, 0x8000 | 0x3E20);
        DominoException e = assertThrows(DominoException.class, () -> DominoAPIImpl.LogEventText("x", 0, (short) 0));
        assertEquals(0x8000 | 0x3E20, e.getStatus());
    }

    @Test
    void consoleLinesNeverRaise() {
        DominoAPIImpl.AddInLogMessageText("Watcher started", (short) 0);
        DominoAPIImpl.AddInLogErrorText("Watcher stopped", (short) 1126);
        DominoAPIImpl.AddInLogMessageText(null, (short) 0);
        assertArrayEquals(new String[] {"Watcher started",
            "Error: Watcher stopped: The message queue has been closed (status 1126)", ""}, Standin.log());
        Standin.fail("AddInLogMessageText", 1, 0x3E20);
        Standin.fail("AddInLogErrorText", 1, 0x3E20);
        Standin.fail("AddInSetStatusText", 1, 0x3E20);
        DominoAPIImpl.AddInLogMessageText("refused", (short) 0);
        DominoAPIImpl.AddInLogErrorText("refused", (short) 0);
        DominoAPIImpl.AddInSetStatusText("refused");
        assertEquals(3, Standin.log().length, "refused calls write nothing and raise nothing");
    }

    /** Java text reaches the log as text, never as the server's printf format. */
    @ParameterizedTest
    @ValueSource(strings = {"%s%s%s%s", "%n%n", "100%% done", "%x %p %d", "plain % sign"})
    void textIsLoggedAsItStandsNotAsAFormat(String text) {
        DominoAPIImpl.AddInLogMessageText(text, (short) 0);
        DominoAPIImpl.AddInLogErrorText(text, (short) 0);
        DominoAPIImpl.LogEventText(text, 0, (short) 0);
        assertArrayEquals(new String[] {text, "Error: " + text, text}, Standin.log());
    }

    @Test
    void statusLinesCrossAsZeroExtendedHandles() {
        Standin.record(true);
        long line = DominoAPIImpl.AddInCreateStatusLine("Velkora");
        assertTrue(line > 0x7FFF_FFFFL && line <= 0xFFFF_FFFFL, "zero-extended, bit 31 set: " + line);
        assertArrayEquals(new String[] {"statusline=1"}, Standin.openHandles());
        DominoAPIImpl.AddInSetStatusLine(line | 0x5A5A_5A5A_0000_0000L, "Idle");
        assertEquals(String.format("0x%08X", line), Standin.lastArgs("AddInSetStatusLine").get("statusLine"));
        assertEquals("Idle", Standin.lastArgs("AddInSetStatusLine").get("text"));
        DominoAPIImpl.AddInDeleteStatusLine(line);
        assertArrayEquals(new String[0], Standin.openHandles());

        Standin.fail("AddInCreateStatusLine", 1, 0x3E20);
        assertEquals(0, DominoAPIImpl.AddInCreateStatusLine("Velkora"), "none given: 0, no exception");
        DominoAPIImpl.AddInSetStatusText("Running");
        assertEquals("Running", Standin.lastArgs("AddInSetStatusText").get("text"));
    }

    @Test
    void addInTestsPassDominosAnswerThrough() {
        try {
            assertFalse(DominoAPIImpl.AddInShouldTerminate());
            assertFalse(DominoAPIImpl.AddInIdle());
            assertFalse(DominoAPIImpl.AddInIdleDelay(1));
            Standin.setShouldTerminate(true);
            assertTrue(DominoAPIImpl.AddInShouldTerminate());
            assertTrue(DominoAPIImpl.AddInIdle());
            assertTrue(DominoAPIImpl.AddInIdleDelay(60_000));
        } finally {
            Standin.setShouldTerminate(false);
        }
        assertTrue(DominoAPIImpl.AddInSecondsHaveElapsed(0));
        Standin.record(true);
        assertFalse(DominoAPIImpl.AddInSecondsHaveElapsed(-1), "a count of 2^32 - 1 seconds, passed unsigned, has not run out");
        assertEquals(String.valueOf(0xFFFF_FFFFL), Standin.lastArgs("AddInSecondsHaveElapsed").get("seconds"));
        assertFalse(DominoAPIImpl.AddInDayHasElapsed());
    }

    /** Reads a text list in Domino memory: a WORD count, the WORD lengths, then the names. */
    static List<String> textList(long handle) {
        long p = DominoAPIImpl.OSLockObject(handle);
        try {
            int count = C.getWORD(p, 0) & 0xFFFF;
            List<String> names = new ArrayList<>();
            int offset = 2 + 2 * count;
            for (int i = 0; i < count; i++) {
                int length = C.getWORD(p, 2 + 2 * i) & 0xFFFF;
                names.add(C.getLMBCSString(p, offset, length));
                offset += length;
            }
            return names;
        } finally {
            DominoAPIImpl.OSUnlockObject(handle);
        }
    }

    @Test
    void serverListIsATextListTheCallerFrees() {
        Standin.record(true);
        for (String port : new String[] {null, ""}) {
            long list = DominoAPIImpl.NSGetServerList(port);
            assertTrue(list > 0x7FFF_FFFFL && list <= 0xFFFF_FFFFL, "zero-extended: " + list);
            assertNull(Standin.lastArgs("NSGetServerList").get("portName"), "null or empty: a null pointer");
            assertEquals(List.of("Standin/Velkora"), textList(list));
            assertTrue(DominoAPIImpl.OSMemFree(list));
        }
        Standin.fail("NSGetServerList", 1, 0x3E20);
        DominoException e = assertThrows(DominoException.class, () -> DominoAPIImpl.NSGetServerList("TCPIP"));
        assertEquals(0x3E20, e.getStatus());
        assertEquals("TCPIP", Standin.lastArgs("NSGetServerList").get("portName"));
    }
}
