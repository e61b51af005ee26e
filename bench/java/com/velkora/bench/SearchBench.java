package com.velkora.bench;

import com.velkora.domino.napi.DominoAPIImpl;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.proc.NSFSEARCHPROC;
import java.lang.management.ManagementFactory;
import java.lang.management.ThreadMXBean;
import java.util.Arrays;

/**
 * The bridge's search callback path per matched note, against a plain loop over the same
 * note IDs doing the same per-note work (reading a note ID and a class, summing them).
 *
 * <p>100,000 notes; a formula that selects half of them and one that selects none cost the
 * stand-in the same evaluation over every note, so their difference over the matches is
 * what each match costs: the SEARCH_MATCH and its copy, the call into Java, the callback's
 * two reads through C. Rounds alternate the three runs after an untimed round of each;
 * the best round of each counts, by thread CPU time.
 *
 *   java -Djava.library.path=<nsfbridge dir>:<libnotes dir> -cp velkora-domino.jar:velkora-domino-bench.jar
 *        com.velkora.bench.SearchBench [notes] [rounds]
 */
public final class SearchBench {
    private static final ThreadMXBean THREADS = ManagementFactory.getThreadMXBean();
    private static final short CLASS_DOCUMENT = 1;

    private static long sum;

    /** Reads the note ID and class of each match, as a caller that only wants IDs would. */
    static final class Reader extends NSFSEARCHPROC {
        int[] ids;
        int count;

        Reader(int capacity) {
            ids = new int[capacity];
        }

        @Override
        public short callback(long searchMatchPtr, long summaryBufferPtr) {
            int id = C.getDWORD(searchMatchPtr, 16);
            sum += id + C.getWORD(searchMatchPtr, 48);
            ids[count++] = id;
            return 0;
        }
    }

    public static void main(String[] args) {
        int notes = args.length > 0 ? Integer.parseInt(args[0]) : 100_000;
        int rounds = args.length > 1 ? Integer.parseInt(args[1]) : 7;
        DominoAPIImpl.NotesInit();
        String path = "bench" + ProcessHandle.current().pid() + ".nsf";
        DominoAPIImpl.NSFDbCreate(path, (short) 0, false);
        long db = DominoAPIImpl.NSFDbOpen(path);
        for (int i = 0; i < notes; i++) {
            long note = DominoAPIImpl.NSFNoteCreate(db);
            DominoAPIImpl.NSFItemSetText(note, "Subject", "note " + i);
            DominoAPIImpl.NSFItemSetNumber(note, "Index", i);
            DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
            DominoAPIImpl.NSFNoteClose(note);
        }
        long half = compile("SELECT Index < " + notes / 2);
        long none = compile("SELECT Index < 0");

        Reader reader = new Reader(notes);
        search(db, half, reader);
        int matches = reader.count;
        int[] ids = Arrays.copyOf(reader.ids, matches);
        short[] classes = new short[matches];
        Arrays.fill(classes, CLASS_DOCUMENT);
        search(db, none, new Reader(1));
        loop(ids, classes);

        double[] all = new double[rounds];
        double[] empty = new double[rounds];
        double[] plain = new double[rounds];
        for (int r = 0; r < rounds; r++) {
            all[r] = timed(() -> search(db, half, new Reader(notes)));
            empty[r] = timed(() -> search(db, none, new Reader(1)));
            plain[r] = timed(() -> loop(ids, classes));
        }
        double perMatch = (best(all) - best(empty)) / matches;
        double perId = best(plain) / matches;
        System.out.printf("%d notes, %d matches, best of %d rounds, thread CPU time%n", notes, matches, rounds);
        System.out.printf("  search selecting half:   %8.2f ms%n", best(all) / 1e6);
        System.out.printf("  search selecting none:   %8.2f ms  (the formula over every note)%n", best(empty) / 1e6);
        System.out.printf("  callback path per match: %8.1f ns%n", perMatch);
        System.out.printf("  plain loop per ID:       %8.1f ns%n", perId);
        System.out.printf("  ratio:                   %8.0fx%n", perMatch / perId);

        DominoAPIImpl.OSMemFree(half);
        DominoAPIImpl.OSMemFree(none);
        DominoAPIImpl.NSFDbClose(db);
        DominoAPIImpl.NSFDbDelete(path);
        if (sum == 42) {
            System.out.println();  // keeps the sums alive
        }
    }

    private static long compile(String text) {
        return DominoAPIImpl.NSFFormulaCompile(null, text, null, null, null, null, null, null);
    }

    private static void search(long db, long formula, Reader reader) {
        DominoAPIImpl.NSFSearch(db, formula, null, (short) 0, CLASS_DOCUMENT, null, reader, null);
    }

    private static void loop(int[] ids, short[] classes) {
        long s = 0;
        for (int i = 0; i < ids.length; i++) {
            s += ids[i] + classes[i];
        }
        sum += s;
    }

    private static double timed(Runnable run) {
        long start = THREADS.getCurrentThreadCpuTime();
        run.run();
        return THREADS.getCurrentThreadCpuTime() - start;
    }

    private static double best(double[] rounds) {
        return Arrays.stream(rounds).min().orElse(0);
    }
}
