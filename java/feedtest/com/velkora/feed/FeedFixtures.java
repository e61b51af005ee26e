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
                return noteId(note);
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
            } finally {
                DominoAPIImpl.NSFNoteClose(note);
            }
        }

        void delete(int noteId) {
            DominoAPIImpl.NSFNoteDeleteExtended(handle, noteId, 0);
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
