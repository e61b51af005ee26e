package com.velkora.feed;

import static com.velkora.sqlite.SQLiteImpl.SQLITE_DONE;
import static com.velkora.sqlite.SQLiteImpl.SQLITE_OK;
import static com.velkora.sqlite.SQLiteImpl.SQLITE_ROW;

import com.velkora.sqlite.SQLiteImpl;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.OptionalLong;

/**
 * The feed's SQLite file: the changes, one cursor per database and the catch-up time. Table
 * names are fixed; database paths, UNIDs and item texts only ever travel as bound values.
 * A database's changes and its new cursor are written in one transaction, so a feed that
 * stops half-way re-reads those changes instead of losing them. Not thread-safe: one feed,
 * one thread.
 */
public final class FeedStore implements AutoCloseable {
    /** Bumped whenever the tables change shape; a file of another version is refused. */
    public static final int SCHEMA_VERSION = 2;

    private static final String[] SCHEMA = {
        "CREATE TABLE feed_change (seq INTEGER PRIMARY KEY AUTOINCREMENT, db TEXT NOT NULL,"
                + " note_id INTEGER NOT NULL, unid TEXT, note_class INTEGER NOT NULL,"
                + " deleted INTEGER NOT NULL, modified INTEGER NOT NULL, items TEXT, batch INTEGER NOT NULL)",
        "CREATE INDEX feed_change_db ON feed_change (db, note_id)",
        "CREATE INDEX feed_change_batch ON feed_change (batch)",
        // the documents as they are now: a change upserts its row, a deletion deletes it
        "CREATE TABLE feed_doc (db TEXT NOT NULL, unid TEXT NOT NULL, note_id INTEGER NOT NULL,"
                + " note_class INTEGER NOT NULL, modified INTEGER NOT NULL, items TEXT NOT NULL,"
                + " batch INTEGER NOT NULL, PRIMARY KEY (db, unid))",
        "CREATE TABLE feed_cursor (db TEXT PRIMARY KEY, since INTEGER NOT NULL, batch INTEGER NOT NULL)",
        // one row per commit: its database, its stored time and how many changes it wrote
        "CREATE TABLE feed_batch (batch INTEGER PRIMARY KEY, db TEXT NOT NULL, since INTEGER NOT NULL,"
                + " changes INTEGER NOT NULL)",
        "CREATE INDEX feed_batch_db ON feed_batch (db, batch)",
        "CREATE TABLE feed_state (key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
        "PRAGMA user_version = " + SCHEMA_VERSION,
    };

    static final String CHANGED_DBS_SINCE = "changed_dbs_since";

    static {
        if (!SQLiteImpl.initlib(0)) {
            throw new ExceptionInInitializerError("sqlbridge: com.velkora.jni.JNIUtils could not be bound");
        }
    }

    private final String filename;
    private long db;

    /** Opens (creating when missing) the feed file; a file of another schema version is refused. */
    public static FeedStore open(String filename) {
        return open(filename, true);
    }

    /**
     * Opens a feed file that exists and holds the feed's tables, changing nothing: an SQLite
     * file without them is refused instead of given the schema.
     */
    public static FeedStore openExisting(String filename) {
        if (filename == null || filename.isEmpty() || !Files.isRegularFile(Path.of(filename))) {
            // SQLite would create the file and hide the mistake
            throw new FeedException("no feed file at " + filename + " (the feed creates it on its first run)");
        }
        return open(filename, false);
    }

    private static FeedStore open(String filename, boolean create) {
        FeedStore store = new FeedStore(filename);
        try {
            if (create) {
                // a committed batch survives the process being killed; fsync only at checkpoints
                store.query("PRAGMA journal_mode = WAL");
                store.execute("PRAGMA synchronous = NORMAL");
            }
            store.prepareSchema(create);
            if (create) {
                List<String> problems = store.verify();
                if (!problems.isEmpty()) {
                    throw new FeedException(filename + ": rows and stored times disagree ("
                            + String.join("; ", problems) + "): restore the file or start a new one");
                }
            }
            return store;
        } catch (RuntimeException e) {
            store.close();
            throw e;
        }
    }

    private FeedStore(String filename) {
        if (filename == null || filename.isEmpty()) {
            throw new IllegalArgumentException("feed store: no file name");
        }
        this.filename = filename;
        try {
            db = SQLiteImpl.open(filename);
        } catch (com.velkora.sqlite.SQLiteException e) {
            throw new FeedException(filename + ": " + e.getMessage(), e);
        }
        SQLiteImpl.busyTimeout(db, 5_000);
    }

    private void prepareSchema(boolean create) {
        long version = queryLong("PRAGMA user_version").orElse(0);
        if (version == SCHEMA_VERSION) {
            return;
        }
        if (version == 0 && !create) {
            throw new FeedException(filename + ": no feed tables in this file");
        }
        if (version != 0 || !tablesMissing()) {
            throw new FeedException(filename + ": schema version " + version + ", this feed needs "
                    + SCHEMA_VERSION + " (or a new file)");
        }
        inTransaction(() -> {
            for (String sql : SCHEMA) {
                execute(sql);
            }
        });
    }

