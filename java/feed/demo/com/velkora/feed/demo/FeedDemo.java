package com.velkora.feed.demo;

import com.velkora.domino.napi.DominoAPIImpl;
import com.velkora.feed.Doctor;
import com.velkora.feed.Feed;
import com.velkora.feed.FeedStore;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

/**
 * The change feed end to end: the runtime started with the watcher, documents changed and
 * deleted in two databases, the feed writing them into SQLite, the doctor before and after.
 *
 * <p>Usage: {@code FeedDemo <path of libnsfwatch.so>}.
 */
public final class FeedDemo {
    private FeedDemo() {}

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: FeedDemo <path of libnsfwatch.so>");
            System.exit(2);
        }
        Path dir = Files.createTempDirectory("feed-demo");
        Path ini = dir.resolve("notes.ini");
        Path file = dir.resolve("feed.sqlite");
        Files.writeString(ini, "EXTMGR_ADDINS=" + args[0] + "\n", StandardCharsets.UTF_8);
        DominoAPIImpl.NotesInitExtended(new String[] {"demo", "=" + ini});
        String[] paths = {"demo/orders.nsf", "demo/Grüße/contacts.nsf"};
        long[] dbs = new long[paths.length];
        try (FeedStore store = FeedStore.open(file.toString()); Feed feed = new Feed(store)) {
            for (int i = 0; i < paths.length; i++) {
                DominoAPIImpl.NSFDbCreate(paths[i], (short) 0, true);
                dbs[i] = DominoAPIImpl.NSFDbOpen(paths[i]);
            }
            print("catch-up", feed.catchUp());
            System.out.println("doctor, before anything changed:");
            Doctor.examine(file.toString()).forEach(f -> System.out.println("  " + f));

            int order = save(dbs[0], 0, "Subject", "order 1", "Status", "new");
            save(dbs[0], order, "Status", "shipped");
            int gone = save(dbs[0], 0, "Subject", "order 2", "Status", "cancelled");
            DominoAPIImpl.NSFNoteDeleteExtended(dbs[0], gone, 0);
            save(dbs[1], 0, "Name", "Jürgen Groß", "City", "Zürich");
            System.out.println("doctor, with announcements waiting:");
            Doctor.examine(file.toString()).forEach(f -> System.out.println("  " + f));

            print("pass", feed.pass(1_000));
            System.out.println("feed_change:");
            for (Object[] row : store.query("SELECT seq, db, note_id, deleted, json_extract(items, '$.Status'),"
                    + " items FROM feed_change ORDER BY seq")) {
                System.out.printf("  %s %-26s note %-3s deleted=%s status=%-9s %s%n", row);
            }
            System.out.println("doctor, after the pass:");
            Doctor.examine(file.toString()).forEach(f -> System.out.println("  " + f));
        } finally {
            for (int i = 0; i < paths.length; i++) {
                if (dbs[i] != 0) {
                    DominoAPIImpl.NSFDbClose(dbs[i]);
                    DominoAPIImpl.NSFDbDelete(paths[i]);
                }
            }
            DominoAPIImpl.NotesTerm();
            Files.deleteIfExists(file);
            Files.deleteIfExists(ini);
            Files.deleteIfExists(dir);
        }
    }

    /** Sets text items on note {@code id} (0: a new one), saves it and answers its ID. */
    private static int save(long hDb, int id, String... nameValue) {
        long note = id == 0 ? DominoAPIImpl.NSFNoteCreate(hDb) : DominoAPIImpl.NSFNoteOpen(hDb, id, (short) 0);
        try {
            for (int i = 0; i < nameValue.length; i += 2) {
                DominoAPIImpl.NSFItemSetText(note, nameValue[i], nameValue[i + 1]);
            }
            DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
            long slot = com.velkora.domino.napi.c.C.malloc(4);
            try {
                DominoAPIImpl.NSFNoteGetInfo(note, (short) 1, slot);
                return com.velkora.domino.napi.c.C.getDWORD(slot, 0);
            } finally {
                com.velkora.domino.napi.c.C.free(slot);
            }
        } finally {
            DominoAPIImpl.NSFNoteClose(note);
        }
    }

    private static void print(String what, Feed.Pass p) {
        System.out.printf("%s: %d announcements, synced %s, %d changes%n", what, p.announcements(),
                List.copyOf(p.synced()), p.changes());
    }
}
