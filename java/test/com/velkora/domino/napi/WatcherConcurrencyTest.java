package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.standin.Standin;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/**
 * Eight threads make a thousand changes each in eight databases while one reader drains the
 * watcher's queue. While the queue stays under its quota every announcement arrives, once
 * per change; past the quota the watcher drops announcements without a word, and what
 * arrives is exactly what the queue holds. The change feed's catch-up over such losses is
 * tested with the feed itself.
 */
@Tag("own-jvm")
@Tag("watcher")
class WatcherConcurrencyTest {
    private static final int THREADS = 8;
    private static final int CHANGES = 1_000;
    /** Room kept free in the queue by paced writers: one announcement in flight per writer. */
    private static final int HEADROOM = 2 * THREADS;
    /** The quota the watcher creates its queue with. */
    private static final int QUOTA = 1024;

    private int queue;
    private ExecutorService pool;

    @BeforeEach
    void open() {
        WatcherServer.start();
        Standin.reset();
        queue = DominoAPIImpl.MQOpen(WatcherServer.QUEUE, 0);
        WatcherServer.assertDrained(queue);
        pool = Executors.newFixedThreadPool(THREADS + 1);
    }

    @AfterEach
    void close() throws InterruptedException {
        pool.shutdownNow();
        assertTrue(pool.awaitTermination(30, TimeUnit.SECONDS));
        DominoAPIImpl.MQClose(queue, 0);
        assertEquals(WatcherServer.WATCHER_HANDLES, Standin.openHandleCounts());
    }

    @Test
    void underTheQuotaEveryAnnouncementArrives() throws Exception {
        CountDownLatch written = new CountDownLatch(THREADS);
        Future<Map<String, Integer>> reader = pool.submit(() -> read(written));
        // Paced so the queue never fills: every change must then be announced.
        Map<String, Integer> sent = write(written, () -> {
            while (DominoAPIImpl.MQGetCount(queue) >= QUOTA - HEADROOM) Thread.sleep(1);
        });
        assertEquals(sent, reader.get(120, TimeUnit.SECONDS));
        WatcherServer.assertDrained(queue);
        assertEquals(0, Standin.log().length, "no put failed: " + String.join("\n", Standin.log()));
    }

    @Test
    void pastTheQuotaAnnouncementsAreDroppedSilently() throws Exception {
        CountDownLatch written = new CountDownLatch(THREADS);
        Map<String, Integer> sent = write(written, () -> {});
        assertEquals(QUOTA, DominoAPIImpl.MQGetCount(queue), "the queue filled to its quota");
        Map<String, Integer> received = read(written);

        int dropped = 0;
        for (Map.Entry<String, Integer> e : received.entrySet()) {
            int of = sent.getOrDefault(e.getKey(), 0);
            assertTrue(e.getValue() <= of, e.getKey() + ": " + e.getValue() + " announcements of " + of + " changes");
        }
        for (Map.Entry<String, Integer> e : sent.entrySet()) dropped += e.getValue() - received.getOrDefault(e.getKey(), 0);
        assertEquals(THREADS * CHANGES - QUOTA, dropped, "dropped = changes made - announcements kept");
        System.out.printf("watcher: %d changes, %d announced, %d dropped past the quota%n",
                THREADS * CHANGES, QUOTA, dropped);
        assertEquals(0, Standin.log().length, "the watcher dropped without a word: " + String.join("\n", Standin.log()));

        // Drained, the queue takes announcements again.
        try (TestDatabase db = new TestDatabase()) {
            long note = DominoAPIImpl.NSFNoteCreate(db.handle);
            try {
                DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
            } finally {
                DominoAPIImpl.NSFNoteClose(note);
            }
            assertEquals(WatcherServer.canonicalPath(db.handle), DominoAPIImpl.MQGet(queue, WatcherServer.WAIT, 30_000));
        }
        WatcherServer.assertDrained(queue);
    }

    /**
     * Eight writers, a note each in a database of their own, CHANGES updates, calling
     * {@code beforeEach} before every update; answers the changes made per canonical path.
     */
    private Map<String, Integer> write(CountDownLatch written, ThrowingRunnable beforeEach) throws Exception {
        List<Future<String>> writers = new ArrayList<>();
        for (int t = 0; t < THREADS; t++) {
            writers.add(pool.submit(() -> {
                DominoAPIImpl.NotesInitThread();
                try (TestDatabase db = new TestDatabase()) {
                    long note = DominoAPIImpl.NSFNoteCreate(db.handle);
                    try {
                        for (int i = 0; i < CHANGES; i++) {
                            beforeEach.run();
                            DominoAPIImpl.NSFItemSetText(note, "Counter", Integer.toString(i));
                            DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
                        }
                    } finally {
                        DominoAPIImpl.NSFNoteClose(note);
                    }
                    return WatcherServer.canonicalPath(db.handle);
                } finally {
                    written.countDown();
                    DominoAPIImpl.NotesTermThread();
                }
            }));
        }
        Map<String, Integer> sent = new HashMap<>();
        for (Future<String> writer : writers) sent.put(writer.get(120, TimeUnit.SECONDS), CHANGES);
        assertEquals(THREADS, sent.size(), "eight databases");
        return sent;
    }

    /** Announcements per path, read until the writers are done and the queue is empty. */
    private Map<String, Integer> read(CountDownLatch written) throws Exception {
        DominoAPIImpl.NotesInitThread();
        try {
            Map<String, Integer> seen = new HashMap<>();
            while (true) {
                boolean done = written.getCount() == 0;
                String path;
                try {
                    path = done ? DominoAPIImpl.MQGet(queue, 0, 0) : DominoAPIImpl.MQGet(queue, WatcherServer.WAIT, 50);
                } catch (DominoException e) {
                    if (e.getStatus() != MessageQueueTest.QUEUE_EMPTY && e.getStatus() != MessageQueueTest.QUEUE_TIMEOUT) throw e;
                    if (done) return seen;
                    continue;
                }
                seen.merge(path, 1, Integer::sum);
            }
        } finally {
            DominoAPIImpl.NotesTermThread();
        }
    }

    @FunctionalInterface
    private interface ThrowingRunnable {
        void run() throws Exception;
    }
}
