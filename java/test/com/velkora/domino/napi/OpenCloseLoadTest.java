package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.standin.Standin;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicLong;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.extension.ExtendWith;

/**
 * Sixteen threads open databases and notes, read them and close them again for a while
 * (velkora.load.seconds, 8 by default; a minute for the figures in the docs): every read
 * answers what was stored, no handle stays open, and the C heap ends where it stood after
 * the warm-up. Resident memory before and after is printed for the record.
 */
@ExtendWith(StandinRuntime.class)
class OpenCloseLoadTest {
    private static final int THREADS = 16;
    private static final int DATABASES = 4;
    private static final int NOTES = 40;

    private static long residentKb() throws IOException {
        for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
            if (line.startsWith("VmRSS:")) return Long.parseLong(line.replaceAll("[^0-9]", ""));
        }
        return -1;
    }

    private static String subject(int db, int note) {
        return "Database " + db + " note " + note + " — ünïcode €";
    }

    /** Runs every thread's loop until the deadline; answers the reads made. */
    private static long hammer(List<TestDatabase> dbs, int[][] ids, long millis) throws Exception {
        long deadline = System.nanoTime() + millis * 1_000_000L;
        AtomicLong reads = new AtomicLong();
        List<Throwable> failures = Collections.synchronizedList(new ArrayList<>());
        CountDownLatch go = new CountDownLatch(1);
        List<Thread> threads = new ArrayList<>();
        for (int t = 0; t < THREADS; t++) {
            final int seed = t;
            Thread thread = new Thread(() -> {
                DominoAPIImpl.NotesInitThread();
                try {
                    go.await();
                    for (int i = seed; System.nanoTime() < deadline; i++) {
                        int d = i % DATABASES;
                        int n = (i * 7) % NOTES;
                        long hDb = DominoAPIImpl.NSFDbOpen(dbs.get(d).path);
                        try {
                            long hNote = DominoAPIImpl.NSFNoteOpen(hDb, ids[d][n], (short) 0);
                            try {
                                String got = DominoAPIImpl.NSFItemGetText(hNote, "Subject", (short) 200);
                                if (!subject(d, n).equals(got)) throw new AssertionError("read " + got);
                                if (!DominoAPIImpl.NSFItemIsPresent(hNote, "Count")) throw new AssertionError("no Count");
                            } finally {
                                DominoAPIImpl.NSFNoteClose(hNote);
                            }
                        } finally {
                            DominoAPIImpl.NSFDbClose(hDb);
                        }
                        reads.incrementAndGet();
                    }
                } catch (Throwable e) {
                    failures.add(e);
                } finally {
                    DominoAPIImpl.NotesTermThread();
                }
            });
            thread.start();
            threads.add(thread);
        }
        go.countDown();
        for (Thread t : threads) t.join();
        if (!failures.isEmpty()) throw new AssertionError(failures.size() + " thread(s) failed", failures.get(0));
        return reads.get();
    }

    @Test
    @Timeout(600)
    void sixteenThreadsOpenReadAndCloseWithoutLeaking() throws Exception {
        long seconds = Long.getLong("velkora.load.seconds", 8);
        List<TestDatabase> dbs = new ArrayList<>();
        int[][] ids = new int[DATABASES][NOTES];
        try {
            for (int d = 0; d < DATABASES; d++) {
                TestDatabase db = new TestDatabase();
                dbs.add(db);
                for (int n = 0; n < NOTES; n++) {
                    long note = DominoAPIImpl.NSFNoteCreate(db.handle);
                    DominoAPIImpl.NSFItemSetText(note, "Subject", subject(d, n));
                    DominoAPIImpl.NSFItemSetNumber(note, "Count", n);
                    DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
                    ids[d][n] = NotesFixtures.noteId(note);
                    DominoAPIImpl.NSFNoteClose(note);
                }
            }
            String[] before = Standin.openHandles();

            long warm = hammer(dbs, ids, Math.max(1000, seconds * 250));  // JIT, allocator and thread caches settle
            System.gc();
            long heapBefore = RuntimeProbe.heapInUse();
            long rssBefore = residentKb();
            long reads = hammer(dbs, ids, seconds * 1000);
            System.gc();
            long heapAfter = RuntimeProbe.heapInUse();
            long rssAfter = residentKb();
            System.out.printf("load: %d threads, %d s, %d open-read-close rounds (%d warm-up); resident %d kB -> %d kB;"
                            + " C heap in use %d -> %d bytes%n",
                    THREADS, seconds, reads, warm, rssBefore, rssAfter, heapBefore, heapAfter);

            assertTrue(reads >= 10_000, "too few rounds to show a leak: " + reads);
            assertArrayEquals(before, Standin.openHandles(), "handles left open by the load");
            if (heapBefore > 0) {  // mallinfo answers nothing under the sanitizer runtime
                // Both figures are taken after the threads have ended (their allocator caches
                // with them); a leak of a few bytes per round exceeds 2 MB over the run.
                long grown = heapAfter - heapBefore;
                assertTrue(grown < 2_000_000, "C heap grew by " + grown + " bytes over " + reads + " rounds");
            }
        } finally {
            for (TestDatabase db : dbs) db.close();
        }
        assertEquals(0, Standin.openHandles().length, "all closed");
    }
}
