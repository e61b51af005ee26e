package com.velkora.bench;

import com.velkora.domino.napi.DominoAPIImpl;
import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.BaseShortRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BLOCKID;
import com.velkora.domino.napi.proc.IDENUMERATEPROC;
import java.lang.management.ManagementFactory;
import java.lang.management.ThreadMXBean;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * The bridge's own cost per call: each accessor and string path against its floor, measured
 * in the same JVM through the benchmark-only library bridgebench (empty natives of the same
 * shapes; the JVM's string calls; the server's translation called from C beside them).
 *
 * <p>Every figure is thread CPU time per call over blocks of calls, after untimed rounds that
 * let the JIT compile both sides; rounds interleave all rows (the two sides of a row back to
 * back, their order alternating), and each row prints both sides' best and median, the ratio
 * of the best rounds and the median of the rounds' own ratios.
 *
 *   java -Djava.library.path=<nsfbridge>:<libnotes>:<bench> -cp velkora-domino.jar:velkora-bridge-bench.jar
 *        com.velkora.bench.BridgeBench [calls per block] [rounds]
 */
public final class BridgeBench {
    private static final ThreadMXBean THREADS = ManagementFactory.getThreadMXBean();

    static native int emptyGetInt(long address, int offset);

    static native void emptySetInt(long address, int offset, int value);

    static native long emptyGetLong(long address, int offset);

    static native int getStringChars(String s);

    static native int getStringUTFChars(String s);

    static native int getStringCritical(String s);

    static native String newString(long units, int count);

    static native String newStringUTF(long utf8);

    static native long floorToLmbcs(String s);

    static native String floorFromLmbcs(long address);

    static native long translateToLmbcs(long units, int count, int times);

    static native long translateFromLmbcs(long address, int times);

    static native int walkEmpty(long hTable);

    static native long callJava(Object target, int times);

    static native double readItemsC(long hNote, int count, int repeats);

    static native String floorItemGetText(long hNote, String itemName, int bufferLength);

    static native String floorUserName(long hDb);

    /** The routine of the walk: the same body whether the bridge or the floor calls it. */
    static final class Counter extends IDENUMERATEPROC {
        long sum;

        @Override
        public short callback(int noteId) {
            sum += noteId;
            return 0;
        }
    }

    /** A block of `n` calls; answers something of the results, so that none is dropped. */
    interface Loop {
        long run(int n);
    }

    /** One measured path, beside its floor (null: a floor printed alone). */
    record Row(String name, Loop bridge, Loop floor, double goal) {}

    private static long sink;

