package com.velkora.feed;

import com.velkora.domino.napi.DominoAPIImpl;
import com.velkora.domino.napi.DominoException;
import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.OID;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.sqlite.SQLiteException;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.function.BooleanSupplier;
import java.util.function.Consumer;

/**
 * Follows the change watcher's announcements and writes what changed into a {@link FeedStore}.
 *
 * <p>Each database path taken from "com.velkora.dbwatcher" is synced once per pass however
 * often it was announced: the notes modified after the database's cursor are read (a deleted
 * note as a deletion) and written with the new cursor in one transaction. The watcher drops
 * announcements silently while the queue is full, so a pass that found the queue at its
 * quota ends with a catch-up: every database the server lists as changed since the last
 * catch-up is synced too. {@link #run} catches up once at start for the same reason (nothing
 * is announced while no feed runs and the queue overflows), and again whenever a sweep
 * interval passed without one, so a database whose every announcement was lost is found.
 *
 * <p>The runtime must be started and the calling thread registered with it. One thread per
 * feed; the feed never sends the queue a quit message, since that would stop the watcher's
 * announcements for the whole process.
 */
public final class Feed implements AutoCloseable {
    public static final String QUEUE = "com.velkora.dbwatcher";
    /** The quota the watcher creates the queue with: at this count announcements are lost. */
    public static final int QUEUE_QUOTA = 1024;
    public static final short NOTE_CLASS_DOCUMENT = 0x0001;
    public static final short NOTE_CLASS_ALL = 0x7FFF;

    static final int MQ_WAIT_FOR_MSG = 1;
    static final int ERR_FILE_NOT_FOUND = 0x3E05;
    static final int ERR_NOTE_NOT_FOUND = 0x3E22;
    static final int ERR_QUEUE_QUITTING = 1124;
    static final int ERR_QUEUE_NOT_FOUND = 0x3E40;
    static final int ERR_QUEUE_EMPTY = 0x3E41;
    static final int ERR_QUEUE_TIMEOUT = 0x3E42;
    static final int ERR_QUEUE_MSG_TOO_BIG = 0x3E43;
    static final int NOTEID_DELETED = 0x8000_0000;

    /**
     * Told each step of a catch-up by name, so a test can abandon the feed between any two;
     * it throws to stop there. Does nothing outside tests.
     */
    interface StepHook {
        void at(String step);
    }

    static volatile StepHook hook = step -> {};

    static void step(String name) {
        hook.at(name);
    }

    private final FeedStore store;
    private final short noteClasses;
    private int queue;
    private boolean quitting;
    /** Messages of this pass too long for any path (taken off the queue and skipped). */
    private int unreadable;
    /** Databases whose last sync failed: their announcements were taken, so they are retried. */
    private final Set<String> retry = new LinkedHashSet<>();

    /**
     * What one pass did: the announcements taken, the databases synced (canonical paths), the
     * announced databases that no longer exist, the changes written, the databases whose sync
     * failed (each kept for the next pass), the unreadable messages skipped, and whether it
     * ended with a catch-up.
     */
    public record Pass(int announcements, List<String> synced, List<String> missing, int changes,
            Map<String, RuntimeException> failed, int unreadable, boolean caughtUp) {}

    /** What syncing one database did: its canonical path and the number of changes written. */
    public record Sync(String path, int changes) {}

    /**
     * Opens the watcher's queue. The queue is the watcher's: when it is missing the watcher is
     * not loaded in this process, which is refused with a message saying so.
     */
    public Feed(FeedStore store, short noteClasses) {
        if (store == null) {
            throw new NullPointerException("store");
        }
        this.store = store;
        this.noteClasses = noteClasses;
        try {
            queue = DominoAPIImpl.MQOpen(QUEUE, 0);
        } catch (DominoException e) {
            if (e.getStatus() == ERR_QUEUE_NOT_FOUND) {
                throw new FeedException("no queue " + QUEUE + ": the change watcher is not loaded"
                        + " in this process (EXTMGR_ADDINS)", e);
            }
            throw e;
        }
    }

    public Feed(FeedStore store) {
        this(store, NOTE_CLASS_DOCUMENT);
    }

    /** True once the server asked the queue's readers to quit; a quitting queue brings nothing more. */
    public boolean quitting() {
        return quitting;
    }

    /** How often {@link #run} catches up by default when nothing else made it: a minute. */
    public static final long SWEEP_MILLIS = 60_000;

    /** Told how far the sync of a database has come: notes read of those listed, since when. */
    public interface Progress {
        void notes(String db, int read, int listed, long startNanos);
    }

    /** Notes read between two progress reports. */
    static final int PROGRESS_EVERY = 1000;
    private Progress progress = (db, read, listed, start) -> {};

