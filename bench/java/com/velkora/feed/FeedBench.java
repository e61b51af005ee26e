package com.velkora.feed;

import com.velkora.domino.napi.DominoAPIImpl;
import com.velkora.domino.napi.DominoException;
import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.struct.OID;
import com.velkora.domino.napi.struct.TIMEDATE;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.atomic.AtomicBoolean;

/**
 * The feed measured side by side in one run, on the stand-in with the watcher loaded and
 * the store in WAL mode with synchronous=NORMAL:
 *
 * <ol>
 *   <li>an initial sync of {@code notes} notes (notes/s), and its cost per note split into
 *       the stand-in reading the notes from C (the same table, information, open and item
 *       scan), SQLiteImpl writing the same rows in one transaction, and the rest (the bridge
 *       and the conversion to JSON); medians of {@code rounds};
 *   <li>a sync after 1% of the notes changed, against the full one;
 *   <li>freshness: a change until its row is visible to another connection, while the feed
 *       runs, median and 99th percentile, with the watcher's share (the change until
 *       {@code MQGet} returns) measured apart.
 * </ol>
 *
 * <p>Usage: {@code FeedBench <libnsfwatch.so> [notes] [rounds] [samples]}.
 */
public final class FeedBench {
    static {
        System.loadLibrary("feedbench");
    }

    private FeedBench() {}

    /** The stand-in's part of a sync, read in C; a sum over what was read. */
    static native long readAllNative(long hDb);

    public static void main(String[] args) throws Exception {
        if (args.length < 1) {
            System.err.println("usage: FeedBench <libnsfwatch.so> [notes] [rounds] [samples]");
            System.exit(64);
        }
        int notes = args.length > 1 ? Integer.parseInt(args[1]) : 100_000;
        int rounds = args.length > 2 ? Integer.parseInt(args[2]) : 3;
        int samples = args.length > 3 ? Integer.parseInt(args[3]) : 2_000;
        Path dir = Files.createTempDirectory("feed-bench");
        Path ini = dir.resolve("notes.ini");
        Files.writeString(ini, "EXTMGR_ADDINS=" + args[0] + "\n", StandardCharsets.UTF_8);
        DominoAPIImpl.NotesInitExtended(new String[] {"bench", "=" + ini});
        String path = "bench/feed.nsf";
        DominoAPIImpl.NSFDbCreate(path, (short) 0, true);
        long hDb = DominoAPIImpl.NSFDbOpen(path);
        try {
            int[] ids = new int[notes];
            for (int i = 0; i < notes; i++) {
                long note = DominoAPIImpl.NSFNoteCreate(hDb);
                DominoAPIImpl.NSFItemSetText(note, "Subject", "document " + i);
                DominoAPIImpl.NSFItemSetText(note, "Form", i % 3 == 0 ? "Order" : "Memo");
                DominoAPIImpl.NSFItemSetNumber(note, "Amount", i * 1.5);
                DominoAPIImpl.NSFItemSetText(note, "Customer", "customer " + (i % 977));
                DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
                ids[i] = noteId(note);
                DominoAPIImpl.NSFNoteClose(note);
            }
            drain();
            initialSync(dir, path, hDb, ids, rounds);
            freshness(dir, samples);
        } finally {
            DominoAPIImpl.NSFDbClose(hDb);
            DominoAPIImpl.NSFDbDelete(path);
            DominoAPIImpl.NotesTerm();
            try (var files = Files.list(dir)) {
                for (Path f : (Iterable<Path>) files::iterator) {
                    Files.deleteIfExists(f);
                }
            }
            Files.deleteIfExists(dir);
        }
    }

