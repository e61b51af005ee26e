package com.velkora.feed;

import com.velkora.domino.napi.DominoAPIImpl;
import com.velkora.domino.napi.DominoException;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.sqlite.SQLiteImpl;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

/**
 * Looks the feed over without changing anything: its file, the watcher's queue, and whether
 * any database changed after what the feed has recorded. Every problem says what to do.
 * The runtime must be started and the calling thread registered with it.
 */
public final class Doctor {
    public enum Level { OK, WARN, FAIL }

    public record Finding(Level level, String check, String detail) {
        @Override
        public String toString() {
            return String.format("%-4s %-8s %s", level, check, detail);
        }
    }

    /** At this share of the quota the feed is falling behind and close to losing announcements. */
    static final int BACKLOG_WARN = Feed.QUEUE_QUOTA * 3 / 4;

    private Doctor() {}

    /** The findings, store first; a check that cannot be made is a failure of its own, never an exception. */
    public static List<Finding> examine(String storeFile) {
        List<Finding> out = new ArrayList<>();
        guard("watcher", out, () -> checkQueue(out));
        FeedStore store;
        try {
            store = FeedStore.openExisting(storeFile);
        } catch (RuntimeException e) {
            out.add(0, new Finding(Level.FAIL, "store", e.getMessage()));
            return out;
        }
        try {
            List<Finding> storeFindings = new ArrayList<>();
            guard("store", storeFindings, () -> checkStore(store, storeFindings));
            guard("cursors", storeFindings, () -> checkCursors(store, storeFindings));
            guard("catch-up", storeFindings, () -> checkCatchUp(store, storeFindings));
            out.addAll(0, storeFindings);
        } finally {
            store.close();
        }
        return out;
    }

    static void guard(String check, List<Finding> out, Runnable work) {
        try {
            work.run();
        } catch (DominoException | FeedException | com.velkora.sqlite.SQLiteException e) {
            out.add(new Finding(Level.FAIL, check, "could not be checked: " + e.getMessage()));
        }
    }

    /** The worst level among the findings. */
    public static Level worst(List<Finding> findings) {
        Level worst = Level.OK;
        for (Finding f : findings) {
            if (f.level().compareTo(worst) > 0) {
                worst = f.level();
            }
        }
        return worst;
    }

    private static void checkStore(FeedStore store, List<Finding> out) {
        List<Object[]> rows = store.query("PRAGMA integrity_check");
        List<String> disagree = rows.size() == 1 && "ok".equals(rows.get(0)[0]) ? store.verify() : List.of();
        if (!disagree.isEmpty()) {
            out.add(new Finding(Level.FAIL, "store", store.filename() + ": rows and stored times disagree ("
                    + String.join("; ", disagree) + "): restore it, or start a new file and let the feed catch up"));
        } else if (rows.size() == 1 && "ok".equals(rows.get(0)[0])) {
            long changes = store.queryLong("SELECT count(*) FROM feed_change").orElse(0);
            out.add(new Finding(Level.OK, "store", store.filename() + ": schema " + FeedStore.SCHEMA_VERSION
                    + ", " + changes + " changes, " + store.cursors().size() + " databases"));
        } else {
            StringBuilder problems = new StringBuilder();
            for (int i = 0; i < rows.size() && i < 5; i++) {
                problems.append(i == 0 ? "" : "; ").append(rows.get(i)[0]);
            }
            out.add(new Finding(Level.FAIL, "store", store.filename() + " is damaged (" + problems
                    + "): restore it, or start a new file and let the feed catch up"));
        }
    }