    public static void main(String[] args) {
        int calls = args.length > 0 ? Integer.parseInt(args[0]) : 200_000;
        int rounds = args.length > 1 ? Integer.parseInt(args[1]) : 15;
        DominoAPIImpl.NotesInit();
        System.loadLibrary("bridgebench");

        long block = C.calloc(1, 64);
        // Short texts: ASCII, and mixed with Latin-1 and CJK (both under 127 UTF-16 units).
        String ascii = "Subject of a memo, 32 characters";
        String mixed = "Überprüfung der Qualität – 品質の確認 – naïve café, 2026";
        long asciiLmbcs = C.toLMBCSString(ascii);
        long mixedLmbcs = C.toLMBCSString(mixed);
        if (!ascii.equals(C.getLMBCSString(asciiLmbcs, 0)) || !mixed.equals(C.getLMBCSString(mixedLmbcs, 0))
                || !mixed.equals(floorFromLmbcs(mixedLmbcs)) || C.strlen(floorToLmbcs(mixed), 0) != C.strlen(mixedLmbcs, 0)) {
            throw new IllegalStateException("the floors do not translate as the bridge does");
        }
        long mixedUnits = utf16(mixed);
        long mixedUtf8 = utf8(mixed);

        List<Row> rows = new ArrayList<>();
        rows.add(new Row("C.getInt / empty native", n -> {
            long s = 0;
            for (int i = 0; i < n; i++) s += C.getInt(block, 0);
            return s;
        }, n -> {
            long s = 0;
            for (int i = 0; i < n; i++) s += emptyGetInt(block, 0);
            return s;
        }, 1.3));
        rows.add(new Row("C.setInt / empty native", n -> {
            for (int i = 0; i < n; i++) C.setInt(block, 0, i);
            return 0;
        }, n -> {
            for (int i = 0; i < n; i++) emptySetInt(block, 0, i);
            return 0;
        }, 1.3));
        rows.add(new Row("C.getLong / empty native", n -> {
            long s = 0;
            for (int i = 0; i < n; i++) s += C.getLong(block, 0);
            return s;
        }, n -> {
            long s = 0;
            for (int i = 0; i < n; i++) s += emptyGetLong(block, 0);
            return s;
        }, 1.3));
        for (String[] text : new String[][] {{"ASCII", ascii}, {"mixed", mixed}}) {
            String s = text[1];
            rows.add(new Row("C.toLMBCSString + free, " + text[0], n -> {
                long sum = 0;
                for (int i = 0; i < n; i++) {
                    long p = C.toLMBCSString(s);
                    sum += p;
                    C.free(p);
                }
                return sum;
            }, n -> {
                long sum = 0;
                for (int i = 0; i < n; i++) {
                    long p = floorToLmbcs(s);
                    sum += p;
                    C.free(p);
                }
                return sum;
            }, 1.3));
        }
        for (Object[] text : new Object[][] {{"ASCII", asciiLmbcs}, {"mixed", mixedLmbcs}}) {
            long p = (Long) text[1];
            rows.add(new Row("C.getLMBCSString, " + text[0], n -> {
                long sum = 0;
                for (int i = 0; i < n; i++) sum += C.getLMBCSString(p, 0).length();
                return sum;
            }, n -> {
                long sum = 0;
                for (int i = 0; i < n; i++) sum += floorFromLmbcs(p).length();
                return sum;
            }, 1.3));
        }
        // Wrappers: a name in and a text out, a name out.
        String path = "bridgewrap" + ProcessHandle.current().pid() + ".nsf";
        DominoAPIImpl.NSFDbCreate(path, (short) 0, false);
        long db = DominoAPIImpl.NSFDbOpen(path);
        long note = DominoAPIImpl.NSFNoteCreate(db);
        DominoAPIImpl.NSFItemSetText(note, "Subject", mixed);
        if (!mixed.equals(DominoAPIImpl.NSFItemGetText(note, "Subject", (short) 256))
                || !mixed.equals(floorItemGetText(note, "Subject", 256))
                || !DominoAPIImpl.NSFDbUserNameGet(db).equals(floorUserName(db))) {
            throw new IllegalStateException("the wrapper floors do not answer as the bridge");
        }
        rows.add(new Row("NSFItemGetText, a name in, mixed out", n -> {
            long sum = 0;
            for (int i = 0; i < n; i++) sum += DominoAPIImpl.NSFItemGetText(note, "Subject", (short) 256).length();
            return sum;
        }, n -> {
            long sum = 0;
            for (int i = 0; i < n; i++) sum += floorItemGetText(note, "Subject", 256).length();
            return sum;
        }, 1.3));
        rows.add(new Row("NSFDbUserNameGet, a name out", n -> {
            long sum = 0;
            for (int i = 0; i < n; i++) sum += DominoAPIImpl.NSFDbUserNameGet(db).length();
            return sum;
        }, n -> {
            long sum = 0;
            for (int i = 0; i < n; i++) sum += floorUserName(db).length();
            return sum;
        }, 1.3));
        // The pieces of the floors, for reading the ratios above.
        rows.add(new Row("  GetStringChars + Release, mixed", null, n -> {
            long sum = 0;
            for (int i = 0; i < n; i++) sum += getStringChars(mixed);
            return sum;
        }, 0));
        rows.add(new Row("  GetStringUTFChars + Release, mixed", null, n -> {
            long sum = 0;
            for (int i = 0; i < n; i++) sum += getStringUTFChars(mixed);
            return sum;
        }, 0));
        rows.add(new Row("  GetStringCritical + Release, mixed", null, n -> {
            long sum = 0;
            for (int i = 0; i < n; i++) sum += getStringCritical(mixed);
            return sum;
        }, 0));
        rows.add(new Row("  NewString, mixed", null, n -> {
            long sum = 0;
            for (int i = 0; i < n; i++) sum += newString(mixedUnits, mixed.length()).length();
            return sum;
        }, 0));
        rows.add(new Row("  NewStringUTF, mixed", null, n -> {
            long sum = 0;
            for (int i = 0; i < n; i++) sum += newStringUTF(mixedUtf8).length();
            return sum;
        }, 0));
        rows.add(new Row("  translation to LMBCS in C, mixed", null,
                n -> translateToLmbcs(mixedUnits, mixed.length(), n), 0));
        rows.add(new Row("  translation from LMBCS in C, mixed", null, n -> translateFromLmbcs(mixedLmbcs, n), 0));

        int k = rows.size();
        double[][] bridge = new double[k][rounds];
        double[][] floor = new double[k][rounds];
        for (int warm = 0; warm < 3; warm++) {
            for (Row row : rows) {
                if (row.bridge != null) perCall(row.bridge, calls);
                perCall(row.floor, calls);
            }
        }
        for (int r = 0; r < rounds; r++) {
            for (int i = 0; i < k; i++) {
                Row row = rows.get(i);
                if (row.bridge == null) {
                    floor[i][r] = perCall(row.floor, calls);
                } else if (r % 2 == 0) {
                    bridge[i][r] = perCall(row.bridge, calls);
                    floor[i][r] = perCall(row.floor, calls);
                } else {
                    floor[i][r] = perCall(row.floor, calls);
                    bridge[i][r] = perCall(row.bridge, calls);
                }
            }
        }

        System.out.printf("%d calls per block, best and median of %d interleaved rounds, ns per call of thread CPU time%n",
                calls, rounds);
        System.out.printf("%-38s %16s %16s %8s %8s %6s%n", "path / floor", "bridge best/med", "floor best/med", "ratio",
                "paired", "goal");
        for (int i = 0; i < k; i++) {
            Row row = rows.get(i);
            if (row.bridge == null) {
                System.out.printf("%-38s %16s %7.1f /%7.1f%n", row.name, "", min(floor[i]), median(floor[i]));
                continue;
            }
            double[] paired = new double[rounds];
            for (int r = 0; r < rounds; r++) paired[r] = bridge[i][r] / floor[i][r];
            double ratio = min(bridge[i]) / min(floor[i]);
            System.out.printf("%-38s %7.1f /%7.1f %7.1f /%7.1f %7.2fx %7.2fx %5.2fx %s%n", row.name, min(bridge[i]),
                    median(bridge[i]), min(floor[i]), median(floor[i]), ratio, median(paired), row.goal,
                    verdict(ratio, median(paired), row.goal));
        }
        walk(rounds);
        items(rounds);
        DominoAPIImpl.NSFNoteClose(note);
        DominoAPIImpl.NSFDbClose(db);
        DominoAPIImpl.NSFDbDelete(path);
        C.free(asciiLmbcs);
        C.free(mixedLmbcs);
        C.free(mixedUnits);
        C.free(mixedUtf8);
        C.free(block);
        if (sink == 42) {
            System.out.println();  // keeps the results alive
        }
    }