    public void onProgress(Progress p) {
        progress = p == null ? (db, read, listed, start) -> {} : p;
    }

    /**
     * Runs passes until {@code stop} answers true or the queue is quitting, after one catch-up;
     * {@code each} sees the catch-up and every pass. Each pass waits at most
     * {@code waitMillis} (at least 1: 0 would spin) for the first announcement, so
     * {@code stop} is asked at least that often. A catch-up ends a pass at least every
     * {@code sweepMillis}, so a database whose every announcement was lost is still synced.
     */
    public void run(BooleanSupplier stop, int waitMillis, long sweepMillis, Consumer<Pass> each) {
        if (waitMillis < 1) {
            throw new IllegalArgumentException("waitMillis must be at least 1, not " + waitMillis);
        }
        if (sweepMillis < 1) {
            throw new IllegalArgumentException("sweepMillis must be at least 1, not " + sweepMillis);
        }
        each.accept(catchUp());
        long lastSweep = System.nanoTime();
        while (!quitting && !stop.getAsBoolean()) {
            Pass p = pass(waitMillis);
            if (p.caughtUp()) {
                lastSweep = System.nanoTime();
            } else if (System.nanoTime() - lastSweep >= sweepMillis * 1_000_000L) {
                Tally t = new Tally();
                t.add(p);
                t.add(catchUp());
                p = t.pass(p.announcements(), p.unreadable(), true);
                lastSweep = System.nanoTime();
            }
            each.accept(p);
        }
    }

    public void run(BooleanSupplier stop, int waitMillis, Consumer<Pass> each) {
        run(stop, waitMillis, SWEEP_MILLIS, each);
    }

    /**
     * Waits up to {@code waitMillis} for an announcement (0: takes only what is queued), takes
     * every announcement queued then, and syncs each announced database once.
     */
    public Pass pass(int waitMillis) {
        requireOpen();
        unreadable = 0;
        Set<String> paths = new LinkedHashSet<>();
        int announcements = 0;
        int backlog = 0;
        String first = take(waitMillis > 0 ? MQ_WAIT_FOR_MSG : 0, waitMillis);
        if (first != null) {
            // the count includes what arrived meanwhile: at the quota some were already lost
            backlog = 1 + DominoAPIImpl.MQGetCount(queue);
            paths.add(first);
            announcements++;
            for (String next; (next = take(0, 0)) != null; ) {
                paths.add(next);
                announcements++;
            }
        }
        paths.addAll(retry);
        retry.clear();
        Tally tally = syncAll(paths);
        boolean caughtUp = false;
        if (backlog >= QUEUE_QUOTA) {
            tally.add(catchUp());
            caughtUp = true;
        }
        return tally.pass(announcements, unreadable, caughtUp);
    }

    /** Sums what syncing several databases did. */
    private static final class Tally {
        final List<String> synced = new ArrayList<>();
        final List<String> missing = new ArrayList<>();
        final Map<String, RuntimeException> failed = new LinkedHashMap<>();
        int changes;

        void add(Pass p) {
            synced.addAll(p.synced());
            missing.addAll(p.missing());
            failed.putAll(p.failed());
            changes += p.changes();
        }

        Pass pass(int announcements, int unreadable, boolean caughtUp) {
            return new Pass(announcements, synced, missing, changes, failed, unreadable, caughtUp);
        }
    }

    /** Syncs each database; one that fails is noted and kept for the next pass, the others go on. */
    private Tally syncAll(Iterable<String> paths) {
        Tally tally = new Tally();
        for (String path : paths) {
            if (path.isEmpty()) {
                continue;
            }
            try {
                Sync s = sync(path);
                if (s == null) {
                    tally.missing.add(path);
                } else {
                    tally.synced.add(s.path());
                    tally.changes += s.changes();
                }
            } catch (DominoException | FeedException | SQLiteException e) {
                tally.failed.put(path, e);
                retry.add(path);
            }
        }
        return tally;
    }

    /** The next message, or null when none came; a quit ends the feed's reading for good. */
    private String take(int options, int timeout) {
        while (!quitting) {
            try {
                return DominoAPIImpl.MQGet(queue, options, timeout);
            } catch (DominoException e) {
                switch (e.getStatus()) {
                    case ERR_QUEUE_EMPTY, ERR_QUEUE_TIMEOUT:
                        return null;
                    case ERR_QUEUE_QUITTING:
                        quitting = true;
                        return null;
                    case ERR_QUEUE_MSG_TOO_BIG:
                        // taken off the queue anyway and no path the watcher sends; go on
                        unreadable++;
                        continue;
                    default:
                        throw e;
                }
            }
        }
        return null;
    }

