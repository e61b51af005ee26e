package com.velkora.bench;

import static com.velkora.sqlite.SQLiteImpl.*;

import com.velkora.sqlite.SQLiteImpl;
import java.lang.management.ManagementFactory;
import java.lang.management.ThreadMXBean;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;

/**
 * Where RowBench's row read (an integer and a 400-character text) spends its time: the C
 * loop, then the read through SQLiteImpl with pieces left out, then the same read with the
 * text's Java string made by other routes (benchmark-only natives in rowbenchc, on the
 * statement SQLiteImpl stepped), and the JVM's own cost of such a string. One JVM, every
 * loop once per round in turn, after an untimed round of each; thread CPU time per row,
 * best and median, and the median of each round's ratio to that round's C loop.
 *
 *   java ... com.velkora.bench.RowPieces [rows] [rounds] [loops, e.g. 0,3,9,11]   (classpath and library path as RowBench)
 */
public final class RowPieces {
    static native String textNone(long stmt, int col);

    static native String textCallOnly(long stmt, int col);

    static native String textUtf(long stmt, int col);

    static native String textWide(long stmt, int col);

    static native String textAlloc(long stmt, int col);

    static native String textCtor(long stmt, int col);

    static native String textCtorCritical(long stmt, int col);

    static native String textStatic(long stmt, int col);

    /** What textStatic calls; SQLiteImpl's own latin1 is the same. */
    static String latin1(byte[] ascii, int length) {
        return new String(ascii, 0, length, StandardCharsets.ISO_8859_1);
    }

    static final String FIXED = "x".repeat(400);

    /** What textCallOnly calls: a string made once, so that only the call is timed. */
    static String fixed(byte[] ignored, int length) {
        return FIXED;
    }

    interface Loop {
        long run() throws Exception;
    }

    static final ThreadMXBean THREADS = ManagementFactory.getThreadMXBean();
    static final String[] KEEP = new String[64];  // the Java-only loop's strings escape here
    static int rows;
    static long sink;

    public static void main(String[] args) throws Exception {
        rows = args.length > 0 ? Integer.parseInt(args[0]) : 200_000;
        int rounds = args.length > 1 ? Integer.parseInt(args[1]) : 10;
        if (!initlib(0)) throw new IllegalStateException("initlib");
        RowBench.rows = rows;
        RowBench.texts = RowBench.makeTexts();
        System.loadLibrary("rowbenchc");
        Path dir = Files.createTempDirectory("rowpieces");
        String file = dir.resolve("rows.db").toString();
        RowBench.fill(file);
        long db = open(file);
        byte[] text = RowBench.texts[0].getBytes(StandardCharsets.ISO_8859_1);
        String[] names = {
            "C loop (rowbenchc)",
            "step",
            "step + columnInt64",
            "step + columnInt64 + columnText (the bridge)",
            "  text copied out, no string",
            "  text copied out, a static call to Java, no string",
            "  string by NewStringUTF",
            "  string by NewString of the widened text",
            "  string by AllocObject + its value field set",
            "  string by NewObjectA String(byte[], 0, 0, n)",
            "    the same, array filled in a critical region",
            "  string by a static Java method (latin1)",
            "JVM alone: new String(byte[400], ISO_8859_1)",
        };
        Loop[] loops = {
            () -> RowBench.readC(file),
            () -> read(db, 0), () -> read(db, 1), () -> read(db, 2), () -> read(db, 3), () -> read(db, 4),
            () -> read(db, 5), () -> read(db, 6), () -> read(db, 7), () -> read(db, 8), () -> read(db, 9),
            () -> read(db, 10),
            () -> {
                long total = 0;
                for (int i = 0; i < rows; i++) {
                    String s = new String(text, 0, text.length, StandardCharsets.ISO_8859_1);
                    KEEP[i & 63] = s;
                    total += s.length();
                }
                return total;
            },
        };
        long expected = read(db, 2);
        for (int mode : new int[] {4, 5, 6, 7, 8, 9, 10})
            if (mode != 4 && read(db, mode) != expected) throw new IllegalStateException("route " + mode + " differs");
        int[] chosen = args.length > 2 ? Arrays.stream(args[2].split(",")).mapToInt(Integer::parseInt).toArray()
                : java.util.stream.IntStream.range(0, loops.length).toArray();
        if (chosen[0] != 0) throw new IllegalArgumentException("the C loop (0) comes first");
        double[][] ns = new double[loops.length][rounds];
        for (int i : chosen) time(loops[i]);
        for (int r = 0; r < rounds; r++)
            for (int i : chosen) ns[i][r] = time(loops[i]);
        System.out.printf("%d rows, best and median of %d rounds, ns per row of thread CPU time; ratio to the C loop:"
                + " median of the rounds' own%n", rows, rounds);
        for (int i : chosen) {
            double[] ratio = new double[rounds];
            for (int r = 0; r < rounds; r++) ratio[r] = ns[i][r] / ns[0][r];
            System.out.printf("%-52s %7.1f / %7.1f   %5.2fx%n", names[i], min(ns[i]), median(ns[i]), median(ratio));
        }
        SQLiteImpl.close(db);
        Files.deleteIfExists(Path.of(file));
        Files.deleteIfExists(dir);
    }

    /** The row read with the pieces of mode: 0 step, 1 and the integer, 2 and columnText, 3-10 another text route. */
    static long read(long db, int mode) {
        long s = prepare(db, "SELECT id, txt FROM t");
        long total = 0;
        while (step(s) == SQLITE_ROW) {
            if (mode >= 1) total += columnInt64(s, 0);
            switch (mode) {
                case 2: total += columnText(s, 1).length(); break;
                case 3: textNone(s, 1); total += 400; break;
                case 4: total += textCallOnly(s, 1).length(); break;
                case 5: total += textUtf(s, 1).length(); break;
                case 6: total += textWide(s, 1).length(); break;
                case 7: total += textAlloc(s, 1).length(); break;
                case 8: total += textCtor(s, 1).length(); break;
                case 9: total += textCtorCritical(s, 1).length(); break;
                case 10: total += textStatic(s, 1).length(); break;
                default: break;
            }
        }
        SQLiteImpl.finalize(s);
        return total;
    }

    static double time(Loop l) throws Exception {
        System.gc();
        long t0 = THREADS.getCurrentThreadCpuTime();
        sink += l.run();
        return (THREADS.getCurrentThreadCpuTime() - t0) / (double) rows;
    }

    static double min(double[] v) {
        return Arrays.stream(v).min().getAsDouble();
    }

    static double median(double[] v) {
        double[] s = v.clone();
        Arrays.sort(s);
        return s.length % 2 == 1 ? s[s.length / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
    }
}
