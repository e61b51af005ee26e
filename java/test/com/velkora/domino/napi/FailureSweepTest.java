package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import com.velkora.domino.napi.NotesFixtures.Note;
import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.C;
import com.velkora.standin.Standin;
import java.io.IOException;
import java.lang.reflect.Method;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayDeque;
import java.util.Arrays;
import java.util.Deque;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.Consumer;
import java.util.function.Function;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.MethodOrderer;
import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;
import org.junit.jupiter.api.TestMethodOrder;
import org.junit.jupiter.api.extension.ExtendWith;

/**
 * Every native of DominoAPIImpl with the first Domino call it makes failing (the
 * stand-in's fault injection, a status no other path answers): the wrapper raises exactly
 * that status, or answers the neutral value of a function without one; it writes nothing
 * but zeros through its address arguments, calls no callback and opens no handle; and the
 * fault is spent, the same call answering afterwards as it did before. The first function
 * is learnt from the same call refused on a foreign thread, where Domino does nothing.
 *
 * Then the wrappers whose successful call makes more than one Domino call, each on a
 * small real fixture, with every later call of that run failing in turn (a function
 * called twice failed at its second call by skipping the first): the status reaches Java,
 * the reference objects hold what Domino left in them, what was produced before the
 * fault is given back, and the next call runs as the first did.
 */
@Tag("own-jvm")
@ExtendWith(StandinRuntime.class)
@TestMethodOrder(MethodOrderer.OrderAnnotation.class)
class FailureSweepTest {
    private static final int INJECTED = 0x3EEE;
    /** Text conversions and message texts: Domino answers them on any thread, they fail no call. */
    private static final Set<String> LOOKUPS = Set.of("OSTranslate", "OSLoadString");
    private static final Set<String> LATE_BOUND = Set.of("OSGetThreadDebug", "OSSetThreadDebug");

    private static final AtomicInteger RAISED = new AtomicInteger();
    private static final AtomicInteger NEUTRAL = new AtomicInteger();
    private static final AtomicInteger NO_CALL = new AtomicInteger();
    private static SweepArguments args;
    private static String[] handlesBefore;

    /** What a call did: its result or what it raised, reduced to what must repeat. */
    private record Outcome(String kind, Object detail) {
        static Outcome of(Method m, SweepArguments.Answer answer) {
            if (answer.thrown() instanceof DominoException e) return new Outcome("raised", e.getStatus());
            if (answer.thrown() != null) return new Outcome("raised", answer.thrown().getClass().getName());
            boolean neutral = SweepArguments.neutral(answer.result());
            SweepArguments.release(m, answer.result());
            return new Outcome("answered", neutral ? "neutral" : "a value");
        }
    }

    @BeforeAll
    static void setUp() {
        args = new SweepArguments();
        handlesBefore = Standin.openHandles();
    }

    @AfterAll
    static void tearDown() throws Exception {
        args.close();
    }

    /** The call on a thread that never initialised the runtime: Domino refuses it, and does nothing. */
    private static Outcome refused(Method m, Object[] values) throws InterruptedException {
        return Outcome.of(m, SweepArguments.callOnForeignThread(m, values));
    }

    @TestFactory
    @Order(1)
    Stream<DynamicTest> everyNativeFailsCleanlyWhenItsFirstDominoCallFails() {
        return SweepArguments.natives().map(m -> DynamicTest.dynamicTest(SweepArguments.label(m), () -> {
            Object[] values = args.forMethod(m);
            String[] handles = Standin.openHandles();

            // The refused call names the first Domino function the wrapper calls (the
            // text lookups, which Domino answers on any thread, aside).
            Standin.reset();
            Standin.record(true);
            args.clear();
            Outcome before = refused(m, values);
            String first = Arrays.stream(Standin.calls(null)).map(Standin::name)
                    .filter(name -> !LOOKUPS.contains(name)).findFirst().orElse(null);
            if (first == null) {
                NO_CALL.incrementAndGet();  // works on the caller's memory or texts alone
                return;
            }

            Standin.reset();
            Standin.fail(first, 1, INJECTED);
            args.clear();
            SweepArguments.Answer answer = SweepArguments.call(m, values);
            Throwable thrown = answer.thrown();
            Object result = answer.result();
            if (m.getName().equals("IDTableTime")) {  // a copy of the time, zero here
                SweepArguments.release(m, result);
                result = null;
            }
            assertEquals(-1, args.changedAt(), "written at this offset of an address argument after " + first + " failed");
            assertArrayEquals(handles, Standin.openHandles(), "a handle left open after " + first + " failed");
            if (thrown instanceof DominoException d) {
                assertEquals(INJECTED, d.getStatus(), first + " failed with another status: " + d.getMessage());
                RAISED.incrementAndGet();
            } else if (thrown != null) {
                fail("raised " + thrown + " after " + first + " failed", thrown);
            } else {
                assertTrue(SweepArguments.neutral(result), "answered " + result + " after " + first + " failed");
                NEUTRAL.incrementAndGet();
            }

            // The fault was for one call: the same call is refused again as before. Not so
            // for a late-bound wrapper: its refused first call found no library, and its
            // slot keeps that null for the life of the process, by design.
            if (!LATE_BOUND.contains(m.getName())) {
                assertEquals(before, refused(m, values), "the next call answered otherwise");
            }
        }));
    }


