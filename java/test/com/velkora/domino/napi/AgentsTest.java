package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.DB;
import static com.velkora.domino.napi.NotesFixtures.FAILURE;
import static com.velkora.domino.napi.NotesFixtures.HIGH;
import static com.velkora.domino.napi.NotesFixtures.NOTE;
import static com.velkora.domino.napi.NotesFixtures.NOTE_FIELD_CLASS;
import static com.velkora.domino.napi.NotesFixtures.assertRecorded;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.NotesFixtures.Note;
import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.standin.Standin;
import java.util.ArrayDeque;
import java.util.Arrays;
import java.util.Deque;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Agents run for real by the stand-in: a script in its command language prints to memory
 * or to the log, sets items on the document context, prints the selection, runs into its
 * time limit or fails; disabled and deleted agents; pointer-sized handles crossing whole;
 * the output buffer's life; and what each native hands the server.
 */
@ExtendWith(StandinRuntime.class)
class AgentsTest {
    private static final short NOTE_CLASS_FILTER = 0x0200;
    private static final short NOTE_CLASS_DOCUMENT = 0x0001;
    private static final short REDIR_NONE = 0;
    private static final short REDIR_LOG = 1;
    private static final short REDIR_MEMORY = 2;

    private static final int INVALID_HANDLE = 0x3E04;
    private static final int NOTE_DELETED = 549;
    private static final int AGENT_DISABLED = 0x3EC1;
    private static final int AGENT_SCRIPT = 0x3EC2;
    private static final int AGENT_TIMEOUT = 0x3EC3;
    private static final int AGENT_NO_DOCUMENT = 0x3EC4;

    /** Handles that need all 64 bits, the first one negative as a Java long. */
    private static final long AGENT = 0xFEDCBA9880000001L;
    private static final long CONTEXT = 0x00007A6E80000002L;

    private TestDatabase db;
    private final Deque<Runnable> cleanup = new ArrayDeque<>();

    @BeforeEach
    void createTheDatabase() {
        db = new TestDatabase();
    }

    @AfterEach
    void releaseEverything() {
        while (!cleanup.isEmpty()) {
            cleanup.pop().run();
        }
        db.close();
    }

    private static void setClass(long hNote, short noteClass) {
        long word = C.malloc(2);
        try {
            C.setWORD(word, 0, noteClass);
            DominoAPIImpl.NSFNoteSetInfo(hNote, NOTE_FIELD_CLASS, word);
        } finally {
            C.free(word);
        }
    }

    private int saveAgent(String script, String enabled) {
        try (Note note = Note.create(db)) {
            setClass(note.handle, NOTE_CLASS_FILTER);
            DominoAPIImpl.NSFItemSetText(note.handle, "$Title", "Nightly");
            DominoAPIImpl.NSFItemSetText(note.handle, "$AgentScript", script);
            if (enabled != null) {
                DominoAPIImpl.NSFItemSetText(note.handle, "$AgentEnabled", enabled);
            }
            return note.update();
        }
    }

    private long open(int noteId) {
        long agent = DominoAPIImpl.AgentOpen(db.handle, noteId);
        cleanup.push(() -> DominoAPIImpl.AgentClose(agent));
        return agent;
    }

    private long context(long agent, short redirect) {
        long context = DominoAPIImpl.AgentCreateRunContext(agent, 0, 0);
        cleanup.push(() -> DominoAPIImpl.AgentDestroyRunContext(context));
        assertTrue(DominoAPIImpl.AgentRedirectStdout(context, redirect));
        return context;
    }

    private long openNote() {
        Note note = Note.create(db);
        cleanup.push(note::close);
        return note.handle;
    }

    /** The context's output as text; null when it has none (handle and size both 0). */
    private static String output(long context) {
        BaseIntRef size = new BaseIntRef(-7);
        long h = DominoAPIImpl.AgentQueryStdoutBuffer(context, size);
        if (h == 0) {
            assertEquals(0, size.get(), "no buffer, no size");
            return null;
        }
        long address = DominoAPIImpl.OSLockObject(h);
        try {
            return C.getLMBCSString(address, 0, size.get());
        } finally {
            DominoAPIImpl.OSUnlockObject(h);
        }
    }

