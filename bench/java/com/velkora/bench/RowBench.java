package com.velkora.bench;

import static com.velkora.sqlite.SQLiteImpl.*;

import com.velkora.sqlite.SQLiteImpl;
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
 * one JVM: 200,000 rows of an integer and a 400-character text. Each phase runs several
 * rounds, alternating the two sides, with an untimed System.gc() between phases; the best
 * round of each counts.
 *
 *   java -Djava.library.path=... -Dorg.sqlite.lib.path=... -Dorg.sqlite.lib.name=...
 *        -cp velkora-sqlite.jar:sqlite-jdbc.jar:velkora-sqlite-bench.jar com.velkora.bench.RowBench [rows] [rounds]
 */
public final class RowBench {
    static int rows;
    static String[] texts;

    public static void main(String[] args) throws Exception {
        rows = args.length > 0 ? Integer.parseInt(args[0]) : 200_000;
        int rounds = args.length > 1 ? Integer.parseInt(args[1]) : 5;
        if (!initlib(0)) throw new IllegalStateException("initlib");
        texts = new String[1024];
        Random rnd = new Random(7);
        for (int i = 0; i < texts.length; i++) {
            StringBuilder b = new StringBuilder(400);
            while (b.length() < 400) b.append((char) ('a' + rnd.nextInt(26))).append(rnd.nextInt(5) == 0 ? " " : "");
            b.setLength(400);
            texts[i] = b.toString();
        }
        Path dir = Files.createTempDirectory("rowbench");
        Path file = dir.resolve("rows.db");
        fill(file.toString());
        try (Connection jdbc = DriverManager.getConnection("jdbc:sqlite:" + file)) {
            long db = open(file.toString());
            double[] readOurs = new double[rounds], readJdbc = new double[rounds];
            double[] insOurs = new double[rounds], insJdbc = new double[rounds];
            for (int r = 0; r < rounds; r++) {
                readOurs[r] = timed(() -> readOurs(db));
                readJdbc[r] = timed(() -> readJdbc(jdbc));
            }
            for (int r = 0; r < rounds; r++) {
                insOurs[r] = timed(RowBench::insertOurs);
                insJdbc[r] = timed(RowBench::insertJdbc);
            }
            SQLiteImpl.close(db);
            System.out.printf("SQLite %s (ours) / sqlite-jdbc driver %s, %d rows, best of %d rounds%n", libversion(),
                    jdbc.getMetaData().getDriverVersion(), rows, rounds);
            report("row read (int + 400-char text)", best(readOurs), best(readJdbc));
            report("insert (int + 400-char text)", best(insOurs), best(insJdbc));
        }
        Files.deleteIfExists(file);
        Files.deleteIfExists(dir);
    }

    interface Phase {
        long run() throws Exception;
    }

    static long sink;

    /** Rows per second of one phase run; the gc before it is not timed. */
    static double timed(Phase p) throws Exception {
        System.gc();
        long t0 = System.nanoTime();
        sink += p.run();
        long t1 = System.nanoTime();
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

    static void fill(String path) {
        long db = open(path);
        exec(db, "CREATE TABLE t(id INTEGER, txt TEXT)");
        exec(db, "BEGIN");
        long s = prepare(db, "INSERT INTO t VALUES (?, ?)");
        for (int i = 0; i < rows; i++) {
            bindInt64(s, 1, i);
            bindText(s, 2, texts[i & 1023]);
            step(s);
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
        long db = open(":memory:");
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
