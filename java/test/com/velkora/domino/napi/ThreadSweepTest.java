package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import com.velkora.domino.napi.c.C;
import com.velkora.standin.Standin;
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
 * Every native of DominoAPIImpl called from a Java thread that never initialised the
 * runtime, with arguments that reach Domino ({@link SweepArguments}). Domino refuses each
 * such call; the wrapper must then raise that status, or answer the neutral value of a
 * function without one, and never crash, write through an address it was given, call
 * back into Java or open a handle.
 */
@Tag("own-jvm")
@ExtendWith(StandinRuntime.class)
@TestMethodOrder(MethodOrderer.OrderAnnotation.class)
class ThreadSweepTest {
    private static final int THREAD_NOT_INITIALIZED = 0x3E02;

    /**
     * Natives that do their work on a foreign thread too, so only their surviving is
     * checked: the privilege bits are set in the caller's memory without Domino, and
     * OSTranslate and OSLoadString are the lookups Domino answers on any thread.
     */
    private static final Set<String> NOT_REFUSED = Set.of(
            "ACLSetPriv", "ACLClearPriv", "ACLInvertPriv", "ACLIsPrivSet", "OSTranslate", "OSLoadString");

    private static final AtomicInteger RAISED = new AtomicInteger();
    private static final AtomicInteger NEUTRAL = new AtomicInteger();
    private static SweepArguments args;
    private static String[] handlesBefore;

    @BeforeAll
    static void setUp() {
        args = new SweepArguments();
        handlesBefore = Standin.openHandles();
    }

    @AfterAll
    static void tearDown() throws Exception {
        args.close();
    }

    @TestFactory
    @Order(1)
    Stream<DynamicTest> everyNativeIsRefusedOnAForeignThread() {
        return SweepArguments.natives().map(m -> DynamicTest.dynamicTest(SweepArguments.label(m), () -> {
            Object[] values = args.forMethod(m);
            args.clear();
            SweepArguments.Answer answer = SweepArguments.callOnForeignThread(m, values);
            Throwable t = answer.thrown();
            if (NOT_REFUSED.contains(m.getName())) {
                assertTrue(t == null, () -> "raised " + t);
                return;
            }
            // A refused call writes no out-value: zeros at most (a wrapper clearing its outputs).
            assertEquals(-1, args.changedAt(), "written at this offset of an address argument");
            if (m.getName().equals("IDTableTime")) {
                // Answers a copy of the table's time for the caller to free: a zero time.
                long copy = (Long) answer.result();
                assertTrue(copy != 0, "no copy");
                assertEquals(0, C.getInt(copy, 0) | C.getInt(copy, 4), "time of a refused call");
                C.free(copy);
            } else if (t instanceof DominoException d) {
                assertEquals(THREAD_NOT_INITIALIZED, d.getStatus() & 0x3FFF, d.getMessage());
                RAISED.incrementAndGet();
            } else if (t != null) {
                fail("raised " + t, t);
            } else {
                assertTrue(SweepArguments.neutral(answer.result()), "answered " + answer.result() + " for a refused call");
                NEUTRAL.incrementAndGet();
            }
        }));
    }

    @Test
    @Order(2)
    void noHandleWasOpenedByTheSweep() {
        System.out.printf("thread sweep: %d natives raised the refusal, %d answered their neutral value%n",
                RAISED.get(), NEUTRAL.get());
        assertArrayEquals(handlesBefore, Standin.openHandles());
    }
}