    // ---- Later calls: wrappers that make several Domino calls ----

    /** What the reference objects start with: a value none of these wrappers writes. */
    private static final int UNWRITTEN = -7;
    /** How a wrapper gives back what it made for itself; one refused keeps its handle. */
    private static final Map<String, Consumer<Long>> RELEASES = Map.of(
            "OSMemFree", DominoAPIImpl::OSMemFree, "IDDestroyTable", DominoAPIImpl::IDDestroyTable);
    private static final short NOTE_CLASS_FILTER = 0x0200;
    private static final String ANN = "CN=Ann Lee/O=Velkora";
    private static final AtomicInteger LATER_FAULTS = new AtomicInteger();

    /**
     * One wrapper on its fixture: {@code call} makes the call with {@code refs} fresh
     * reference objects and answers its result; {@code release} gives back what a
     * successful call produced.
     */
    private record Wrapper(int refs, Function<BaseIntRef[], Object> call, Consumer<Object> release) {
        static Wrapper of(Function<BaseIntRef[], Object> call, Consumer<Object> release) {
            return new Wrapper(0, call, release);
        }
    }

    /** A row: the wrapper's name and how to build its fixture (undone through {@code cleanup}, last first). */
    private record Row(String name, Function<Deque<Runnable>, Wrapper> setUp) {}

    /** A successful run: the Domino functions called, in order, and what the references received. */
    private record Run(List<String> functions, List<Integer> written, Object result) {}

    private static BaseIntRef[] unwritten(int count) {
        BaseIntRef[] refs = new BaseIntRef[count];
        for (int i = 0; i < count; i++) refs[i] = new BaseIntRef(UNWRITTEN);
        return refs;
    }

    private static Run run(Wrapper w) {
        BaseIntRef[] refs = unwritten(w.refs());
        Standin.reset();
        Standin.record(true);
        Object result = w.call().apply(refs);
        List<String> functions = Arrays.stream(Standin.calls(null)).map(Standin::name)
                .filter(name -> !LOOKUPS.contains(name)).toList();
        Standin.record(false);
        return new Run(functions, Arrays.stream(refs).map(BaseIntRef::get).toList(), result);
    }

    /** A compiled formula, locked; its address. Unlocked and freed by the cleanup. */
    private static long lockedFormula(Deque<Runnable> cleanup, String text) {
        long hFormula = FormulaFixtures.compile(text);
        cleanup.push(() -> DominoAPIImpl.OSMemFree(hFormula));
        long address = DominoAPIImpl.OSLockObject(hFormula);
        cleanup.push(() -> DominoAPIImpl.OSUnlockObject(hFormula));
        return address;
    }

    private static TestDatabase database(Deque<Runnable> cleanup) {
        TestDatabase db = new TestDatabase();
        cleanup.push(db::close);
        return db;
    }

    private static long noteWithSubject(Deque<Runnable> cleanup, TestDatabase db) {
        Note note = Note.create(db);
        cleanup.push(note::close);
        DominoAPIImpl.NSFItemSetText(note.handle, "Subject", "Hello");
        return note.handle;
    }

    private static long agent(Deque<Runnable> cleanup, TestDatabase db, int noteId) {
        long hAgent = DominoAPIImpl.AgentOpen(db.handle, noteId);
        cleanup.push(() -> DominoAPIImpl.AgentClose(hAgent));
        return hAgent;
    }

    private static int agentNote(TestDatabase db) {
        try (Note note = Note.create(db)) {
            long word = C.malloc(2);
            try {
                C.setWORD(word, 0, NOTE_CLASS_FILTER);
                DominoAPIImpl.NSFNoteSetInfo(note.handle, NotesFixtures.NOTE_FIELD_CLASS, word);
            } finally {
                C.free(word);
            }
            DominoAPIImpl.NSFItemSetText(note.handle, "$Title", "Nightly");
            DominoAPIImpl.NSFItemSetText(note.handle, "$AgentScript", "print a");
            return note.update();
        }
    }

