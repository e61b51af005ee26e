package com.velkora.bench;

import com.velkora.domino.napi.DominoAPIImpl;
import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.BaseShortRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.COLLECTIONPOSITION;
import java.lang.management.ManagementFactory;
import java.lang.management.ThreadMXBean;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.Arrays;

/**
 * Paging through a 100,000-entry view in pages of 1,000 entries, the way a Java application
 * lists documents: NIFReadEntries from the last position with skip 1, each buffer copied
 * out once and walked (note ID and summary length per entry), then freed.
 *
 * <p>Two figures, from one run: the time per page of the last tenth of the pages against
 * the first tenth (a positioning cost that grows with the position would show as a ratio
 * far above 1), and entries per second through the bridge against the stand-in's own read
 * loop called from C (CollectionBench.readAllNative) over the same collection: the bridge's
 * and Java's share of the cost. Rounds alternate the two sides after an untimed round of
 * each; the best round of each counts, by thread CPU time.
 *
 *   java -Djava.library.path=<nsfbridge dir>:<libnotes dir>:<bench dir> -cp velkora-domino.jar:velkora-domino-bench.jar
 *        com.velkora.bench.CollectionBench [entries] [page] [rounds]
 */
public final class CollectionBench {
    private static final ThreadMXBean THREADS = ManagementFactory.getThreadMXBean();
    private static final short NAVIGATE_NEXT = 1;
    private static final int MASK = 0x1 | 0x2000;  // note ID, summary values

    static native long readAllNative(short hCollection, int pageSize);

    /** Nanoseconds of thread CPU time per page, in page order, of the last bridge pass. */
    static long[] pageTimes;

    public static void main(String[] args) {
        int entries = args.length > 0 ? Integer.parseInt(args[0]) : 100_000;
        int page = args.length > 1 ? Integer.parseInt(args[1]) : 1_000;
        int rounds = args.length > 2 ? Integer.parseInt(args[2]) : 5;
        System.loadLibrary("collectionbench");
        DominoAPIImpl.NotesInit();
        String path = "collbench" + ProcessHandle.current().pid() + ".nsf";
        DominoAPIImpl.NSFDbCreate(path, (short) 0, false);
        long db = DominoAPIImpl.NSFDbOpen(path);
        for (int i = 0; i < entries; i++) {
            long note = DominoAPIImpl.NSFNoteCreate(db);
            // Sort order unlike note ID order, so the view really sorts.
            DominoAPIImpl.NSFItemSetText(note, "Name", String.format("name %06d", (i * 7919L) % entries));
            DominoAPIImpl.NSFItemSetNumber(note, "Index", i);
            DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
            DominoAPIImpl.NSFNoteClose(note);
        }
        int view = makeView(db);
        short coll = DominoAPIImpl.NIFOpenCollection(db, db, view, (short) 0, 0, 0, null, 0, 0);

        long expected = readAllNative(coll, page);
        if (readAll(coll, page) != expected) throw new AssertionError("the two loops read different entries");
        double[] bridge = new double[rounds];
        double[] plain = new double[rounds];
        double[] ratios = new double[rounds];
        for (int r = 0; r < rounds; r++) {
            long t0 = THREADS.getCurrentThreadCpuTime();
            if (readAll(coll, page) != expected) throw new AssertionError("bridge pass");
            long t1 = THREADS.getCurrentThreadCpuTime();
            if (readAllNative(coll, page) != expected) throw new AssertionError("C pass");
            long t2 = THREADS.getCurrentThreadCpuTime();
            bridge[r] = entries / ((t1 - t0) / 1e9);
            plain[r] = entries / ((t2 - t1) / 1e9);
            int tenth = Math.max(1, pageTimes.length / 10);
            long first = Arrays.stream(pageTimes, 0, tenth).sum();
            long last = Arrays.stream(pageTimes, pageTimes.length - tenth, pageTimes.length).sum();
            ratios[r] = (double) last / first;
        }
        DominoAPIImpl.NIFCloseCollection(coll);
        DominoAPIImpl.NSFDbClose(db);
        DominoAPIImpl.NSFDbDelete(path);

        Arrays.sort(ratios);
        System.out.printf("%d entries in pages of %d, best of %d rounds (thread CPU time)%n", entries, page, rounds);
        System.out.printf("  time per page, last tenth / first tenth: median %.2f (range %.2f-%.2f)%n",
                ratios[rounds / 2], ratios[0], ratios[rounds - 1]);
        double b = Arrays.stream(bridge).max().getAsDouble();
        double p = Arrays.stream(plain).max().getAsDouble();
        System.out.printf("  through the bridge (Java): %,.0f entries/s%n", b);
        System.out.printf("  the stand-in's loop in C:  %,.0f entries/s%n", p);
        System.out.printf("  bridge / C: %.2f (the bridge's and Java's share: %.0f%% of the time)%n", b / p,
                100 * (1 - b / p));
    }

    /** A view of every document sorted by Name. */
    private static int makeView(long db) {
        long note = DominoAPIImpl.NSFNoteCreate(db);
        long word = C.calloc(1, 2);
        C.setWORD(word, 0, (short) 8);
        DominoAPIImpl.NSFNoteSetInfo(note, (short) 3, word);
        C.free(word);
        DominoAPIImpl.NSFItemSetText(note, "$TITLE", "By name");
        DominoAPIImpl.NSFItemSetText(note, "$VelkoraColumns", "Name");
        DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
        long id = C.calloc(1, 4);
        DominoAPIImpl.NSFNoteGetInfo(note, (short) 1, id);
        int viewId = C.getDWORD(id, 0);
        C.free(id);
        DominoAPIImpl.NSFNoteClose(note);
        return viewId;
    }

    /** The bridge pass: the sum of the note IDs read, as readAllNative answers it. */
    static long readAll(short coll, int page) {
        long[] times = new long[0];
        int pages = 0;
        long sum = 0;
        byte[] bytes = new byte[65536];
        BaseShortRef length = new BaseShortRef();
        BaseIntRef returned = new BaseIntRef();
        try (COLLECTIONPOSITION pos = new COLLECTIONPOSITION()) {
            for (;;) {
                long t0 = THREADS.getCurrentThreadCpuTime();
                long buffer = DominoAPIImpl.NIFReadEntries(coll, pos, NAVIGATE_NEXT, 1, NAVIGATE_NEXT, page, MASK,
                        length, null, returned, null);
                if (buffer == 0) {
                    break;
                }
                int size = length.get() & 0xFFFF;
                long address = DominoAPIImpl.OSLockObject(buffer);
                C.readByteArray(bytes, 0, address, 0, size);
                DominoAPIImpl.OSUnlockObject(buffer);
                DominoAPIImpl.OSMemFree(buffer);
                ByteBuffer in = ByteBuffer.wrap(bytes, 0, size).order(ByteOrder.LITTLE_ENDIAN);
                int at = 0;
                for (int i = 0, n = returned.get(); i < n; i++) {
                    sum += in.getInt(at);
                    at += 4 + (in.getShort(at + 4) & 0xFFFF);
                }
                if (pages == times.length) {
                    times = Arrays.copyOf(times, Math.max(16, pages * 2));
                }
                times[pages++] = THREADS.getCurrentThreadCpuTime() - t0;
            }
        }
        pageTimes = Arrays.copyOf(times, pages);
        return sum;
    }
}
