package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.standin.Standin;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/**
 * Eight threads change notes in eight databases while one reader drains the watcher's
 * queue: every announcement arrives once per change, none is lost while the queue stays
 * under its quota (8 x 100 changes against 1024).
 */
@Tag("own-jvm")
@Tag("watcher")
class WatcherConcurrencyTest {
    private static final int THREADS = 8;
    private static final int CHANGES = 100;

    @Test
    void everyAnnouncementArrivesFromEightWriters() throws Exception {
        WatcherServer.start();
        Standin.reset();
        int queue = DominoAPIImpl.MQOpen(WatcherServer.QUEUE, 0);
        ExecutorService pool = Executors.newFixedThreadPool(THREADS + 1);
        try {
            WatcherServer.assertDrained(queue);
            Future<Map<String, Integer>> reader = pool.submit(() -> {
                DominoAPIImpl.NotesInitThread();
                try {
                    Map<String, Integer> seen = new HashMap<>();
                    for (int i = 0; i < THREADS * CHANGES; i++) {
                        seen.merge(DominoAPIImpl.MQGet(queue, WatcherServer.WAIT, 30_000), 1, Integer::sum);
                    }
                    return seen;
                } finally {
                    DominoAPIImpl.NotesTermThread();
                }
            });
            List<Future<String>> writers = new ArrayList<>();
            for (int t = 0; t < THREADS; t++) {
                writers.add(pool.submit(() -> {
                    DominoAPIImpl.NotesInitThread();
                    try (TestDatabase db = new TestDatabase()) {
                        long note = DominoAPIImpl.NSFNoteCreate(db.handle);
                        try {
                            for (int i = 0; i < CHANGES; i++) {
                                DominoAPIImpl.NSFItemSetText(note, "Counter", Integer.toString(i));
                                DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
                            }
                        } finally {
                            DominoAPIImpl.NSFNoteClose(note);
                        }
                        return WatcherServer.canonicalPath(db.handle);
                    } finally {
                        DominoAPIImpl.NotesTermThread();
                    }
                }));
            }
            Map<String, Integer> expected = new HashMap<>();
            for (Future<String> writer : writers) {
                expected.put(writer.get(60, TimeUnit.SECONDS), CHANGES);
            }
            assertEquals(THREADS, expected.size(), "eight databases");
            assertEquals(expected, reader.get(60, TimeUnit.SECONDS));
            WatcherServer.assertDrained(queue);
            assertEquals(0, Standin.log().length, "no put failed: " + String.join("\n", Standin.log()));
        } finally {
            pool.shutdownNow();
            assertTrue(pool.awaitTermination(30, TimeUnit.SECONDS));
            DominoAPIImpl.MQClose(queue, 0);
        }
        assertEquals(WatcherServer.WATCHER_HANDLES, Standin.openHandleCounts());
    }
}