    static void checkQueue(List<Finding> out) {
        int queue;
        try {
            queue = DominoAPIImpl.MQOpen(Feed.QUEUE, 0);
        } catch (DominoException e) {
            out.add(new Finding(Level.FAIL, "watcher", e.getStatus() == Feed.ERR_QUEUE_NOT_FOUND
                    ? "no queue " + Feed.QUEUE + ": the change watcher is not loaded; add libnsfwatch to EXTMGR_ADDINS"
                    : "queue " + Feed.QUEUE + " cannot be opened: " + e.getMessage()));
            return;
        }
        try {
            out.add(new Finding(Level.OK, "watcher", "queue " + Feed.QUEUE + " is there"));
            int waiting = DominoAPIImpl.MQGetCount(queue);
            if (DominoAPIImpl.MQIsQuitPending(queue)) {
                out.add(new Finding(Level.FAIL, "queue", "the queue is quitting: the watcher's announcements"
                        + " are refused until the server restarts"));
            } else if (waiting >= Feed.QUEUE_QUOTA) {
                out.add(new Finding(Level.FAIL, "queue", waiting + " announcements waiting, the quota is "
                        + Feed.QUEUE_QUOTA + ": new ones are being lost; run the feed (it catches up)"));
            } else if (waiting >= BACKLOG_WARN) {
                out.add(new Finding(Level.WARN, "queue", waiting + " of " + Feed.QUEUE_QUOTA
                        + " announcements waiting: the feed is falling behind or not running"));
            } else {
                out.add(new Finding(Level.OK, "queue", waiting + " announcements waiting"));
            }
        } finally {
            DominoAPIImpl.MQClose(queue, 0);
        }
    }

    private static void checkCursors(FeedStore store, List<Finding> out) {
        List<String> gone = new ArrayList<>();
        List<String> behind = new ArrayList<>();
        for (Map.Entry<String, Long> e : store.cursors().entrySet()) {
            Long modified = dataModified(e.getKey());
            if (modified == null) {
                gone.add(e.getKey());
            } else if (Long.compareUnsigned(modified, e.getValue()) > 0) {
                behind.add(e.getKey());
            }
        }
        if (!gone.isEmpty()) {
            out.add(new Finding(Level.WARN, "cursors", "databases no longer there (their changes stay): "
                    + list(gone)));
        }
        if (!behind.isEmpty()) {
            out.add(new Finding(Level.WARN, "cursors", "changed after the feed's last sync: " + list(behind)
                    + "; the feed syncs them on their next announcement or catch-up"));
        }
        if (gone.isEmpty() && behind.isEmpty()) {
            out.add(new Finding(Level.OK, "cursors", "every fed database is up to date"));
        }
    }

    /** The database's data modification time, or null when it cannot be opened by that path. */
    private static Long dataModified(String path) {
        try (TIMEDATE data = new TIMEDATE()) {
            DominoAPIImpl.NSFDbModifiedTimeByName(path, data, null);
            return data.toLong();
        } catch (DominoException e) {
            if (e.getStatus() == Feed.ERR_FILE_NOT_FOUND) {
                return null;
            }
            throw e;
        }
    }

    /** Databases the server lists as changed since the last catch-up that the feed has never synced. */
    private static void checkCatchUp(FeedStore store, List<Finding> out) {
        if (store.changedDbsSince().isEmpty()) {
            out.add(new Finding(Level.WARN, "catch-up", "the feed never caught up with the server's"
                    + " databases: start it with run, which does so first"));
            return;
        }
        List<String> unknown = new ArrayList<>();
        Map<String, Long> cursors = store.cursors();
        for (String path : ChangedDatabases.since(store.changedDbsSince()).paths()) {
            if (!cursors.containsKey(path)) {
                unknown.add(path);
            }
        }
        if (unknown.isEmpty()) {
            out.add(new Finding(Level.OK, "catch-up", "no database changed unseen since the last catch-up"));
        } else {
            out.add(new Finding(Level.WARN, "catch-up", "changed but never fed: " + list(unknown)
                    + "; their announcements were lost or are still queued"));
        }
    }