    private static void initialSync(Path dir, String path, long hDb, int[] ids, int rounds) throws Exception {
        int notes = ids.length;
        double[] sync = new double[rounds];
        double[] fromC = new double[rounds];
        double[] sqlite = new double[rounds];
        double[] incremental = new double[rounds];
        int fileNo = 0;
        for (int r = -1; r < rounds; r++) {
            Path file = dir.resolve("full" + (fileNo++) + ".sqlite");
            long t0 = System.nanoTime();
            int written;
            try (FeedStore store = FeedStore.open(file.toString()); Feed feed = new Feed(store)) {
                written = feed.sync(path).changes();
                long t1 = System.nanoTime();
                if (readAllNative(hDb) < 0) {
                    throw new AssertionError("the C read failed");
                }
                long t2 = System.nanoTime();
                List<Change> rows = readWithoutStore(hDb);
                if (written != notes || rows.size() != notes) {
                    throw new AssertionError(written + " / " + rows.size() + " of " + notes);
                }
                Path other = dir.resolve("rows" + (fileNo++) + ".sqlite");
                long t3;
                long t4;
                try (FeedStore only = FeedStore.open(other.toString())) {
                    t3 = System.nanoTime();
                    only.record(path, rows, 1L);
                    t4 = System.nanoTime();
                }
                // 1% of the notes change; the cursor limits the next sync to them
                for (int i = 0; i < notes; i += 100) {
                    long note = DominoAPIImpl.NSFNoteOpen(hDb, ids[i], (short) 0);
                    DominoAPIImpl.NSFItemSetText(note, "Subject", "changed in round " + r);
                    DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
                    DominoAPIImpl.NSFNoteClose(note);
                }
                drain();
                long t5 = System.nanoTime();
                int changed = feed.sync(path).changes();
                long t6 = System.nanoTime();
                if (changed != (notes + 99) / 100) {
                    throw new AssertionError(changed + " changed");
                }
                if (r >= 0) {
                    sync[r] = (t1 - t0) / 1e6;
                    fromC[r] = (t2 - t1) / 1e6;
                    sqlite[r] = (t4 - t3) / 1e6;
                    incremental[r] = (t6 - t5) / 1e6;
                }
            }
        }
        double s = median(sync);
        double c = median(fromC);
        double q = median(sqlite);
        double rest = s - c - q;
        System.out.printf("initial sync of %d notes (4 items each), median of %d rounds%n", notes, rounds);
        System.out.printf("  the feed                     %9.1f ms  %,10.0f notes/s  %6.2f us/note%n", s, notes / s * 1000, s * 1000 / notes);
        System.out.printf("  the stand-in read from C     %9.1f ms  %17s  %6.2f us/note%n", c, "", c * 1000 / notes);
        System.out.printf("  SQLiteImpl writing the rows  %9.1f ms  %17s  %6.2f us/note%n", q, "", q * 1000 / notes);
        System.out.printf("  the rest (bridge, JSON)      %9.1f ms  %17s  %6.2f us/note%n", rest, "", rest * 1000 / notes);
        System.out.printf("  rest / (C read + SQLite)     %9.2f  (goal <= 1)%n", rest / (c + q));
        System.out.printf("  sync of 1%% changed           %9.1f ms  = %.3f of the full sync%n", median(incremental),
                median(incremental) / s);
    }

    /**
     * On a database of its own of {@value #FRESH_NOTES} notes: on the stand-in the cost of
     * syncing one change grows with the database (milliseconds at 100,000 notes).
     */
    private static void freshness(Path dir, int samples) throws Exception {
        String path = "bench/fresh.nsf";
        DominoAPIImpl.NSFDbCreate(path, (short) 0, true);
        long hDb = DominoAPIImpl.NSFDbOpen(path);
        try {
            int[] ids = new int[FRESH_NOTES];
            for (int i = 0; i < ids.length; i++) {
                long note = DominoAPIImpl.NSFNoteCreate(hDb);
                DominoAPIImpl.NSFItemSetText(note, "Subject", "document " + i);
                DominoAPIImpl.NSFItemSetNumber(note, "Amount", i * 1.5);
                DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
                ids[i] = noteId(note);
                DominoAPIImpl.NSFNoteClose(note);
            }
            drain();
            freshness(dir, path, hDb, ids, samples);
        } finally {
            DominoAPIImpl.NSFDbClose(hDb);
            DominoAPIImpl.NSFDbDelete(path);
        }
    }

    static final int FRESH_NOTES = 1_000;

