package com.velkora.bench;

import static com.velkora.sqlite.SQLiteImpl.*;

import com.velkora.sqlite.SQLiteImpl;
import java.lang.management.ManagementFactory;
import java.lang.management.ThreadMXBean;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Random;

/** Where the row read's time goes: the same read loop with pieces left out or swapped, one JVM, interleaved rounds. */
public final class RowPieces {
    static native String textNone(long stmt, int col);
    static native String textUtf(long stmt, int col);
    static native String textWide(long stmt, int col);
    static native String textAlloc(long stmt, int col);
    static native String textCtor(long stmt, int col);
    static native String textCtorCritical(long stmt, int col);
    static native String textStatic(long stmt, int col);

    static String latin1(byte[] b, int n) { return new String(b, 0, n, StandardCharsets.ISO_8859_1); }

    interface Loop { long run(long db) throws Exception; }

    static final ThreadMXBean THREADS = ManagementFactory.getThreadMXBean();
    static int rows;
    static long sink;
    static final String[] keep = new String[64];

    public static void main(String[] args) throws Exception {
        rows = args.length > 0 ? Integer.parseInt(args[0]) : 200_000;
        int rounds = args.length > 1 ? Integer.parseInt(args[1]) : 10;
        if (!initlib(0)) throw new IllegalStateException("initlib");
        RowBench.rows = rows;
        RowBench.texts = new String[1024];
        Random rnd = new Random(7);
        for (int i = 0; i < 1024; i++) {
            StringBuilder b = new StringBuilder(400);
            while (b.length() < 400) b.append((char) ('a' + rnd.nextInt(26))).append(rnd.nextInt(5) == 0 ? " " : "");
            b.setLength(400);
            RowBench.texts[i] = b.toString();
        }
        System.loadLibrary("rowbenchc");
        Path dir = Files.createTempDirectory("rowpieces");
        String file = dir.resolve("rows.db").toString();
        RowBench.fill(file);
        long db = open(file);
        byte[] src = RowBench.texts[0].getBytes(StandardCharsets.ISO_8859_1);
        String[] names = {"C loop (readC)", "step", "step + int", "step + int + columnText", "step + int + text, no string",
                "step + int + NewStringUTF", "step + int + NewString (widened)", "step + int + AllocObject+fields", "step + int + pooled byte[] + String(byte[],0,0,n)", "  the same, filled in a critical region", "  the same, a static Java method makes it",
                "Java: new String(byte[400], ISO_8859_1)"};
        Loop[] loops = {
            d -> RowBench.readC(file),
            d -> read(d, 0), d -> read(d, 1), d -> read(d, 2), d -> read(d, 3), d -> read(d, 4), d -> read(d, 5), d -> read(d, 6), d -> read(d, 7), d -> read(d, 8), d -> read(d, 9),
            d -> { long t = 0; for (int i = 0; i < rows; i++) { String x = new String(src, 0, 400, StandardCharsets.ISO_8859_1); keep[i & 63] = x; t += x.length(); } return t; },
        };
        double[][] ns = new double[loops.length][rounds];
        String only = System.getenv("ONLY");
        if (only != null) {
            Loop l = loops[Integer.parseInt(only)];
            for (int r = 0; r < rounds; r++) System.out.printf("%s %.1f ns/row%n", names[Integer.parseInt(only)], time(l, db));
            return;
        }
        for (Loop l : loops) time(l, db);
        for (int r = 0; r < rounds; r++)
            for (int i = 0; i < loops.length; i++) ns[i][r] = time(loops[i], db);
        System.out.printf("%d rows, %d rounds, ns per row of thread CPU time: best / median; median of paired ratio to the C loop%n", rows, rounds);
        for (int i = 0; i < loops.length; i++) {
            double[] ratio = new double[rounds];
            for (int r = 0; r < rounds; r++) ratio[r] = ns[i][r] / ns[0][r];
            System.out.printf("%-44s %7.1f / %7.1f   %5.2fx%n", names[i], min(ns[i]), median(ns[i]), median(ratio));
        }
        SQLiteImpl.close(db);
        Files.deleteIfExists(Path.of(file));
        Files.deleteIfExists(dir);
    }

    static long read(long db, int mode) {
        long s = prepare(db, "SELECT id, txt FROM t");
        long total = 0;
        while (step(s) == SQLITE_ROW) {
            if (mode >= 1) total += columnInt64(s, 0);
            switch (mode) {
                case 2: total += columnText(s, 1).length(); break;
                case 3: textNone(s, 1); total++; break;
                case 4: total += textUtf(s, 1).length(); break;
                case 5: total += textWide(s, 1).length(); break;
                case 6: total += textAlloc(s, 1).length(); break;
                case 7: total += textCtor(s, 1).length(); break;
                case 8: total += textCtorCritical(s, 1).length(); break;
                case 9: total += textStatic(s, 1).length(); break;
                default: break;
            }
        }
        SQLiteImpl.finalize(s);
        return total;
    }

    static double time(Loop l, long db) throws Exception {
        System.gc();
        long t0 = THREADS.getCurrentThreadCpuTime();
        sink += l.run(db);
        return (THREADS.getCurrentThreadCpuTime() - t0) / (double) rows;
    }

    static double min(double[] v) { return Arrays.stream(v).min().getAsDouble(); }

    static double median(double[] v) {
        double[] s = v.clone();
        Arrays.sort(s);
        return s.length % 2 == 1 ? s[s.length / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
    }
}