    private boolean tablesMissing() {
        return queryLong("SELECT count(*) FROM sqlite_master WHERE name LIKE 'feed\\_%' ESCAPE '\\'").orElse(0) == 0;
    }

    public String filename() {
        return filename;
    }

    /** The time after which the database's next changes lie; empty before its first sync. */
    public OptionalLong cursor(String dbPath) {
        return queryLong("SELECT since FROM feed_cursor WHERE db = ?", dbPath);
    }

    /** Every cursor, by database path. */
    public Map<String, Long> cursors() {
        Map<String, Long> out = new LinkedHashMap<>();
        Statement s = new Statement("SELECT db, since FROM feed_cursor ORDER BY db");
        try {
            while (s.step()) {
                out.put(SQLiteImpl.columnText(s.handle, 0), SQLiteImpl.columnInt64(s.handle, 1));
            }
        } finally {
            s.close();
        }
        return out;
    }

    /** The next-since time of the last catch-up over all databases; empty when none ran. */
    public OptionalLong changedDbsSince() {
        return queryLong("SELECT value FROM feed_state WHERE key = ?", CHANGED_DBS_SINCE);
    }

    public void setChangedDbsSince(long time) {
        execute("INSERT OR REPLACE INTO feed_state (key, value) VALUES (?, ?)", CHANGED_DBS_SINCE, time);
    }

