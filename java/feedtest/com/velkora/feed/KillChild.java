package com.velkora.feed;

import com.velkora.domino.napi.DominoAPIImpl;
import java.util.List;

/**
 * The JVM that the kill test kills, and the check after it.
 *
 * <pre>
 *   KillChild catch-up STORE NOTES.INI DATABASES NOTES   fills the databases, then catches up,
 *                                                        printing "committed" per database
 *   KillChild check STORE NOTES                          opens the store (which checks its
 *                                                        batches) and checks every committed
 *                                                        database holds all its notes
 * </pre>
 */
public final class KillChild {
    private KillChild() {}

    public static void main(String[] args) {
        if (args[0].equals("catch-up")) {
            catchUp(args[1], args[2], Integer.parseInt(args[3]), Integer.parseInt(args[4]));
        } else {
            System.exit(check(args[1], Integer.parseInt(args[2])));
        }
    }

    private static void catchUp(String file, String ini, int databases, int notes) {
        DominoAPIImpl.NotesInitExtended(new String[] {"kill", "=" + ini});
        for (int d = 0; d < databases; d++) {
            String path = "kill/db" + d + ".nsf";
            DominoAPIImpl.NSFDbCreate(path, (short) 0, false);
            long db = DominoAPIImpl.NSFDbOpen(path);
            try {
                for (int n = 0; n < notes; n++) {
                    long note = DominoAPIImpl.NSFNoteCreate(db);
                    try {
                        DominoAPIImpl.NSFItemSetText(note, "Form", n % 3 == 0 ? "Order" : "Memo");
                        DominoAPIImpl.NSFItemSetText(note, "Subject", "note " + n + " of " + path);
                        DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
                    } finally {
                        DominoAPIImpl.NSFNoteClose(note);
                    }
                }
            } finally {
                DominoAPIImpl.NSFDbClose(db);
            }
        }
        Feed.hook = step -> {
            if (step.equals("committed")) {
                System.out.println("committed");
                System.out.flush();
            }
        };
        try (FeedStore store = FeedStore.open(file); Feed feed = new Feed(store)) {
            System.out.println("catching up");
            System.out.flush();
            feed.catchUp();
        }
        System.out.println("done");
    }

    private static int check(String file, int notes) {
        try (FeedStore store = FeedStore.open(file)) {
            int committed = 0;
            for (Object[] r : store.query("SELECT c.db, (SELECT count(*) FROM feed_doc d WHERE d.db = c.db),"
                    + " (SELECT count(*) FROM feed_change h WHERE h.db = c.db) FROM feed_cursor c")) {
                if ((Long) r[1] != notes || (Long) r[2] != notes) {
                    System.out.println("FAILED: " + r[0] + " holds " + r[1] + " documents and " + r[2]
                            + " changes, not " + notes);
                    return 1;
                }
                committed++;
            }
            List<Object[]> stray = store.query("SELECT count(*) FROM feed_doc WHERE db NOT IN (SELECT db FROM feed_cursor)");
            if ((Long) stray.get(0)[0] != 0) {
                System.out.println("FAILED: " + stray.get(0)[0] + " documents of databases never committed");
                return 1;
            }
            System.out.println("consistent: " + committed + " databases committed, each with its " + notes + " notes");
            return 0;
        } catch (FeedException e) {
            System.out.println("FAILED: " + e.getMessage());
            return 1;
        }
    }
}