    /**
     * IDEnumerate over 1,000,000 IDs into a Java routine, per ID, against the same walk from C
     * with an empty routine plus the JVM's native-to-Java call.
     */
    private static void walk(int rounds) {
        int ids = 1_000_000;
        long table = DominoAPIImpl.IDCreateTable(4);
        for (int i = 1; i <= ids; i++) DominoAPIImpl.IDInsert(table, i * 4);
        if (DominoAPIImpl.IDEntries(table) != ids) throw new IllegalStateException("ID table not filled");
        Counter counter = new Counter();
        double[] bridge = new double[rounds];
        double[] cWalk = new double[rounds];
        double[] call = new double[rounds];
        double[] floor = new double[rounds];
        for (int r = -2; r < rounds; r++) {  // two untimed rounds first
            long t0 = THREADS.getCurrentThreadCpuTime();
            counter.sum = 0;
            DominoAPIImpl.IDEnumerate(table, counter);
            long t1 = THREADS.getCurrentThreadCpuTime();
            if (counter.sum != 4L * ids * (ids + 1L) / 2) throw new IllegalStateException("walk missed IDs");
            if (walkEmpty(table) != 0) throw new IllegalStateException("walk from C failed");
            long t2 = THREADS.getCurrentThreadCpuTime();
            sink += callJava(counter, ids);
            long t3 = THREADS.getCurrentThreadCpuTime();
            if (r < 0) continue;
            bridge[r] = (t1 - t0) / (double) ids;
            cWalk[r] = (t2 - t1) / (double) ids;
            call[r] = (t3 - t2) / (double) ids;
            floor[r] = cWalk[r] + call[r];
        }
        double[] paired = new double[rounds];
        for (int r = 0; r < rounds; r++) paired[r] = bridge[r] / floor[r];
        double ratio = min(bridge) / (min(cWalk) + min(call));
        System.out.printf("%-38s %7.1f /%7.1f %7.1f /%7.1f %7.2fx %7.2fx %5.2fx %s%n", "IDEnumerate, 1,000,000 IDs, per ID",
                min(bridge), median(bridge), min(cWalk) + min(call), median(floor), ratio, median(paired), 1.5,
                verdict(ratio, median(paired), 1.5));
        System.out.printf("%-38s %16s %7.1f /%7.1f%n", "  the walk from C, empty routine", "", min(cWalk), median(cWalk));
        System.out.printf("%-38s %16s %7.1f /%7.1f%n", "  native -> Java call", "", min(call), median(call));
        DominoAPIImpl.IDDestroyTable(table);
    }