    /**
     * Appends the changes of one database, brings its documents up to date and moves its
     * cursor to {@code until}, all or nothing, as one numbered batch; answers the number.
     */
    public long record(String dbPath, List<Change> changes, long until) {
        long[] batch = {0};
        inTransaction(() -> {
            batch[0] = queryLong("SELECT coalesce(max(batch), 0) + 1 FROM feed_batch").getAsLong();
            Feed.step("begun");
            if (!changes.isEmpty()) {
                Statement insert = new Statement("INSERT INTO feed_change (db, note_id, unid, note_class,"
                        + " deleted, modified, items, batch) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
                Statement upsert = new Statement("INSERT OR REPLACE INTO feed_doc (db, unid, note_id, note_class,"
                        + " modified, items, batch) VALUES (?, ?, ?, ?, ?, ?, ?)");
                Statement delete = new Statement("DELETE FROM feed_doc WHERE db = ? AND unid = ?");
                try {
                    for (Change c : changes) {
                        insert.bind(dbPath, c.noteId(), c.unid(), c.noteClass(), c.deleted() ? 1 : 0,
                                c.modified(), c.items(), batch[0]);
                        insert.stepDone();
                        insert.reset();
                        if (c.deleted()) {
                            delete.bind(dbPath, c.unid());
                            delete.stepDone();
                            delete.reset();
                        } else {
                            upsert.bind(dbPath, c.unid(), c.noteId(), c.noteClass(), c.modified(), c.items(), batch[0]);
                            upsert.stepDone();
                            upsert.reset();
                        }
                        Feed.step("row");
                    }
                } finally {
                    insert.close();
                    upsert.close();
                    delete.close();
                }
            }
            execute("INSERT INTO feed_batch (batch, db, since, changes) VALUES (?, ?, ?, ?)",
                    batch[0], dbPath, until, changes.size());
            Feed.step("batch");
            execute("INSERT OR REPLACE INTO feed_cursor (db, since, batch) VALUES (?, ?, ?)", dbPath, until, batch[0]);
            Feed.step("cursor");
        });
        return batch[0];
    }

    /**
     * What disagrees between the rows, the batches and the stored times; empty when they
     * agree. Each database's cursor must name its last batch with the same time, that batch
     * must hold as many changes as it says, and no row may belong to a batch after its
     * database's cursor or to none.
     */
    public List<String> verify() {
        List<String> problems = new ArrayList<>();
        for (Object[] r : query("SELECT c.db, c.since, c.batch, b.db, b.since, b.changes,"
                + " (SELECT max(batch) FROM feed_batch WHERE db = c.db),"
                + " (SELECT count(*) FROM feed_change WHERE batch = c.batch)"
                + " FROM feed_cursor c LEFT JOIN feed_batch b ON b.batch = c.batch")) {
            String db = (String) r[0];
            if (r[3] == null) {
                problems.add(db + ": its cursor names batch " + r[2] + ", which was never committed");
            } else if (!db.equals(r[3]) || !r[1].equals(r[4])) {
                problems.add(db + ": its cursor (batch " + r[2] + ", time " + r[1] + ") is not what the batch stored");
            } else if (!r[2].equals(r[6])) {
                problems.add(db + ": batch " + r[6] + " was committed after its cursor's batch " + r[2]);
            } else if (!r[5].equals(r[7])) {
                problems.add(db + ": batch " + r[2] + " wrote " + r[5] + " changes but " + r[7] + " are there");
            }
        }
        long orphans = queryLong("SELECT count(*) FROM feed_change WHERE batch NOT IN (SELECT batch FROM feed_batch)"
                + " OR batch > (SELECT batch FROM feed_cursor WHERE feed_cursor.db = feed_change.db)").getAsLong();
        long docs = queryLong("SELECT count(*) FROM feed_doc d WHERE NOT EXISTS (SELECT 1 FROM feed_cursor c"
                + " WHERE c.db = d.db AND c.batch >= d.batch)").getAsLong();
        if (orphans > 0) {
            problems.add(orphans + " changes belong to no committed batch");
        }
        if (docs > 0) {
            problems.add(docs + " documents are newer than their database's cursor");
        }
        return problems;
    }

    /** Runs a query with bound values; each row as an array of column values (Long, Double, String, byte[] or null). */
    public List<Object[]> query(String sql, Object... values) {
        Statement s = new Statement(sql);
        try {
            s.bind(values);
            List<Object[]> rows = new ArrayList<>();
            int columns = SQLiteImpl.columnCount(s.handle);
            while (s.step()) {
                Object[] row = new Object[columns];
                for (int i = 0; i < columns; i++) {
                    row[i] = s.column(i);
                }
                rows.add(row);
            }
            return rows;
        } finally {
            s.close();
        }
    }

    OptionalLong queryLong(String sql, Object... values) {
        Statement s = new Statement(sql);
        try {
            s.bind(values);
            return s.step() ? OptionalLong.of(SQLiteImpl.columnInt64(s.handle, 0)) : OptionalLong.empty();
        } finally {
            s.close();
        }
    }

    void execute(String sql, Object... values) {
        Statement s = new Statement(sql);
        try {
            s.bind(values);
            s.stepDone();
        } finally {
            s.close();
        }
    }

    private void inTransaction(Runnable work) {
        execute("BEGIN IMMEDIATE");
        boolean done = false;
        try {
            work.run();
            execute("COMMIT");
            done = true;
        } finally {
            if (!done) {
                // The first failure is the one worth reporting; a failed rollback adds nothing.
                long s = SQLiteImpl.prepare(db, "ROLLBACK");
                SQLiteImpl.step(s);
                SQLiteImpl.finalize(s);
            }
        }
    }

    @Override
    public void close() {
        if (db != 0) {
            long d = db;
            db = 0;
            SQLiteImpl.close(d);
        }
    }

    private FeedException failure(String what) {
        return new FeedException(filename + ": " + what + ": " + SQLiteImpl.errmsg(db)
                + " (" + SQLiteImpl.extendederrcode(db) + ")");
    }

    /** One prepared statement, finalized by {@link #close}. */
    private final class Statement {
        final long handle;
        final String sql;

        Statement(String sql) {
            if (db == 0) {
                throw new IllegalStateException(filename + ": the store is closed");
            }
            this.sql = sql;
            handle = SQLiteImpl.prepare(db, sql);
        }

        void bind(Object... values) {
            for (int i = 0; i < values.length; i++) {
                Object v = values[i];
                int rc;
                if (v == null) {
                    rc = SQLiteImpl.bindNull(handle, i + 1);
                } else if (v instanceof Integer n) {
                    rc = SQLiteImpl.bindInt(handle, i + 1, n);
                } else if (v instanceof Long n) {
                    rc = SQLiteImpl.bindInt64(handle, i + 1, n);
                } else if (v instanceof Double n) {
                    rc = SQLiteImpl.bindDouble(handle, i + 1, n);
                } else if (v instanceof String t) {
                    rc = SQLiteImpl.bindText(handle, i + 1, t);
                } else if (v instanceof byte[] b) {
                    rc = SQLiteImpl.bindBlob(handle, i + 1, b);
                } else {
                    throw new IllegalArgumentException("cannot bind a " + v.getClass().getName());
                }
                if (rc != SQLITE_OK) {
                    throw failure("binding value " + (i + 1) + " of " + sql);
                }
            }
        }

        /** True with a row, false when done; anything else raises. */
        boolean step() {
            int rc = SQLiteImpl.step(handle);
            if (rc == SQLITE_ROW) {
                return true;
            }
            if (rc == SQLITE_DONE) {
                return false;
            }
            throw failure(sql);
        }

        void stepDone() {
            int rc = SQLiteImpl.step(handle);
            if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
                throw failure(sql);
            }
        }

        void reset() {
            SQLiteImpl.reset(handle);
        }

        Object column(int i) {
            return switch (SQLiteImpl.columnType(handle, i)) {
                case SQLiteImpl.SQLITE_INTEGER -> SQLiteImpl.columnInt64(handle, i);
                case SQLiteImpl.SQLITE_FLOAT -> SQLiteImpl.columnDouble(handle, i);
                case SQLiteImpl.SQLITE_TEXT -> SQLiteImpl.columnText(handle, i);
                case SQLiteImpl.SQLITE_BLOB -> SQLiteImpl.columnBlob(handle, i);
                default -> null;
            };
        }

        void close() {
            SQLiteImpl.finalize(handle);
        }
    }
}