    private static void assertStatus(int status, Runnable call) {
        assertEquals(status, assertThrows(DominoException.class, call::run).getStatus());
    }

    // ---- Running ----

    static Stream<Arguments> scripts() {
        return Stream.of(
                Arguments.of("non-ASCII text to memory", "print Grüße\nprint € 5", REDIR_MEMORY, 0,
                        "Grüße\n€ 5\n", new String[0]),
                Arguments.of("to the log", "print one\n# skipped\nprint two", REDIR_LOG, 0, null,
                        new String[] {"Agent Nightly: one", "Agent Nightly: two"}),
                Arguments.of("to nothing", "print one", REDIR_NONE, 0, null, new String[0]),
                Arguments.of("fail keeps what came before", "print before\nfail 0x4E21\nprint after",
                        REDIR_MEMORY, 0x4E21, "before\n", new String[0]),
                Arguments.of("a bad line runs nothing", "print a\nshout b", REDIR_MEMORY, AGENT_SCRIPT, null,
                        new String[0]),
                Arguments.of("set without a document", "print a\nset Status done", REDIR_LOG, AGENT_NO_DOCUMENT,
                        null, new String[] {"Agent Nightly: a"}));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("scripts")
    void runsTheScript(String name, String script, short redirect, int status, String memory, String[] log) {
        long agent = open(saveAgent(script, null));
        long context = context(agent, redirect);
        if (status == 0) {
            assertTrue(DominoAPIImpl.AgentRun(agent, context, 0, 0));
        } else {
            assertStatus(status, () -> DominoAPIImpl.AgentRun(agent, context, 0, 0));
        }
        assertEquals(memory, output(context));
        assertArrayEquals(log, Standin.log());
    }

    /** An agent or run context Domino produced together with an error is given back. */
    @Test
    void handlesProducedWithAnErrorAreGivenBack() {
        int id = saveAgent("print a", null);
        Standin.record(true);
        Standin.fail("AgentOpen.after", 1, FAILURE);
        assertStatus(FAILURE, () -> DominoAPIImpl.AgentOpen(db.handle, id));
        assertEquals(1, Standin.callCount("AgentClose"));
        long agent = open(id);
        Standin.fail("AgentCreateRunContext.after", 1, FAILURE);
        assertStatus(FAILURE, () -> DominoAPIImpl.AgentCreateRunContext(agent, 0, 0));
        assertEquals(1, Standin.callCount("AgentDestroyRunContext"));
        assertEquals(Integer.valueOf(1), Standin.openHandleCounts().get("agent"));
        assertNull(Standin.openHandleCounts().get("agentcontext"));
    }

    @Test
    void setWritesToTheDocumentContext() {
        long agent = open(saveAgent("set Status done\nset Note two words", null));
        long context = context(agent, REDIR_NONE);
        long note = openNote();
        DominoAPIImpl.NSFItemSetText(note, "Status", "new");
        // Only the low 32 bits of the note handle name it.
        assertTrue(DominoAPIImpl.AgentSetDocumentContext(context, HIGH | note));
        assertTrue(DominoAPIImpl.AgentRun(agent, context, 0, 0));
        assertEquals("done", DominoAPIImpl.NSFItemGetText(note, "Status", (short) 64));
        assertEquals("two words", DominoAPIImpl.NSFItemGetText(note, "Note", (short) 64));
    }

    @Test
    void selectionPrintsTheSelectedNoteIds() {
        for (int i = 0; i < 3; i++) {
            try (Note note = Note.create(db)) {
                note.update();
            }
        }
        long table;
        try (TIMEDATE since = new TIMEDATE(); TIMEDATE until = new TIMEDATE()) {
            table = DominoAPIImpl.NSFDbGetModifiedNoteTable(db.handle, NOTE_CLASS_DOCUMENT, since, until);
        }
        cleanup.push(() -> Standin.destroyIdTable(table));
        int[] ids = Standin.idTable(table);
        assertEquals(3, ids.length);
        long agent = open(saveAgent("selection", null));
        long context = context(agent, REDIR_MEMORY);
        assertTrue(DominoAPIImpl.AgentRun(agent, context, HIGH | table, 0));
        assertEquals(Arrays.stream(ids).mapToObj(id -> Integer.toUnsignedString(id) + "\n").collect(Collectors.joining()),
                output(context));
        // No selection: nothing to print.
        assertTrue(DominoAPIImpl.AgentRun(agent, context, 0, 0));
        assertNull(output(context));
    }

    @Test
    void aLongSleepRunsIntoTheTimeLimit() {
        long agent = open(saveAgent("print before\nsleep 60000\nprint after", null));
        long context = context(agent, REDIR_MEMORY);
        assertTrue(DominoAPIImpl.AgentSetTimeExecutionLimit(context, 1));
        long start = System.nanoTime();
        assertStatus(AGENT_TIMEOUT, () -> DominoAPIImpl.AgentRun(agent, context, 0, 0));
        long tookMs = (System.nanoTime() - start) / 1_000_000;
        assertTrue(tookMs >= 900 && tookMs < 10_000, "took " + tookMs + " ms");
        assertEquals("before\n", output(context));
    }

    @Test
    void aDisabledAgentDoesNotRun() {
        long disabled = open(saveAgent("print x", "0"));
        assertFalse(DominoAPIImpl.AgentIsEnbalded(disabled));
        long context = context(disabled, REDIR_MEMORY);
        assertStatus(AGENT_DISABLED, () -> DominoAPIImpl.AgentRun(disabled, context, 0, 0));
        assertNull(output(context));
        assertTrue(DominoAPIImpl.AgentIsEnbalded(open(saveAgent("print x", null))));
    }

    @Test
    void aDeletedAgentAnswersTheDeletionStatus() {
        int id = saveAgent("print x", null);
        long agent = open(id);
        long context = context(agent, REDIR_MEMORY);
        assertTrue(DominoAPIImpl.AgentDelete(agent));
        assertStatus(NOTE_DELETED, () -> DominoAPIImpl.AgentDelete(agent));
        assertStatus(NOTE_DELETED, () -> DominoAPIImpl.AgentRun(agent, context, 0, 0));
        assertStatus(NOTE_DELETED, () -> DominoAPIImpl.AgentOpen(db.handle, id));
    }

    // ---- Handles and the output buffer ----

    @Test
    void agentAndContextHandlesCrossWithAll64Bits() {
        long agent = open(saveAgent("print x", null));
        long context = context(agent, REDIR_MEMORY);
        assertNotEquals(0, agent >>> 32);
        assertNotEquals(0, context >>> 32);
        Standin.record(true);
        assertTrue(DominoAPIImpl.AgentRun(agent, context, 0, 0));
        assertRecorded("AgentRun", "hAgent=" + Long.toUnsignedString(agent) + " hContext="
                + Long.toUnsignedString(context) + " hSelection=0x00000000");
        // A handle cut to 32 bits names nothing.
        assertFalse(DominoAPIImpl.AgentIsEnbalded(agent & 0xFFFFFFFFL));
        assertStatus(INVALID_HANDLE, () -> DominoAPIImpl.AgentRun(agent, context & 0xFFFFFFFFL, 0, 0));
        assertStatus(INVALID_HANDLE, () -> DominoAPIImpl.AgentCreateRunContext(agent & 0xFFFFFFFFL, 0, 0));
        assertEquals(Integer.valueOf(1), Standin.openHandleCounts().get("agent"));
        assertEquals(Integer.valueOf(1), Standin.openHandleCounts().get("agentcontext"));
    }

    @Test
    void theOutputBufferIsFreedWithItsContext() {
        long agent = open(saveAgent("print x", null));
        long context = DominoAPIImpl.AgentCreateRunContext(agent, 0, 0);
        DominoAPIImpl.AgentRedirectStdout(context, REDIR_MEMORY);
        assertTrue(DominoAPIImpl.AgentRun(agent, context, 0, 0));
        long buffer = DominoAPIImpl.AgentQueryStdoutBuffer(context, null);  // no size wanted
        assertNotEquals(0, buffer);
        assertTrue((buffer & 0x80000000L) != 0 && buffer >>> 32 == 0, "zero-extended 32-bit handle");
        assertEquals(Integer.valueOf(1), Standin.openHandleCounts().get("memory"));
        DominoAPIImpl.AgentDestroyRunContext(context);
        assertNull(Standin.openHandleCounts().get("memory"));
        assertNull(Standin.openHandleCounts().get("agentcontext"));
        assertEquals(0, DominoAPIImpl.OSLockObject(buffer), "the buffer went with its context");
    }

    /** With nothing written the server leaves both slots alone: Java still gets 0 and 0. */
    @Test
    void noOutputGivesZeroHandleAndSize() {
        long agent = open(saveAgent("# nothing to say", null));
        long context = context(agent, REDIR_MEMORY);
        assertTrue(DominoAPIImpl.AgentRun(agent, context, 0, 0));
        BaseIntRef size = new BaseIntRef(-7);
        Standin.record(true);
        assertEquals(0, DominoAPIImpl.AgentQueryStdoutBuffer(context, size));
        assertEquals(0, size.get());
        assertEquals(1, Standin.callCount("AgentQueryStdoutBuffer"));
        // A refused query writes nothing either.
        Standin.fail("AgentQueryStdoutBuffer", 1, FAILURE);
        size = new BaseIntRef(-7);
        assertEquals(0, DominoAPIImpl.AgentQueryStdoutBuffer(context, size));
        assertEquals(0, size.get());
    }

    // ---- What each native hands the server, and how a failure comes back ----

    private static Arguments row(String function, boolean raises, Runnable call, String expected) {
        return Arguments.of(function, raises, call, expected);
    }

    static Stream<Arguments> natives() {
        String agent = "hAgent=" + Long.toUnsignedString(AGENT);
        String context = "hContext=" + Long.toUnsignedString(CONTEXT);
        return Stream.of(
                row("AgentOpen", true, () -> assertEquals(0, DominoAPIImpl.AgentOpen(DB, 0x80000004)),
                        "hDB=0x80000001 noteID=2147483652 rethAgent=ptr"),
                row("AgentClose", false, () -> DominoAPIImpl.AgentClose(AGENT), agent),
                row("AgentDelete", true, () -> DominoAPIImpl.AgentDelete(AGENT), agent),
                row("AgentIsEnabled", false, () -> assertFalse(DominoAPIImpl.AgentIsEnbalded(AGENT)), agent),
                row("AgentCreateRunContext", true, () -> DominoAPIImpl.AgentCreateRunContext(AGENT, 0, -1),
                        agent + " pReserved=null dwFlags=4294967295 rethContext=ptr"),
                row("AgentCreateRunContext", true, () -> DominoAPIImpl.AgentCreateRunContext(AGENT, 1L << 40, 0),
                        "pReserved=ptr dwFlags=0"),
                row("AgentDestroyRunContext", false, () -> DominoAPIImpl.AgentDestroyRunContext(CONTEXT), context),
                row("AgentSetDocumentContext", true, () -> DominoAPIImpl.AgentSetDocumentContext(CONTEXT, NOTE),
                        context + " hNote=0x80000002"),
                row("AgentSetTimeExecutionLimit", true,
                        () -> DominoAPIImpl.AgentSetTimeExecutionLimit(CONTEXT, -1), context + " timeLimit=4294967295"),
                row("AgentRedirectStdout", true, () -> DominoAPIImpl.AgentRedirectStdout(CONTEXT, (short) -1),
                        context + " redirType=65535"),
                row("AgentRun", true, () -> DominoAPIImpl.AgentRun(AGENT, CONTEXT, HIGH | 0x80000005L, 7),
                        agent + " " + context + " hSelection=0x80000005 dwCtrlFlags=7"),
                row("AgentQueryStdoutBuffer", false,
                        () -> assertEquals(0, DominoAPIImpl.AgentQueryStdoutBuffer(CONTEXT, null)),
                        context + " retHdl=ptr retSize=ptr"));
    }

    @ParameterizedTest(name = "{0}: {3}")
    @MethodSource("natives")
    void handsTheServerItsArgumentsAndRaisesItsFailure(String function, boolean raises, Runnable call,
            String expected) {
        Standin.record(true);
        Standin.fail(function, 1, FAILURE);
        if (raises) {
            assertEquals(FAILURE, assertThrows(DominoException.class, call::run).getStatus());
        } else {
            assertDoesNotThrow(call::run);
        }
        assertEquals(1, Standin.callCount(function));
        assertRecorded(function, expected);
    }
}
