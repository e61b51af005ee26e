package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import com.velkora.standin.Standin;
import java.lang.reflect.Method;
import java.util.Arrays;
import java.util.Set;
import java.util.concurrent.atomic.AtomicInteger;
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

    @Test
    @Order(2)
    void noHandleWasOpenedByTheSweep() {
        System.out.printf("failure sweep: %d natives raised the injected status, %d answered their neutral value,"
                + " %d call no Domino function%n", RAISED.get(), NEUTRAL.get(), NO_CALL.get());
        assertArrayEquals(handlesBefore, Standin.openHandles());
    }
}