    private static long idTable(Deque<Runnable> cleanup, int... noteIds) {
        long hTable = DominoAPIImpl.IDCreateTable(0);
        cleanup.push(() -> DominoAPIImpl.IDDestroyTable(hTable));
        for (int id : noteIds) DominoAPIImpl.IDInsert(hTable, id);
        return hTable;
    }

    /** An ID file of ANN under "pw", sealed with few rounds of key derivation. */
    private static String idFile(Deque<Runnable> cleanup) {
        setting(cleanup, "StandinIdFileIterations", "3");
        try {
            Path dir = Files.createTempDirectory("failure-sweep");
            Path file = dir.resolve("ann.id");
            cleanup.push(() -> {
                try {
                    Files.deleteIfExists(file);
                    Files.delete(dir);
                } catch (IOException e) {
                    throw new AssertionError(e);
                }
            });
            assertEquals(0, Standin.makeIdFile(file.toString(), ANN, "pw"));
            return file.toString();
        } catch (IOException e) {
            throw new AssertionError(e);
        }
    }

    private static void setting(Deque<Runnable> cleanup, String key, String value) {
        Standin.setSetting(key, value);
        cleanup.push(() -> Standin.setSetting(key, null));
    }

    /** ANN's ID deposited in a vault of the test's own. */
    private static void vaultWithAnn(Deque<Runnable> cleanup) {
        TestDatabase vault = database(cleanup);
        setting(cleanup, "StandinIdVault", vault.path);
        assertEquals(0, Standin.vaultDeposit(idFile(cleanup), "pw"));
    }

    /** Every wrapper that makes more than one Domino call in a successful run, on its fixture. */
    private static Stream<Row> sequences() {
        return Stream.of(
                new Row("NSFFormulaCompile", cleanup -> new Wrapper(6,
                        r -> DominoAPIImpl.NSFFormulaCompile(null, "Subject + \" again\"", r[0], r[1], r[2], r[3], r[4], r[5]),
                        h -> DominoAPIImpl.OSMemFree((Long) h))),
                new Row("NSFFormulaDecompile", cleanup -> {
                    long formula = lockedFormula(cleanup, "Subject + \" again\"");
                    return Wrapper.of(r -> DominoAPIImpl.NSFFormulaDecompile(formula, false), text -> { });
                }),
                new Row("NSFComputeStart", cleanup -> {
                    long formula = lockedFormula(cleanup, "Subject + \" again\"");
                    return Wrapper.of(r -> DominoAPIImpl.NSFComputeStart((short) 0, formula),
                            h -> DominoAPIImpl.NSFComputeStop((Long) h));
                }),
                new Row("NSFComputeEvaluate", cleanup -> {
                    long hNote = noteWithSubject(cleanup, database(cleanup));
                    long hCompute = DominoAPIImpl.NSFComputeStart((short) 0, lockedFormula(cleanup, "Subject + \" again\""));
                    cleanup.push(() -> DominoAPIImpl.NSFComputeStop(hCompute));
                    return new Wrapper(4, r -> DominoAPIImpl.NSFComputeEvaluate(hCompute, hNote, r[0], r[1], r[2], r[3]),
                            h -> DominoAPIImpl.OSMemFree((Long) h));
                }),
                new Row("NSFProfileOpen", cleanup -> {
                    TestDatabase db = database(cleanup);
                    return Wrapper.of(r -> DominoAPIImpl.NSFProfileOpen(db.handle, "Setup", null, false),
                            h -> DominoAPIImpl.NSFNoteClose((Long) h));
                }),
                new Row("AgentOpen", cleanup -> {
                    TestDatabase db = database(cleanup);
                    int noteId = agentNote(db);
                    return Wrapper.of(r -> DominoAPIImpl.AgentOpen(db.handle, noteId),
                            h -> DominoAPIImpl.AgentClose((Long) h));
                }),
                new Row("AgentCreateRunContext", cleanup -> {
                    TestDatabase db = database(cleanup);
                    long hAgent = agent(cleanup, db, agentNote(db));
                    return Wrapper.of(r -> DominoAPIImpl.AgentCreateRunContext(hAgent, 0, 0),
                            h -> DominoAPIImpl.AgentDestroyRunContext((Long) h));
                }),
                new Row("SECKFMOpen", cleanup -> {
                    String file = idFile(cleanup);
                    return Wrapper.of(r -> DominoAPIImpl.SECKFMOpen(file, "pw", 0),
                            h -> DominoAPIImpl.SECKFMClose((Long) h, 0));
                }),
                new Row("SECidfGet", cleanup -> {
                    vaultWithAnn(cleanup);
                    return Wrapper.of(r -> DominoAPIImpl.SECidfGet(ANN, "pw", null, 0),
                            h -> DominoAPIImpl.SECKFMClose((Long) h, 0));
                }),
                new Row("IDTableIntersect into no address", cleanup -> {
                    long a = idTable(cleanup, 4, 8, 12);
                    long b = idTable(cleanup, 8, 12, 16);
                    return Wrapper.of(r -> DominoAPIImpl.IDTableIntersect(a, b, 0), result -> { });
                }));
    }

