package com.velkora.feed;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.velkora.domino.napi.DominoAPIImpl;
import com.velkora.domino.napi.DominoException;
import com.velkora.domino.napi.c.C;
import com.velkora.standin.Standin;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.concurrent.atomic.AtomicInteger;

/** The runtime as a server with (or without) the change watcher, databases and notes for the feed's tests. */
final class FeedFixtures {
    /** What the watcher holds for the life of the process: its hooks and its queue. */
    static final Map<String, Integer> WATCHER_HANDLES = Map.of("emregistration", 9, "queue", 1);

    private static final AtomicInteger COUNTER = new AtomicInteger();
    private static boolean started;

    private FeedFixtures() {}

    /**
     * Starts the runtime once per JVM, loading the watcher named by the system property
     * {@code velkora.nsfwatch} when there is one; registers the calling thread otherwise.
     */
    static synchronized void start() {
        if (started) {
            if (!Standin.threadRegistered()) {
                DominoAPIImpl.NotesInitThread();
            }
            return;
        }
        String watcher = System.getProperty("velkora.nsfwatch");
        Standin.reset();
        if (watcher == null) {
            DominoAPIImpl.NotesInit();
        } else {
            try {
                Path ini = Files.createTempFile("feed", ".ini");
                ini.toFile().deleteOnExit();
                Files.writeString(ini, "[Notes]\nEXTMGR_ADDINS=" + watcher + "\n", StandardCharsets.UTF_8);
                DominoAPIImpl.NotesInitExtended(new String[] {"server", "=" + ini});
            } catch (IOException e) {
                throw new UncheckedIOException(e);
            }
        }
        started = true;
    }

    /** Takes everything queued on the watcher's queue, so that a test starts from silence. */
    static void drain() {
        int q = DominoAPIImpl.MQOpen(Feed.QUEUE, 0);
        try {
            for (;;) {
                try {
                    DominoAPIImpl.MQGet(q, 0, 0);
                } catch (DominoException e) {
                    assertEquals(Feed.ERR_QUEUE_EMPTY, e.getStatus());
                    return;
                }
            }
        } finally {
            DominoAPIImpl.MQClose(q, 0);
        }
    }

    static void assertNoHandlesBut(Map<String, Integer> expected) {
        assertEquals(expected, Standin.openHandleCounts(), "handles left open");
    }