    private static void freshness(Path dir, String path, long hDb, int[] ids, int samples) throws Exception {
        // the watcher's share: a change until MQGet returns its announcement, no feed running
        double[] watcher = new double[samples];
        int q = DominoAPIImpl.MQOpen(Feed.QUEUE, 0);
        try {
            for (int i = 0; i < samples; i++) {
                long note = DominoAPIImpl.NSFNoteOpen(hDb, ids[i % ids.length], (short) 0);
                DominoAPIImpl.NSFItemSetText(note, "Subject", "watched " + i);
                long t0 = System.nanoTime();
                DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
                DominoAPIImpl.MQGet(q, Feed.MQ_WAIT_FOR_MSG, 1_000);
                watcher[i] = (System.nanoTime() - t0) / 1e3;
                DominoAPIImpl.NSFNoteClose(note);
                drain(q);
            }
        } finally {
            DominoAPIImpl.MQClose(q, 0);
        }

        // end to end: the feed runs in a thread of its own; another connection looks for the row
        String file = dir.resolve("fresh.sqlite").toString();
        double[] endToEnd = new double[samples];
        double[] runQueue = new double[samples];
        try (FeedStore store = FeedStore.open(file); Feed feed = new Feed(store)) {
            feed.catchUp();
            // Commits counted under a lock the measuring thread sleeps on: spinning would take
            // a core from the feed on a machine of two.
            long[] commits = {0};
            Object committed = new Object();
            Feed.hook = step -> {
                if (step.equals("committed")) {
                    synchronized (committed) {
                        commits[0]++;
                        committed.notifyAll();
                    }
                }
            };
            AtomicBoolean stop = new AtomicBoolean();
            java.util.concurrent.CompletableFuture<Path> feedTask = new java.util.concurrent.CompletableFuture<>();
            Thread runner = new Thread(() -> {
                feedTask.complete(threadSchedstat());
                DominoAPIImpl.NotesInitThread();
                try {
                    feed.run(stop::get, 100, p -> {});
                } finally {
                    DominoAPIImpl.NotesTermThread();
                }
            }, "feed");
            runner.start();
            Path feedStat = feedTask.get();
            Path ownStat = threadSchedstat();
            try (FeedStore reader = FeedStore.open(file)) {
                String unid = unid(hDb, ids[0]);
                for (int i = 0; i < samples; i++) {
                    String value = "fresh " + i;
                    long note = DominoAPIImpl.NSFNoteOpen(hDb, ids[0], (short) 0);
                    DominoAPIImpl.NSFItemSetText(note, "Subject", value);
                    long seen;
                    synchronized (committed) {
                        seen = commits[0];
                    }
                    long waited = runQueueWait(feedStat) + runQueueWait(ownStat);
                    long t0 = System.nanoTime();
                    DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
                    // wait for a commit, then look once: polling SQLite meanwhile would compete
                    // with the feed's own transaction for the file's locks
                    for (;;) {
                        synchronized (committed) {
                            while (commits[0] == seen) {
                                committed.wait();
                            }
                            seen = commits[0];
                        }
                        if (!reader.query("SELECT 1 FROM feed_doc WHERE db = ? AND unid = ? AND jsonval(items, 'Subject') = ?",
                                path, unid, value).isEmpty()) {
                            break;
                        }
                    }
                    long t1 = System.nanoTime();
                    endToEnd[i] = (t1 - t0) / 1e3;
                    runQueue[i] = (runQueueWait(feedStat) + runQueueWait(ownStat) - waited) / 1e3;
                    DominoAPIImpl.NSFNoteClose(note);
                }
            } finally {
                stop.set(true);
                runner.join();
                Feed.hook = step -> {};
            }
        }
        System.out.printf("freshness, %d changes in a database of %d notes (WAL, synchronous=NORMAL)%n", samples,
                ids.length);
        System.out.printf("  watcher: change -> MQGet returns  median %8.1f us  p99 %8.1f us  (goal: median <= 50 us)%n",
                percentile(watcher, 50), percentile(watcher, 99));
        System.out.printf("  change -> row visible             median %8.1f us  p99 %8.1f us  (goal: p99 <= 5000 us)%n",
                percentile(endToEnd, 50), percentile(endToEnd, 99));
        double[] own = new double[samples];
        for (int i = 0; i < samples; i++) {
            own[i] = Math.max(0, endToEnd[i] - runQueue[i]);
        }
        System.out.printf("  of which runnable, not running    median %8.1f us  p99 %8.1f us  (the writer's and the feed's"
                + " threads waiting for a CPU)%n", percentile(runQueue, 50), percentile(runQueue, 99));
        System.out.printf("  the rest                          median %8.1f us  p99 %8.1f us%n", percentile(own, 50),
                percentile(own, 99));
    }

