package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.standin.Standin;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.MethodOrderer;
import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestMethodOrder;

/** Late binding with both entry points present. Runs in a JVM of its own: slots fill once per process. */
@Tag("own-jvm")
@TestMethodOrder(MethodOrderer.OrderAnnotation.class)
class LateBindingPresentTest {
    @BeforeAll
    static void start() {
        DominoAPIImpl.NotesInit();
        Standin.reset();
        Standin.record(true);
    }

    /** Concurrent first calls load the Domino library once and all get the bound function. */
    @Test
    @Order(1)
    void concurrentFirstCallsLoadTheLibraryOnce() throws Exception {
        int threads = 8;
        CyclicBarrier barrier = new CyclicBarrier(threads);
        ExecutorService pool = Executors.newFixedThreadPool(threads);
        try {
            List<Future<Long>> results = new ArrayList<>();
            for (int i = 0; i < threads; i++) {
                long flags = i;
                Callable<Long> task = () -> {
                    DominoAPIImpl.NotesInitThread();
                    try {
                        barrier.await();
                        assertTrue(DominoAPIImpl.OSSetThreadDebug(flags));
                        return DominoAPIImpl.OSGetThreadDebug();
                    } finally {
                        DominoAPIImpl.NotesTermThread();
                    }
                };
                results.add(pool.submit(task));
            }
            for (int i = 0; i < threads; i++) {
                assertEquals(i, results.get(i).get(), "flags are per thread");
            }
        } finally {
            pool.shutdown();
        }
        assertEquals(1, Standin.callCount("OSLoadLibrary"));
        assertEquals("libnotes.so", Standin.args(Standin.calls("OSLoadLibrary")[0]).get("name"));
    }

    @Test
    @Order(2)
    void flagsCrossZeroExtended() {
        assertTrue(DominoAPIImpl.OSSetThreadDebug(0x1_8000_0001L));  // only the low 32 bits pass
        assertEquals(0x8000_0001L, DominoAPIImpl.OSGetThreadDebug());
        assertEquals(1, Standin.callCount("OSLoadLibrary"), "bound once, never looked up again");
    }

    @Test
    @Order(3)
    void aFailingCallRaisesItsStatus() {
        Standin.fail("OSSetThreadDebug", 1, 0x4000 | 1000);
        DominoException e = assertThrows(DominoException.class, () -> DominoAPIImpl.OSSetThreadDebug(1));
        assertEquals(0x4000 | 1000, e.getStatus());
        assertTrue(DominoAPIImpl.OSSetThreadDebug(2));
    }

    /** A thread the runtime does not know gets an exception, not a crash. */
    @Test
    @Order(4)
    void anUnregisteredThreadGetsAnException() throws Exception {
        Thread[] thread = new Thread[1];
        Throwable[] caught = new Throwable[1];
        thread[0] = new Thread(() -> {
            try {
                DominoAPIImpl.OSSetThreadDebug(1);
            } catch (Throwable t) {
                caught[0] = t;
            }
        });
        thread[0].start();
        thread[0].join();
        assertTrue(caught[0] instanceof DominoException, String.valueOf(caught[0]));
        assertTrue(((DominoException) caught[0]).getStatus() != 0);
    }
}