    /** A new file name for a store, deleted when the JVM exits. */
    static String storeFile() {
        try {
            Path dir = Files.createTempDirectory("feed");
            dir.toFile().deleteOnExit();
            Path file = dir.resolve("feed.sqlite");
            file.toFile().deleteOnExit();
            return file.toString();
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** A database created under a unique path (or {@code path}) and opened; closed and deleted by close. */
    static final class Db implements AutoCloseable {
        final String path;
        final long handle;
        /** The items this test wrote, by live note ID: what the notes must hold. */
        final Map<Integer, Map<String, String>> written = new java.util.TreeMap<>();

        Db() {
            this("feed" + ProcessHandle.current().pid() + "/db" + COUNTER.incrementAndGet() + ".nsf");
        }

        Db(String path) {
            this.path = path;
            DominoAPIImpl.NSFDbCreate(path, (short) 0, false);
            handle = DominoAPIImpl.NSFDbOpen(path);
        }

        /** Saves a new document with these text items; answers its note ID. */
        int create(String... nameValue) {
            long note = DominoAPIImpl.NSFNoteCreate(handle);
            try {
                for (int i = 0; i < nameValue.length; i += 2) {
                    DominoAPIImpl.NSFItemSetText(note, nameValue[i], nameValue[i + 1]);
                }
                DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
                int id = noteId(note);
                Map<String, String> items = new java.util.LinkedHashMap<>();
                for (int i = 0; i < nameValue.length; i += 2) {
                    items.put(nameValue[i], nameValue[i + 1]);
                }
                written.put(id, items);
                return id;
            } finally {
                DominoAPIImpl.NSFNoteClose(note);
            }
        }

        /** Sets one text item of a stored note and saves it. */
        void update(int noteId, String name, String value) {
            long note = DominoAPIImpl.NSFNoteOpen(handle, noteId, (short) 0);
            try {
                DominoAPIImpl.NSFItemSetText(note, name, value);
                DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
                written.computeIfAbsent(noteId, k -> new java.util.LinkedHashMap<>()).put(name, value);
            } finally {
                DominoAPIImpl.NSFNoteClose(note);
            }
        }

        void delete(int noteId) {
            DominoAPIImpl.NSFNoteDeleteExtended(handle, noteId, 0);
            written.remove(noteId);
        }

        /** The UNID of a stored note, as the server reports it. */
        String unid(int noteId) {
            try (com.velkora.domino.napi.struct.OID oid = new com.velkora.domino.napi.struct.OID();
                    com.velkora.domino.napi.struct.TIMEDATE modified = new com.velkora.domino.napi.struct.TIMEDATE()) {
                DominoAPIImpl.NSFDbGetNoteInfo(handle, noteId, oid, modified, new com.velkora.domino.napi.c.BaseIntRef());
                return oid.getUNID().toString();
            }
        }

        /** The path as the server spells it, which is what the feed keys its cursors by. */
        String canonical() {
            long buffer = C.calloc(1, 256);
            try {
                DominoAPIImpl.NSFDbPathGet(handle, buffer, 0);
                return C.getLMBCSString(buffer, 0);
            } finally {
                C.free(buffer);
            }
        }

        @Override
        public void close() {
            DominoAPIImpl.NSFDbClose(handle);
            DominoAPIImpl.NSFDbDelete(path);
        }
    }

    static int noteId(long note) {
        long slot = C.malloc(4);
        try {
            DominoAPIImpl.NSFNoteGetInfo(note, (short) 1, slot);
            return C.getDWORD(slot, 0);
        } finally {
            C.free(slot);
        }
    }

    /**
     * The store's documents against the databases' notes, item by item: one row per live
     * note (by UNID) and nothing else, each item the test wrote read back from the note and
     * found with the same text in the row, and no other item in the row.
     */
    static void assertStoreMatches(FeedStore store, Db... dbs) {
        for (Db db : dbs) {
            Map<String, String> rows = new java.util.TreeMap<>();
            for (Object[] r : store.query("SELECT unid, items FROM feed_doc WHERE db = ?", db.canonical())) {
                rows.put((String) r[0], (String) r[1]);
            }
            Map<String, Integer> notes = new java.util.TreeMap<>();
            db.written.keySet().forEach(id -> notes.put(db.unid(id), id));
            assertEquals(notes.keySet(), rows.keySet(), db.path + ": the documents in the store");
            for (Map.Entry<String, Integer> n : notes.entrySet()) {
                String items = rows.get(n.getKey());
                Map<String, String> expected = db.written.get(n.getValue());
                long note = DominoAPIImpl.NSFNoteOpen(db.handle, n.getValue(), (short) 0);
                try {
                    for (String name : expected.keySet()) {
                        String inNote = DominoAPIImpl.NSFItemGetText(note, name, (short) 1024);
                        assertEquals(expected.get(name), inNote, db.path + " note " + n.getValue() + " item " + name);
                        Object inRow = store.query("SELECT json_extract(?, ?)", items, "$.\"" + name + "\"").get(0)[0];
                        assertEquals(inNote, inRow, db.path + " note " + n.getValue() + " item " + name + " in " + items);
                    }
                } finally {
                    DominoAPIImpl.NSFNoteClose(note);
                }
                Object keys = store.query("SELECT count(*) FROM json_each(?)", items).get(0)[0];
                assertEquals((long) expected.size(), keys, "no other item in " + items);
            }
        }
        assertEquals(List.of(), store.verify(), "rows, batches and stored times agree");
    }

    /** The store's rows for one database, oldest first: note ID, deleted, items. */
    static List<Object[]> changes(FeedStore store, String db) {
        return store.query("SELECT note_id, deleted, items FROM feed_change WHERE db = ? ORDER BY seq", db);
    }

    /** One expected row; compared by its printed form, so 1 and 1L match. */
    static List<Object> row(Object... values) {
        return java.util.Arrays.asList(values);
    }

    static void assertRows(List<List<Object>> expected, List<Object[]> actual) {
        StringBuilder want = new StringBuilder();
        for (List<Object> r : expected) {
            want.append(java.util.Arrays.deepToString(r.toArray())).append('\n');
        }
        StringBuilder got = new StringBuilder();
        for (Object[] r : actual) {
            got.append(java.util.Arrays.deepToString(r)).append('\n');
        }
        assertEquals(want.toString(), got.toString());
    }
}
