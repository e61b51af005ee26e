package com.velkora.feed;

import com.velkora.domino.napi.DominoAPIImpl;
import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.struct.OID;
import com.velkora.domino.napi.struct.TIMEDATE;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * What the store costs, and what a cursor saves: a full sync of a database into a new store
 * against the same reads without the store (modified-note table, open, items to JSON), and a
 * sync after 1% of the notes changed against the full one. Rounds alternate the sides after
 * one untimed round of each; medians and their ratio are printed.
 *
 * <p>Usage: {@code FeedBench [notes] [rounds]}.
 */
public final class FeedBench {
    private FeedBench() {}

    public static void main(String[] args) throws Exception {
        int notes = args.length > 0 ? Integer.parseInt(args[0]) : 20_000;
        int rounds = args.length > 1 ? Integer.parseInt(args[1]) : 7;
        DominoAPIImpl.NotesInit();
        // the feed opens the watcher's queue; without a watcher here the bench makes it
        DominoAPIImpl.MQCreate(Feed.QUEUE, (short) 0, 0);
        String path = "bench/feed.nsf";
        DominoAPIImpl.NSFDbCreate(path, (short) 0, true);
        long hDb = DominoAPIImpl.NSFDbOpen(path);
        Path dir = Files.createTempDirectory("feed-bench");
        try {
            int[] ids = new int[notes];
            for (int i = 0; i < notes; i++) {
                long note = DominoAPIImpl.NSFNoteCreate(hDb);
                DominoAPIImpl.NSFItemSetText(note, "Subject", "document " + i);
                DominoAPIImpl.NSFItemSetText(note, "Form", "Memo");
                DominoAPIImpl.NSFItemSetNumber(note, "Amount", i * 1.5);
                DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
                ids[i] = noteId(note);
                DominoAPIImpl.NSFNoteClose(note);
            }
            double[] sync = new double[rounds];
            double[] read = new double[rounds];
            double[] incremental = new double[rounds];
            int fileNo = 0;
            for (int r = -1; r < rounds; r++) {
                Path file = dir.resolve("full" + (fileNo++) + ".sqlite");
                long t0 = System.nanoTime();
                int written;
                try (FeedStore store = FeedStore.open(file.toString()); Feed feed = new Feed(store)) {
                    written = feed.sync(path).changes();
                    long t1 = System.nanoTime();
                    int readOnly = readWithoutStore(hDb);
                    long t2 = System.nanoTime();
                    if (written != notes || readOnly != notes) {
                        throw new AssertionError(written + " / " + readOnly + " of " + notes);
                    }
                    // 1% of the notes change; the cursor limits the next sync to them
                    for (int i = 0; i < notes; i += 100) {
                        long note = DominoAPIImpl.NSFNoteOpen(hDb, ids[i], (short) 0);
                        DominoAPIImpl.NSFItemSetText(note, "Subject", "changed in round " + r);
                        DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
                        DominoAPIImpl.NSFNoteClose(note);
                    }
                    long t3 = System.nanoTime();
                    int changed = feed.sync(path).changes();
                    long t4 = System.nanoTime();
                    if (changed != (notes + 99) / 100) {
                        throw new AssertionError(changed + " changed");
                    }
                    if (r >= 0) {
                        sync[r] = (t1 - t0) / 1e6;
                        read[r] = (t2 - t1) / 1e6;
                        incremental[r] = (t4 - t3) / 1e6;
                    }
                }
                Files.deleteIfExists(file);
            }
            double s = median(sync);
            double rd = median(read);
            double inc = median(incremental);
            System.out.printf("%d notes (3 items each), median of %d rounds%n", notes, rounds);
            System.out.printf("full sync into SQLite  %8.1f ms  %,10.0f notes/s%n", s, notes / s * 1000);
            System.out.printf("same reads, no store   %8.1f ms  %,10.0f notes/s%n", rd, notes / rd * 1000);
            System.out.printf("sync/read              %8.2f%n", s / rd);
            System.out.printf("sync of 1%% changed     %8.1f ms  = %.3f of the full sync%n", inc, inc / s);
        } finally {
            DominoAPIImpl.NSFDbClose(hDb);
            DominoAPIImpl.NSFDbDelete(path);
            Files.deleteIfExists(dir);
            DominoAPIImpl.NotesTerm();
        }
    }

    /** The feed's reads of every note (information, items), without writing them anywhere. */
    private static int readWithoutStore(long hDb) {
        List<String> items = new ArrayList<>();
        try (TIMEDATE since = new TIMEDATE(); TIMEDATE until = new TIMEDATE()) {
            long table = DominoAPIImpl.NSFDbGetModifiedNoteTable(hDb, Feed.NOTE_CLASS_DOCUMENT, since, until);
            try {
                BaseIntRef id = new BaseIntRef();
                BaseIntRef cls = new BaseIntRef();
                for (boolean more = DominoAPIImpl.IDScan(table, true, id); more;
                        more = DominoAPIImpl.IDScan(table, false, id)) {
                    try (OID oid = new OID(); TIMEDATE modified = new TIMEDATE()) {
                        DominoAPIImpl.NSFDbGetNoteInfo(hDb, id.get(), oid, modified, cls);
                        oid.getUNID().toString();
                    }
                    long note = DominoAPIImpl.NSFNoteOpen(hDb, id.get(), (short) 0);
                    try {
                        items.add(NoteItems.read(note));
                    } finally {
                        DominoAPIImpl.NSFNoteClose(note);
                    }
                }
            } finally {
                DominoAPIImpl.IDDestroyTable(table);
            }
        }
        return items.size();
    }

    private static double median(double[] values) {
        double[] v = values.clone();
        Arrays.sort(v);
        return v[v.length / 2];
    }

    /** The note ID (header field 1). */
    private static int noteId(long note) {
        long slot = com.velkora.domino.napi.c.C.malloc(4);
        try {
            DominoAPIImpl.NSFNoteGetInfo(note, (short) 1, slot);
            return com.velkora.domino.napi.c.C.getDWORD(slot, 0);
        } finally {
            com.velkora.domino.napi.c.C.free(slot);
        }
    }
}