    /** The calling thread's scheduler statistics file (Linux). */
    private static Path threadSchedstat() {
        try {
            // "<pid>/task/<tid>"
            return Path.of("/proc").resolve(Files.readSymbolicLink(Path.of("/proc/thread-self"))).resolve("schedstat");
        } catch (java.io.IOException e) {
            return null;
        }
    }

    /** Nanoseconds the thread has spent runnable but not running, 0 where the kernel does not say. */
    private static long runQueueWait(Path schedstat) {
        if (schedstat == null) {
            return 0;
        }
        try {
            return Long.parseLong(Files.readString(schedstat).trim().split(" ")[1]);
        } catch (java.io.IOException | RuntimeException e) {
            return 0;
        }
    }

    private static String unid(long hDb, int id) {
        try (OID oid = new OID(); TIMEDATE modified = new TIMEDATE()) {
            DominoAPIImpl.NSFDbGetNoteInfo(hDb, id, oid, modified, new BaseIntRef());
            return oid.getUNID().toString();
        }
    }

    private static void drain() {
        int q = DominoAPIImpl.MQOpen(Feed.QUEUE, 0);
        try {
            drain(q);
        } finally {
            DominoAPIImpl.MQClose(q, 0);
        }
    }

    private static void drain(int q) {
        for (;;) {
            try {
                DominoAPIImpl.MQGet(q, 0, 0);
            } catch (DominoException e) {
                return;
            }
        }
    }

    private static double percentile(double[] values, int p) {
        double[] v = values.clone();
        Arrays.sort(v);
        return v[Math.min(v.length - 1, (int) Math.ceil(p / 100.0 * v.length) - 1)];
    }

    /** The feed's reads of every note (information, items) as the rows it writes, without writing them. */
    private static List<Change> readWithoutStore(long hDb) {
        List<Change> items = new ArrayList<>();
        try (TIMEDATE since = new TIMEDATE(); TIMEDATE until = new TIMEDATE()) {
            long table = DominoAPIImpl.NSFDbGetModifiedNoteTable(hDb, Feed.NOTE_CLASS_DOCUMENT, since, until);
            try {
                BaseIntRef id = new BaseIntRef();
                BaseIntRef cls = new BaseIntRef();
                for (boolean more = DominoAPIImpl.IDScan(table, true, id); more;
                        more = DominoAPIImpl.IDScan(table, false, id)) {
                    try (OID oid = new OID(); TIMEDATE modified = new TIMEDATE()) {
                        DominoAPIImpl.NSFDbGetNoteInfo(hDb, id.get(), oid, modified, cls);
                        long note = DominoAPIImpl.NSFNoteOpen(hDb, id.get(), (short) 0);
                        try {
                            items.add(new Change(id.get(), oid.getUNID().toString(), cls.get(), false,
                                    modified.toLong(), NoteItems.read(note)));
                        } finally {
                            DominoAPIImpl.NSFNoteClose(note);
                        }
                    }
                }
            } finally {
                DominoAPIImpl.IDDestroyTable(table);
            }
        }
        return items;
    }

    private static double median(double[] values) {
        double[] v = values.clone();
        Arrays.sort(v);
        return v[v.length / 2];
    }

    /** The note ID (header field 1). */
    private static int noteId(long note) {
        long slot = com.velkora.domino.napi.c.C.malloc(4);
        try {
            DominoAPIImpl.NSFNoteGetInfo(note, (short) 1, slot);
            return com.velkora.domino.napi.c.C.getDWORD(slot, 0);
        } finally {
            com.velkora.domino.napi.c.C.free(slot);
        }
    }
}
