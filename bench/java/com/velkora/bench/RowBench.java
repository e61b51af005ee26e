package com.velkora.bench;

import static com.velkora.sqlite.SQLiteImpl.*;

import com.velkora.sqlite.SQLiteImpl;
import java.lang.management.ManagementFactory;
import java.lang.management.ThreadMXBean;
import java.nio.file.Files;
import java.nio.file.Path;
import java.sql.Connection;
import java.sql.DriverManager;
import java.sql.PreparedStatement;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.sql.Statement;
import java.util.Random;

/**
 * Row reads and inserts through SQLiteImpl against the same loops through sqlite-jdbc, in
 * one JVM: 200,000 rows of an integer and a 400-character text; beside them the floor, the
 * same loops written in C on SQLite's API in this process (the benchmark-only library
 * rowbenchc), each text copied once as the bridge must. Each phase runs several
 * rounds, alternating the two sides, after an untimed round of each, with an untimed
 * System.gc() between phases; the best round of each counts, by thread CPU time and by wall
 * clock.
 *
 *   java -Xms1g -Xmx1g -XX:+AlwaysPreTouch -Djava.library.path=... -Dorg.sqlite.lib.path=... -Dorg.sqlite.lib.name=...
 *        -cp velkora-sqlite.jar:sqlite-jdbc.jar:velkora-sqlite-bench.jar com.velkora.bench.RowBench [rows] [rounds]
 */
public final class RowBench {
    static int rows;
    static String[] texts;

    static native void setTextsC(String[] texts);

    static native long readC(String path);

    static native long insertC(int rows);

    public static void main(String[] args) throws Exception {
        rows = args.length > 0 ? Integer.parseInt(args[0]) : 200_000;
        // Run with a fixed, pre-touched heap (scripts/bench.sh): with a growing heap, rounds
        // that allocate on fresh pages pay the kernel's page faults, and sqlite-jdbc's read
        // swung between about 0.4M and 1.2M rows/s from round to round.
        int rounds = args.length > 1 ? Integer.parseInt(args[1]) : 10;
        if (!initlib(0)) throw new IllegalStateException("initlib");
        texts = makeTexts();
        System.loadLibrary("rowbenchc");
        setTextsC(texts);
        Path dir = Files.createTempDirectory("rowbench");
        Path file = dir.resolve("rows.db");
        fill(file.toString());
        try (Connection jdbc = DriverManager.getConnection("jdbc:sqlite:" + file)) {
            long db = open(file.toString());
            double[] readOurs = new double[rounds], readJdbc = new double[rounds];
            double[] insOurs = new double[rounds], insJdbc = new double[rounds];
            double[] readFloor = new double[rounds], insFloor = new double[rounds];
            long expectedRead = readOurs(db);
            if (readC(file.toString()) != expectedRead) throw new IllegalStateException("the C read differs");
            double[] wall = new double[4];
            // One untimed round of each side first: without them every run had one insert round
            // of ours at about a third of the usual speed (warm-up, by all appearances).
            timed(() -> readOurs(db));
            timed(() -> readJdbc(jdbc));
            timed(RowBench::insertOurs);
            timed(RowBench::insertJdbc);
            timed(() -> readC(file.toString()));
            timed(() -> insertC(rows));
            for (int r = 0; r < rounds; r++) {
                readOurs[r] = timed(() -> readOurs(db));
                wall[0] = Math.max(wall[0], lastWall);
                readJdbc[r] = timed(() -> readJdbc(jdbc));
                wall[1] = Math.max(wall[1], lastWall);
                readFloor[r] = timed(() -> readC(file.toString()));
            }
            for (int r = 0; r < rounds; r++) {
                insOurs[r] = timed(RowBench::insertOurs);
                wall[2] = Math.max(wall[2], lastWall);
                insJdbc[r] = timed(RowBench::insertJdbc);
                wall[3] = Math.max(wall[3], lastWall);
                insFloor[r] = timed(() -> {
                    if (insertC(rows) != rows) throw new IllegalStateException("the C insert failed");
                    return rows;
                });
            }
            SQLiteImpl.close(db);
            System.out.printf("SQLite %s (ours) / sqlite-jdbc driver %s, %d rows, best of %d rounds%n", libversion(),
                    jdbc.getMetaData().getDriverVersion(), rows, rounds);
            System.out.println("thread CPU time (best rounds; paired: median and range of the rounds' ratios):");
            report("row read (int + 400-char text)", best(readOurs), best(readJdbc), readOurs, readJdbc);
            report("insert (int + 400-char text)", best(insOurs), best(insJdbc), insOurs, insJdbc);
            System.out.println("against the floor, the same loop in C on SQLite's API (goal: C loop / SQLiteImpl <= 1.5x):");
            floor("row read (int + 400-char text)", best(readOurs), best(readFloor), readOurs, readFloor);
            floor("insert (int + 400-char text)", best(insOurs), best(insFloor), insOurs, insFloor);
            System.out.println("wall clock:");
            report("row read (int + 400-char text)", wall[0], wall[1]);
            report("insert (int + 400-char text)", wall[2], wall[3]);
        }
        Files.deleteIfExists(file);
        Files.deleteIfExists(dir);
    }

    /** The rows' 1024 texts: 400 lower-case letters and spaces each. */
    static String[] makeTexts() {
        String[] t = new String[1024];
        Random rnd = new Random(7);
        for (int i = 0; i < t.length; i++) {
            StringBuilder b = new StringBuilder(400);
            while (b.length() < 400) b.append((char) ('a' + rnd.nextInt(26))).append(rnd.nextInt(5) == 0 ? " " : "");
            b.setLength(400);
            t[i] = b.toString();
        }
        return t;
    }