    /**
     * 100,000 number items read through NSFItemInfo and C (1,000 passes over a note's 100
     * items), against the same reads from C, translation of the names included.
     */
    private static void items(int rounds) {
        int count = 100;
        int repeats = 1_000;
        String path = "bridgebench" + ProcessHandle.current().pid() + ".nsf";
        DominoAPIImpl.NSFDbCreate(path, (short) 0, false);
        long db = DominoAPIImpl.NSFDbOpen(path);
        long note = DominoAPIImpl.NSFNoteCreate(db);
        String[] names = new String[count];
        double expected = 0;
        for (int k = 0; k < count; k++) {
            names[k] = "N" + k;
            DominoAPIImpl.NSFItemSetNumber(note, names[k], k + 0.5);
            expected += k + 0.5;
        }
        expected *= repeats;
        BLOCKID item = new BLOCKID();
        BLOCKID value = new BLOCKID();
        BaseShortRef type = new BaseShortRef();
        BaseIntRef length = new BaseIntRef();
        double[] bridge = new double[rounds];
        double[] floor = new double[rounds];
        for (int r = -2; r < rounds; r++) {
            long t0 = THREADS.getCurrentThreadCpuTime();
            double sum = 0;
            for (int p = 0; p < repeats; p++) {
                for (int k = 0; k < count; k++) {
                    DominoAPIImpl.NSFItemInfo(note, names[k], item, type, value, length);
                    long pool = DominoAPIImpl.OSLockObject(value.getPool());
                    sum += C.getDouble(pool, value.getBlock() + 2);
                    DominoAPIImpl.OSUnlockObject(value.getPool());
                }
            }
            long t1 = THREADS.getCurrentThreadCpuTime();
            double c = readItemsC(note, count, repeats);
            long t2 = THREADS.getCurrentThreadCpuTime();
            if (sum != expected || c != expected) throw new IllegalStateException("items read wrong: " + sum + ", " + c);
            if (r < 0) continue;
            bridge[r] = (t1 - t0) / (double) (count * repeats);
            floor[r] = (t2 - t1) / (double) (count * repeats);
        }
        double[] share = new double[rounds];
        for (int r = 0; r < rounds; r++) share[r] = 1 - floor[r] / bridge[r];
        double bestShare = 1 - min(floor) / min(bridge);
        System.out.printf("%-38s %7.1f /%7.1f %7.1f /%7.1f %7.2fx %7.2fx   bridge's share %.0f%% (paired median %.0f%%),"
                + " goal <= 50%% %s%n", "NSFItemInfo + C reads, per item", min(bridge), median(bridge), min(floor),
                median(floor), min(bridge) / min(floor), median(ratios(bridge, floor)), 100 * bestShare,
                100 * median(share), bestShare <= 0.5 ? "met" : "MISSED");
        System.out.printf("%-38s %16.0f %7.0f items/s (best rounds)%n", "  items/s, bridge / C", 1e9 / min(bridge),
                1e9 / min(floor));
        DominoAPIImpl.NSFNoteClose(note);
        DominoAPIImpl.NSFDbClose(db);
        DominoAPIImpl.NSFDbDelete(path);
    }

    /**
     * The goal by both figures: on a loaded machine the best rounds of two sides are single
     * lucky moments, and their ratio swings more than the median of the paired rounds.
     */
    private static String verdict(double best, double paired, double goal) {
        return (paired <= goal ? "met" : "MISSED") + " (paired), " + (best <= goal ? "met" : "MISSED") + " (best)";
    }

    private static double[] ratios(double[] a, double[] b) {
        double[] out = new double[a.length];
        for (int i = 0; i < a.length; i++) out[i] = a[i] / b[i];
        return out;
    }

    private static double perCall(Loop loop, int calls) {
        long start = THREADS.getCurrentThreadCpuTime();
        sink += loop.run(calls);
        return (THREADS.getCurrentThreadCpuTime() - start) / (double) calls;
    }

    private static long utf16(String s) {
        long p = C.malloc(s.length() * 2 + 2);
        C.writeShortArray(p, 0, toShorts(s), 0, s.length());
        C.setShort(p, s.length() * 2, (short) 0);
        return p;
    }

    private static short[] toShorts(String s) {
        short[] units = new short[s.length()];
        for (int i = 0; i < units.length; i++) units[i] = (short) s.charAt(i);
        return units;
    }

    private static long utf8(String s) {
        byte[] bytes = s.getBytes(StandardCharsets.UTF_8);
        long p = C.malloc(bytes.length + 1);
        C.writeByteArray(p, 0, bytes, 0, bytes.length);
        C.setByte(p, bytes.length, (byte) 0);
        return p;
    }

    private static double min(double[] v) {
        return Arrays.stream(v).min().orElse(0);
    }

    private static double median(double[] v) {
        double[] s = v.clone();
        Arrays.sort(s);
        return s.length % 2 == 1 ? s[s.length / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
    }
}