    /**
     * The whole check as the command makes it: what the feed runs on first (the JVM, the
     * bridges, the server library), then the runtime started with {@code ini} (its data
     * directory, whether the settings name the watcher and its queue opens), SQLite and its
     * features, and the store when {@code storeFile} is given. Nothing that failed is relied on.
     */
    public static List<Finding> full(String ini, String storeFile) {
        List<Finding> out = new ArrayList<>();
        out.add(Environment.jvm());
        Finding nsf = Environment.library("nsfbridge", "nsfbridge",
                com.velkora.domino.napi.NativeLibrary::load);
        out.add(nsf);
        Finding sql = Environment.library("sqlbridge", "sqlbridge", () -> {
            try {
                Class.forName("com.velkora.sqlite.SQLiteImpl");
            } catch (ClassNotFoundException e) {
                throw new NoClassDefFoundError("com.velkora.sqlite.SQLiteImpl: velkora-sqlite.jar is not on the class path");
            }
        });
        out.add(sql);
        boolean started = false;
        if (nsf.level() == Level.OK) {
            Finding server = Environment.serverLibrary();
            try {
                DominoAPIImpl.NotesInitExtended(ini == null ? new String[] {"feed"} : new String[] {"feed", "=" + ini});
                started = true;
                out.add(new Finding(server.level(), server.check(), server.detail() + ", data directory "
                        + DominoAPIImpl.OSGetDataDirectory()));
            } catch (DominoException e) {
                out.add(server);
                out.add(new Finding(Level.FAIL, "runtime", "the runtime does not start: " + e.getMessage()
                        + "; fix: check the settings file" + (ini == null ? "" : " " + ini)));
            }
        } else {
            out.add(new Finding(Level.FAIL, "server", "not checked: the bridge did not load"));
        }
        try {
            if (started) {
                out.add(settings(ini));
            }
            if (sql.level() == Level.OK) {
                out.add(sqlite());
            } else {
                out.add(new Finding(Level.FAIL, "sqlite", "not checked: sqlbridge did not load"));
            }
            if (started) {
                if (storeFile != null && sql.level() == Level.OK) {
                    out.addAll(examine(storeFile));
                } else {
                    guard("watcher", out, () -> checkQueue(out));
                }
            }
        } finally {
            if (started) {
                DominoAPIImpl.NotesTerm();
            }
        }
        return out;
    }

    /** Whether the settings load the change watcher at start-up. */
    static Finding settings(String ini) {
        String addins = DominoAPIImpl.OSGetEnvironmentString("EXTMGR_ADDINS");
        String fix = "; fix: add EXTMGR_ADDINS=/path/to/libnsfwatch.so to "
                + (ini == null ? "the settings file (--ini FILE)" : ini);
        if (addins == null || addins.isBlank()) {
            return new Finding(Level.FAIL, "settings", "EXTMGR_ADDINS is not set: the change watcher is not loaded" + fix);
        }
        for (String entry : addins.split(",")) {
            if (entry.contains("nsfwatch")) {
                return new Finding(Level.OK, "settings", "EXTMGR_ADDINS names the watcher: " + entry.trim());
            }
        }
        return new Finding(Level.FAIL, "settings", "EXTMGR_ADDINS=" + addins + " does not name the watcher" + fix);
    }

    /** SQLite's version and the features the store and its queries need. */
    static Finding sqlite() {
        if (!SQLiteImpl.initlib(0)) {
            return new Finding(Level.FAIL, "sqlite", "sqlbridge cannot bind com.velkora.jni.JNIUtils; fix: put"
                    + " velkora-domino.jar of the same build on the class path");
        }
        List<String> missing = new ArrayList<>();
        long db = SQLiteImpl.open(":memory:");
        try {
            String[][] probes = {
                {"JSON", "SELECT json_extract('{\"a\":1}', '$.a')"},
                {"FTS4", "CREATE VIRTUAL TABLE temp.doctor_probe USING fts4(x)"},
                {"jsonval", "SELECT jsonval('{\"a\":1}', 'a')"},
            };
            for (String[] p : probes) {
                if (!runs(db, p[1])) {
                    missing.add(p[0] + " (" + SQLiteImpl.errmsg(db) + ")");
                }
            }
        } finally {
            SQLiteImpl.close(db);
        }
        String version = "SQLite " + SQLiteImpl.libversion();
        if (!missing.isEmpty()) {
            return new Finding(Level.FAIL, "sqlite", version + " lacks " + String.join(", ", missing)
                    + "; fix: use an SQLite built with JSON and FTS4 (SQLITE_ENABLE_FTS4)");
        }
        return new Finding(Level.OK, "sqlite", version + " with JSON, FTS4 and jsonval");
    }

    private static boolean runs(long db, String sql) {
        long s;
        try {
            s = SQLiteImpl.prepare(db, sql);
        } catch (com.velkora.sqlite.SQLiteException e) {
            return false;
        }
        try {
            int rc = SQLiteImpl.step(s);
            return rc == SQLiteImpl.SQLITE_ROW || rc == SQLiteImpl.SQLITE_DONE;
        } finally {
            SQLiteImpl.finalize(s);
        }
    }

    private static String list(List<String> paths) {
        int shown = Math.min(paths.size(), 10);
        String head = String.join(", ", paths.subList(0, shown));
        return paths.size() > shown ? head + " and " + (paths.size() - shown) + " more" : head;
    }
}