    interface Phase {
        long run() throws Exception;
    }

    static long sink;

    static final ThreadMXBean THREADS = ManagementFactory.getThreadMXBean();
    static double lastWall;

    /**
     * Rows per second of one phase run, by this thread's CPU time (the shared machine's other
     * load does not count); the wall-clock figure is kept in lastWall. The gc before the run
     * is not timed.
     */
    static double timed(Phase p) throws Exception {
        System.gc();
        long w0 = System.nanoTime();
        long t0 = THREADS.getCurrentThreadCpuTime();
        sink += p.run();
        long t1 = THREADS.getCurrentThreadCpuTime();
        long w1 = System.nanoTime();
        lastWall = rows / ((w1 - w0) / 1e9);
        return rows / ((t1 - t0) / 1e9);
    }

    static double best(double[] v) {
        double b = 0;
        for (double x : v) b = Math.max(b, x);
        return b;
    }

    static void report(String what, double ours, double jdbc) {
        System.out.printf("%-32s SQLiteImpl %,12.0f rows/s   sqlite-jdbc %,12.0f rows/s   ratio %.2fx%n", what, ours,
                jdbc, ours / jdbc);
    }

    /** As above, with the median and range of the per-round ratios (each round runs the two sides back to back). */
    static void report(String what, double ours, double jdbc, double[] oursRounds, double[] jdbcRounds) {
        double[] r = new double[oursRounds.length];
        for (int i = 0; i < r.length; i++) r[i] = oursRounds[i] / jdbcRounds[i];
        java.util.Arrays.sort(r);
        double median = r.length % 2 == 1 ? r[r.length / 2] : (r[r.length / 2 - 1] + r[r.length / 2]) / 2;
        System.out.printf("%-32s SQLiteImpl %,12.0f rows/s   sqlite-jdbc %,12.0f rows/s   ratio %.2fx   paired %.2fx (%.2f-%.2f)%n",
                what, ours, jdbc, ours / jdbc, median, r[0], r[r.length - 1]);
    }

    /** Rows/s of ours against the C loop's: the C loop is the faster, its ratio the bridge's cost. */
    static void floor(String what, double ours, double c, double[] oursRounds, double[] cRounds) {
        double[] r = new double[oursRounds.length];
        for (int i = 0; i < r.length; i++) r[i] = cRounds[i] / oursRounds[i];
        java.util.Arrays.sort(r);
        double median = r.length % 2 == 1 ? r[r.length / 2] : (r[r.length / 2 - 1] + r[r.length / 2]) / 2;
        System.out.printf("%-32s SQLiteImpl %,12.0f rows/s   C loop      %,12.0f rows/s   ratio %.2fx   paired %.2fx (%.2f-%.2f)  %s%n",
                what, ours, c, c / ours, median, r[0], r[r.length - 1], c / ours <= 1.5 ? "met" : "MISSED");
    }

    /** The benchmark's rows, inserted through SQLiteImpl into the database at path. */
    static void fill(String path) {
        long db = open(path);
        exec(db, "CREATE TABLE t(id INTEGER, txt TEXT)");
        exec(db, "BEGIN");
        long s = prepare(db, "INSERT INTO t VALUES (?, ?)");
        for (int i = 0; i < rows; i++) {
            bindInt64(s, 1, i);
            bindText(s, 2, texts[i & 1023]);
            if (step(s) != SQLITE_DONE) throw new IllegalStateException(errmsg(db));
            reset(s);
        }
        SQLiteImpl.finalize(s);
        exec(db, "COMMIT");
        SQLiteImpl.close(db);
    }

    static void exec(long db, String sql) {
        long s = prepare(db, sql);
        int rc = step(s);
        SQLiteImpl.finalize(s);
        if (rc != SQLITE_DONE) throw new IllegalStateException(errmsg(db));
    }

    static long readOurs(long db) {
        long s = prepare(db, "SELECT id, txt FROM t");
        long total = 0;
        int n = 0;
        while (step(s) == SQLITE_ROW) {
            total += columnInt64(s, 0);
            total += columnText(s, 1).length();
            n++;
        }
        SQLiteImpl.finalize(s);
        if (n != rows) throw new IllegalStateException(n + " rows");
        return total;
    }

    static long readJdbc(Connection c) throws SQLException {
        long total = 0;
        int n = 0;
        try (PreparedStatement ps = c.prepareStatement("SELECT id, txt FROM t"); ResultSet rs = ps.executeQuery()) {
            while (rs.next()) {
                total += rs.getLong(1);
                total += rs.getString(2).length();
                n++;
            }
        }
        if (n != rows) throw new IllegalStateException(n + " rows");
        return total;
    }

    static long insertOurs() {
        fill(":memory:");
        return rows;
    }

    static long insertJdbc() throws SQLException {
        try (Connection c = DriverManager.getConnection("jdbc:sqlite::memory:")) {
            try (Statement st = c.createStatement()) {
                st.executeUpdate("CREATE TABLE t(id INTEGER, txt TEXT)");
            }
            c.setAutoCommit(false);
            try (PreparedStatement ps = c.prepareStatement("INSERT INTO t VALUES (?, ?)")) {
                for (int i = 0; i < rows; i++) {
                    ps.setLong(1, i);
                    ps.setString(2, texts[i & 1023]);
                    ps.executeUpdate();
                }
            }
            c.commit();
        }
        return rows;
    }
}