    /**
     * Syncs every database that the server lists as changed since the last catch-up (every
     * database at the first one) and then, when none failed, records the server's next-since
     * time: a failed database stays on the list of the next catch-up, even after a restart
     * has forgotten the pass's retries.
     */
    public Pass catchUp() {
        ChangedDatabases changed = ChangedDatabases.since(store.changedDbsSince());
        step("listed");
        Tally tally = syncAll(changed.paths());
        if (tally.failed.isEmpty()) {
            store.setChangedDbsSince(changed.next());
            step("caught-up");
        }
        return tally.pass(0, 0, true);
    }

    /**
     * Writes the changes of one database made after its cursor, and the new cursor, in one
     * transaction; null when there is no such database (any more). Any other failure raises
     * and leaves the cursor where it was, so the next sync reads the same changes again.
     */
    public Sync sync(String path) {
        long hDb;
        try {
            hDb = DominoAPIImpl.NSFDbOpen(path);
        } catch (DominoException e) {
            if (e.getStatus() == ERR_FILE_NOT_FOUND) {
                return null;
            }
            throw e;
        }
        try {
            // the cursor follows the database, however the announcement spelled its path
            String canonical = canonicalPath(hDb);
            step("opened");
            List<Change> changes = new ArrayList<>();
            long until;
            // no cursor yet: every note, from the zero time on
            try (TIMEDATE since = Times.toTimedate(store.cursor(canonical).orElse(0));
                    TIMEDATE upTo = new TIMEDATE()) {
                long table = DominoAPIImpl.NSFDbGetModifiedNoteTable(hDb, noteClasses, since, upTo);
                if (table != 0) {
                    try {
                        step("table");
                        int listed = DominoAPIImpl.IDEntries(table);
                        long start = System.nanoTime();
                        int done = 0;
                        BaseIntRef id = new BaseIntRef();
                        for (boolean more = DominoAPIImpl.IDScan(table, true, id); more;
                                more = DominoAPIImpl.IDScan(table, false, id)) {
                            Change c = read(hDb, id.get());
                            if (c != null) {
                                changes.add(c);
                            }
                            step("read");
                            if (++done % PROGRESS_EVERY == 0) {
                                progress.notes(canonical, done, listed, start);
                            }
                        }
                    } finally {
                        DominoAPIImpl.IDDestroyTable(table);
                    }
                }
                until = upTo.toLong();
            }
            store.record(canonical, changes, until);
            step("committed");
            return new Sync(canonical, changes.size());
        } finally {
            DominoAPIImpl.NSFDbClose(hDb);
        }
    }

    private static String canonicalPath(long hDb) {
        long buffer = C.calloc(1, 256);
        if (buffer == 0) {
            throw new OutOfMemoryError("feed: 256 bytes for a path");
        }
        try {
            DominoAPIImpl.NSFDbPathGet(hDb, buffer, 0);
            return C.getLMBCSString(buffer, 0);
        } finally {
            C.free(buffer);
        }
    }

    /** One note of the modified-note table; null when it went away after the table was made. */
    private static Change read(long hDb, int tableId) {
        boolean stub = (tableId & NOTEID_DELETED) != 0;
        int noteId = tableId & ~NOTEID_DELETED;
        try (OID oid = new OID(); TIMEDATE modified = new TIMEDATE()) {
            BaseIntRef noteClass = new BaseIntRef();
            boolean live;
            try {
                live = DominoAPIImpl.NSFDbGetNoteInfo(hDb, noteId, oid, modified, noteClass);
            } catch (DominoException e) {
                if (e.getStatus() == ERR_NOTE_NOT_FOUND) {
                    return null;
                }
                throw e;
            }
            String unid = oid.getUNID().toString();
            int cls = noteClass.get() & 0xFFFF;
            if (stub || !live) {
                return new Change(noteId, unid, cls, true, modified.toLong(), null);
            }
            long hNote;
            try {
                hNote = DominoAPIImpl.NSFNoteOpen(hDb, noteId, (short) 0);
            } catch (DominoException e) {
                // deleted since the table was made: that deletion is after the new cursor
                if (e.getStatus() == ERR_NOTE_NOT_FOUND || e.getCode() == 549) {
                    return null;
                }
                throw e;
            }
            try {
                return new Change(noteId, unid, cls, false, modified.toLong(), NoteItems.read(hNote));
            } finally {
                DominoAPIImpl.NSFNoteClose(hNote);
            }
        }
    }

    private void requireOpen() {
        if (queue == 0) {
            throw new IllegalStateException("feed closed");
        }
    }

    /** Closes the feed's handle to the queue; the queue itself is the watcher's and stays. */
    @Override
    public void close() {
        if (queue != 0) {
            int q = queue;
            queue = 0;
            DominoAPIImpl.MQClose(q, 0);
        }
    }
}
