package com.velkora.feed;

import com.velkora.domino.napi.DominoAPIImpl;
import com.velkora.domino.napi.DominoException;
import com.velkora.domino.napi.struct.TIMEDATE;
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

    private static void guard(String check, List<Finding> out, Runnable work) {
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
        if (rows.size() == 1 && "ok".equals(rows.get(0)[0])) {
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

    private static void checkQueue(List<Finding> out) {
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

    private static String list(List<String> paths) {
        int shown = Math.min(paths.size(), 10);
        String head = String.join(", ", paths.subList(0, shown));
        return paths.size() > shown ? head + " and " + (paths.size() - shown) + " more" : head;
    }
}