    /** The handle a recorded release call named (its first argument). */
    private static long handleOf(String function, int occurrence) {
        Map<String, String> args = Standin.argsOf(function).get(occurrence);
        return Long.decode(args.values().iterator().next());
    }

    @TestFactory
    @Order(2)
    Stream<DynamicTest> everyLaterDominoCallOfAWrapperFailsInTurn() {
        return sequences().map(row -> DynamicTest.dynamicTest(row.name(), () -> {
            Deque<Runnable> cleanup = new ArrayDeque<>();
            try {
                Wrapper w = row.setUp().apply(cleanup);
                Run good = run(w);
                w.release().accept(good.result());
                assertTrue(good.functions().size() > 1, "one Domino call only: " + good.functions());
                System.out.printf("failure sweep: %s calls %s%n", row.name(), good.functions());
                for (int value : good.written()) assertNotEquals(UNWRITTEN, value, "a reference object not written back");

                for (int k = 1; k < good.functions().size(); k++) {
                    String function = good.functions().get(k);
                    int skip = (int) good.functions().subList(0, k).stream().filter(function::equals).count();
                    String fault = function + " (call " + (k + 1) + " of " + good.functions() + ")";
                    String[] handles = Standin.openHandles();

                    BaseIntRef[] refs = unwritten(w.refs());
                    Standin.reset();
                    Standin.record(true);
                    Standin.failAfter(function, skip, 1, INJECTED);
                    SweepArguments.Answer answer;
                    try {
                        answer = new SweepArguments.Answer(w.call().apply(refs), null);
                    } catch (RuntimeException e) {
                        answer = new SweepArguments.Answer(null, e);
                    }
                    Standin.record(false);
                    LATER_FAULTS.incrementAndGet();

                    if (RELEASES.containsKey(function) || function.equals("OSUnlockObject")) {
                        // Giving back is the wrapper's last step and its answer stands. A
                        // block left locked is freed all the same; a handle Domino refused
                        // to free is the only thing left open, and the test frees it.
                        assertNull(answer.thrown(), fault);
                        assertEquals(good.result(), answer.result(), fault);
                        w.release().accept(answer.result());
                        if (RELEASES.containsKey(function)) {
                            RELEASES.get(function).accept(handleOf(function, skip));
                        }
                    } else if (function.equals("OSLockObject")) {
                        assertInstanceOf(IllegalStateException.class, answer.thrown(), fault);
                    } else {
                        DominoException e = assertInstanceOf(DominoException.class, answer.thrown(), fault);
                        assertEquals(INJECTED, e.getStatus(), fault);
                    }
                    assertEquals(good.written(), Arrays.stream(refs).map(BaseIntRef::get).toList(),
                            "reference objects after " + fault);
                    assertArrayEquals(handles, Standin.openHandles(), "a handle left open after " + fault);

                    Run next = run(w);
                    w.release().accept(next.result());
                    assertEquals(good.functions(), next.functions(), "the next call after " + fault);
                    assertEquals(good.written(), next.written(), "the next call after " + fault);
                }
            } finally {
                Standin.reset();
                while (!cleanup.isEmpty()) cleanup.pop().run();
            }
        }));
    }

    @Test
    @Order(3)
    void noHandleWasOpenedByTheSweep() {
        System.out.printf("failure sweep: %d natives raised the injected status, %d answered their neutral value,"
                + " %d call no Domino function; %d later calls failed in turn%n", RAISED.get(), NEUTRAL.get(),
                NO_CALL.get(), LATER_FAULTS.get());
        assertArrayEquals(handlesBefore, Standin.openHandles());
    }
}
