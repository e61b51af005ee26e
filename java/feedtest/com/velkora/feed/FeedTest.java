package com.velkora.feed;

import static com.velkora.feed.FeedFixtures.assertRows;
import static com.velkora.feed.FeedFixtures.changes;
import static com.velkora.feed.FeedFixtures.row;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.DominoAPIImpl;
import com.velkora.domino.napi.DominoException;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.feed.FeedFixtures.Db;
import com.velkora.standin.Standin;
import java.io.ByteArrayOutputStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.util.List;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/**
 * The feed end to end: the watcher, loaded at start-up, announces what Java changes through
 * the bridge; the feed takes the announcements and writes the changed notes into SQLite.
 */
@Tag("watcher")
class FeedTest {
    private FeedStore store;
    private Feed feed;

    @BeforeAll
    static void server() {
        FeedFixtures.start();
    }

    @AfterAll
    static void nothingLeftOpen() {
        FeedFixtures.assertNoHandlesBut(FeedFixtures.WATCHER_HANDLES);
    }

    @BeforeEach
    void open() {
        Standin.reset();
        FeedFixtures.drain();
        store = FeedStore.open(FeedFixtures.storeFile());
        feed = new Feed(store);
        feed.catchUp();  // databases of earlier tests are behind us
    }

    @AfterEach
    void close() {
        feed.close();
        store.close();
    }

    /** Five announcements of one database and one of another: each synced once, every change kept. */
    @Test
    void announcedChangesAreWrittenOncePerDatabase() {
        try (Db a = new Db(); Db b = new Db()) {
            int first = a.create("Subject", "first");
            int second = a.create("Subject", "second");
            a.update(first, "Subject", "first, again");
            a.delete(second);
            int other = b.create("Form", "Memo", "Body", "ü日本 \"quoted\"");

            Feed.Pass pass = feed.pass(5_000);
            assertEquals(5, pass.announcements());
            assertEquals(List.of(a.canonical(), b.canonical()), pass.synced());
            assertEquals(3, pass.changes());
            assertTrue(pass.failed().isEmpty() && pass.missing().isEmpty());
            assertRows(List.of(row(first, 0, "{\"Subject\":\"first, again\"}"), row(second, 1, null)),
                    changes(store, a.canonical()));
            assertRows(List.of(row(other, 0, "{\"Form\":\"Memo\",\"Body\":\"ü日本 \\\"quoted\\\"\"}")),
                    changes(store, b.canonical()));

            // the cursor moved: the next pass writes only what changed since
            a.update(first, "Subject", "third time");
            pass = feed.pass(5_000);
            assertEquals(List.of(a.canonical()), pass.synced());
            assertRows(List.of(row(first, 0, "{\"Subject\":\"first, again\"}"), row(second, 1, null),
                    row(first, 0, "{\"Subject\":\"third time\"}")), changes(store, a.canonical()));

            // announced without a note change (a database option): nothing written
            DominoAPIImpl.NSFDbSetOptions(a.handle, 0, 0);
            pass = feed.pass(5_000);
            assertEquals(List.of(a.canonical()), pass.synced());
            assertEquals(0, pass.changes());
            assertEquals(3, changes(store, a.canonical()).size());
        }
    }

    /** A deletion keeps the note's UNID, so a consumer can find what it had. */
    @Test
    void deletionCarriesTheUnidOfTheDocument() {
        try (Db a = new Db()) {
            int id = a.create("Subject", "short-lived");
            feed.pass(5_000);
            a.delete(id);
            feed.pass(5_000);
            List<Object[]> rows = store.query("SELECT deleted, unid, items FROM feed_change WHERE db = ? ORDER BY seq",
                    a.canonical());
            assertEquals(2, rows.size());
            assertEquals(32, ((String) rows.get(0)[1]).length());
            assertEquals(rows.get(0)[1], rows.get(1)[1]);
            assertEquals(1L, rows.get(1)[0]);
            assertEquals(null, rows.get(1)[2]);
        }
    }

    /**
     * A failure half-way through a database writes none of its changes and leaves its cursor;
     * the other databases of the pass go on, and the next pass retries the failed one,
     * although its announcement was already taken.
     */
    @Test
    void failedDatabaseIsRetriedWithNothingLost() {
        try (Db a = new Db(); Db b = new Db()) {
            int one = a.create("n", "1");
            int two = a.create("n", "2");
            int three = b.create("n", "3");
            Standin.fail("NSFNoteOpen", 1, 0x3E08);

            Feed.Pass pass = feed.pass(5_000);
            assertEquals(List.of(a.canonical()), List.copyOf(pass.failed().keySet()));
            DominoException cause = assertInstanceOf(DominoException.class, pass.failed().get(a.canonical()));
            assertEquals(0x3E08, cause.getStatus());
            assertEquals(List.of(b.canonical()), pass.synced());
            assertTrue(changes(store, a.canonical()).isEmpty());
            assertFalse(store.cursor(a.canonical()).isPresent());
            assertRows(List.of(row(three, 0, "{\"n\":\"3\"}")), changes(store, b.canonical()));

            pass = feed.pass(0);  // nothing queued: only the retry
            assertEquals(0, pass.announcements());
            assertEquals(List.of(a.canonical()), pass.synced());
            assertRows(List.of(row(one, 0, "{\"n\":\"1\"}"), row(two, 0, "{\"n\":\"2\"}")),
                    changes(store, a.canonical()));
        }
    }

    /**
     * A catch-up with a failed database keeps its time, so the next catch-up (after a restart
     * too, when the pass's retries are forgotten) lists that database again.
     */
    @Test
    void failedCatchUpKeepsItsTime() {
        try (Db a = new Db()) {
            int id = a.create("n", "1");
            long before = store.changedDbsSince().getAsLong();
            Standin.fail("NSFNoteOpen", 1, 0x3E08);
            Feed.Pass failed = feed.catchUp();
            assertEquals(List.of(a.canonical()), List.copyOf(failed.failed().keySet()));
            assertEquals(before, store.changedDbsSince().getAsLong());

            FeedFixtures.drain();  // as after a restart: neither announcement nor retry
            try (Feed restarted = new Feed(store)) {
                Feed.Pass again = restarted.catchUp();
                assertEquals(List.of(a.canonical()), again.synced());
                assertTrue(store.changedDbsSince().getAsLong() != before);
            }
            assertRows(List.of(row(id, 0, "{\"n\":\"1\"}")), changes(store, a.canonical()));
        }
    }

    /**
     * At its quota the queue drops the watcher's announcements without a trace. A pass that
     * finds it full catches up, so the database whose announcement was lost is fed too.
     */
    @Test
    void fullQueueEndsWithACatchUp() {
        try (Db busy = new Db(); Db quiet = new Db()) {
            int id = busy.create("n", "0");
            for (int i = 1; i < Feed.QUEUE_QUOTA + 10; i++) {
                busy.update(id, "n", Integer.toString(i));
            }
            int lost = quiet.create("Subject", "announced into a full queue");

            Feed.Pass pass = feed.pass(0);
            assertEquals(Feed.QUEUE_QUOTA, pass.announcements());
            assertTrue(pass.caughtUp());
            assertTrue(pass.synced().contains(quiet.canonical()), pass.synced().toString());
            assertRows(List.of(row(id, 0, "{\"n\":\"" + (Feed.QUEUE_QUOTA + 9) + "\"}")), changes(store, busy.canonical()));
            assertRows(List.of(row(lost, 0, "{\"Subject\":\"announced into a full queue\"}")),
                    changes(store, quiet.canonical()));
        }
    }

    /**
     * A database whose every announcement was lost is found by the periodic catch-up of a
     * running feed, while passes with nothing announced go on; the store then matches it.
     */
    @Test
    void periodicCatchUpFindsADatabaseNeverAnnounced() {
        try (Db silent = new Db()) {
            List<Feed.Pass> passes = new java.util.ArrayList<>();
            long deadline = System.nanoTime() + 20_000_000_000L;
            feed.run(() -> passes.stream().anyMatch(p -> p.synced().contains(silent.canonical()) && p.changes() == 2)
                    || System.nanoTime() > deadline, 5, 200, p -> {
                        passes.add(p);
                        if (passes.size() == 2) {
                            // changed while the feed runs, every announcement lost
                            silent.create("Form", "Memo", "Subject", "announced to nobody");
                            int id = silent.create("Form", "Memo", "Subject", "changed unannounced");
                            silent.update(id, "Subject", "changed again");
                            FeedFixtures.drain();
                        }
                    });
            Feed.Pass found = passes.stream().filter(p -> p.changes() == 2).findFirst()
                    .orElseThrow(() -> new AssertionError("never caught up: " + passes));
            assertTrue(found.caughtUp() && found.announcements() == 0, found.toString());
            assertEquals(List.of(silent.canonical()), found.synced());
            FeedFixtures.assertStoreMatches(store, silent);
        }
    }

    /** A long sync reports its progress every thousand notes, with the number listed. */
    @Test
    void longSyncReportsProgress() {
        try (Db big = new Db()) {
            for (int i = 0; i < 2_500; i++) {
                big.create("Form", i % 2 == 0 ? "Order" : "Memo", "Subject", "note " + i);
            }
            List<String> reports = new java.util.ArrayList<>();
            feed.onProgress((db, read, listed, start) -> reports.add(db + " " + read + "/" + listed));
            assertEquals(2_500, feed.catchUp().changes());
            assertEquals(List.of(big.canonical() + " 1000/2500", big.canonical() + " 2000/2500"), reports);
            FeedFixtures.assertStoreMatches(store, big);
        } finally {
            FeedFixtures.drain();
        }
    }

    /**
     * Eight writer threads of a thousand changes each (adds, updates, deletes) against the
     * running feed: the queue overflows, announcements are lost, and the catch-ups converge
     * on a store equal to the databases item by item.
     */
    @Test
    void eightWritersAgainstTheRunningFeed() throws Exception {
        int writers = 8;
        int changesEach = 1_000;
        Db[] dbs = new Db[writers];
        for (int w = 0; w < writers; w++) {
            dbs[w] = new Db();
        }
        try {
            java.util.concurrent.CountDownLatch done = new java.util.concurrent.CountDownLatch(writers);
            List<Throwable> errors = java.util.Collections.synchronizedList(new java.util.ArrayList<>());
            for (int w = 0; w < writers; w++) {
                Db db = dbs[w];
                long seed = w;
                Thread t = new Thread(() -> {
                    DominoAPIImpl.NotesInitThread();
                    try {
                        java.util.Random r = new java.util.Random(seed);
                        List<Integer> live = new java.util.ArrayList<>();
                        for (int i = 0; i < changesEach; i++) {
                            int op = live.size() < 5 ? 0 : r.nextInt(10);
                            if (op < 4) {
                                live.add(db.create("Form", "Order", "Subject", "w" + seed + " n" + i, "Total", Integer.toString(i)));
                            } else if (op < 9) {
                                db.update(live.get(r.nextInt(live.size())), "Subject", "w" + seed + " changed " + i);
                            } else {
                                db.delete(live.remove(r.nextInt(live.size())));
                            }
                        }
                    } catch (Throwable e) {
                        errors.add(e);
                    } finally {
                        DominoAPIImpl.NotesTermThread();
                        done.countDown();
                    }
                }, "writer " + w);
                t.start();
            }
            // the feed starts once the queue is at its quota: from then on announcements are lost
            int q = DominoAPIImpl.MQOpen(Feed.QUEUE, 0);
            try {
                while (DominoAPIImpl.MQGetCount(q) < Feed.QUEUE_QUOTA && done.getCount() > 0) {
                    Thread.sleep(1);
                }
            } finally {
                DominoAPIImpl.MQClose(q, 0);
            }
            List<Feed.Pass> passes = new java.util.ArrayList<>();
            long deadline = System.nanoTime() + 120_000_000_000L;
            boolean[] quiet = {false};
            feed.run(() -> quiet[0] || System.nanoTime() > deadline, 10, 300, p -> {
                passes.add(p);
                // once the writers are done, a pass with a catch-up that wrote nothing: converged
                quiet[0] = done.getCount() == 0 && p.caughtUp() && p.changes() == 0 && p.announcements() == 0;
            });
            assertEquals(List.of(), errors);
            assertTrue(quiet[0], "did not converge: " + passes.size() + " passes");
            assertTrue(passes.stream().anyMatch(p -> p.announcements() >= Feed.QUEUE_QUOTA),
                    "the queue never reached its quota");
            assertTrue(passes.stream().allMatch(p -> p.failed().isEmpty()), "no sync failed");
            FeedFixtures.assertStoreMatches(store, dbs);
        } finally {
            for (Db db : dbs) {
                db.close();
            }
            FeedFixtures.drain();
        }
    }

    /** A database deleted after its announcement is reported gone; its rows stay, the others go on. */
    @Test
    void databaseDeletedWhileAnnounced() {
        try (Db kept = new Db()) {
            Db doomed = new Db();
            String doomedPath = doomed.canonical();
            int id = doomed.create("Subject", "written before");
            feed.pass(5_000);
            doomed.update(id, "Subject", "announced, never read");
            kept.create("Subject", "still fed");
            doomed.close();  // closed and deleted with its announcement queued

            Feed.Pass pass = feed.pass(5_000);
            assertTrue(pass.missing().contains(doomedPath), pass.toString());
            assertEquals(List.of(kept.canonical()), pass.synced());
            assertTrue(pass.failed().isEmpty(), pass.toString());
            FeedFixtures.assertStoreMatches(store, kept);
            assertRows(List.of(row(id, 0, "{\"Subject\":\"written before\"}")), changes(store, doomedPath));
            assertEquals(1, store.query("SELECT * FROM feed_doc WHERE db = ?", doomedPath).size());
            // and a catch-up does not trip over it either
            assertTrue(feed.catchUp().failed().isEmpty());
        }
    }

    /**
     * Whatever is on the queue is handled: a path spelled otherwise syncs the database under
     * its canonical path (one cursor, nothing twice), a database gone since is reported, a
     * message too long for a path is skipped, and an empty one ignored.
     */
    @Test
    void oddMessagesOnTheQueue() {
        try (Db a = new Db()) {
            int id = a.create("Subject", "x");
            feed.pass(5_000);
            a.update(id, "Subject", "y");
            FeedFixtures.drain();

            int q = DominoAPIImpl.MQOpen(Feed.QUEUE, 0);
            try {
                DominoAPIImpl.MQPut(q, (short) 0, "x".repeat(300), 0);
                DominoAPIImpl.MQPut(q, (short) 0, a.path.toUpperCase(), 0);
                DominoAPIImpl.MQPut(q, (short) 0, "", 0);
                DominoAPIImpl.MQPut(q, (short) 0, "feed/never-there.nsf", 0);
            } finally {
                DominoAPIImpl.MQClose(q, 0);
            }
            Feed.Pass pass = feed.pass(5_000);
            assertEquals(1, pass.unreadable());
            assertEquals(3, pass.announcements());
            assertEquals(List.of(a.canonical()), pass.synced());
            assertEquals(List.of("feed/never-there.nsf"), pass.missing());
            assertEquals(List.of(a.canonical()), List.copyOf(store.cursors().keySet()));
            assertRows(List.of(row(id, 0, "{\"Subject\":\"x\"}"), row(id, 0, "{\"Subject\":\"y\"}")),
                    changes(store, a.canonical()));
        }
    }

    /**
     * A database path and item names full of SQL and JSON punctuation stay values: the tables
     * stand, the path is stored as given, and the items are valid JSON that SQLite reads back.
     */
    @Test
    void pathsAndItemsNeverBecomeSqlOrBrokenJson() {
        String path = "feed" + ProcessHandle.current().pid() + "/o'brien\"; DROP TABLE feed_change;--.nsf";
        try (Db a = new Db(path)) {
            a.create("it's [odd]", "back\\slash\ttab\nline\u0001", "x'); DELETE FROM feed_cursor;--", "1");
            Feed.Pass pass = feed.pass(5_000);
            assertEquals(List.of(a.canonical()), pass.synced());
            List<Object[]> rows = store.query("SELECT json_extract(items, ?), json_extract(items, ?), json_valid(items)"
                    + " FROM feed_change WHERE db = ?", "$.\"it's [odd]\"",
                    "$.\"x'); DELETE FROM feed_cursor;--\"", a.canonical());
            assertRows(List.of(row("back\\slash\ttab\nline\u0001", "1", 1)), rows);
            assertTrue(store.cursor(a.canonical()).isPresent());
        }
    }

    /** An item value as the server stores it, after its type word, in Java-owned memory appended to the note. */
    private static void append(long note, String name, short type, byte[] value) {
        long memory = C.malloc(Math.max(1, value.length));
        try {
            C.writeByteArray(memory, 0, value, 0, value.length);
            DominoAPIImpl.NSFItemAppend(note, (short) 0, name, type, memory, value.length);
        } finally {
            C.free(memory);
        }
    }

    private static byte[] words(int... values) {
        ByteBuffer b = ByteBuffer.allocate(2 * values.length).order(ByteOrder.nativeOrder());
        for (int v : values) b.putShort((short) v);
        return b.array();
    }

    private static byte[] concat(byte[]... parts) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        for (byte[] p : parts) out.writeBytes(p);
        return out.toByteArray();
    }

    private static byte[] ints(int... values) {
        ByteBuffer b = ByteBuffer.allocate(4 * values.length).order(ByteOrder.nativeOrder());
        for (int v : values) b.putInt(v);
        return b.array();
    }

    private static byte[] doubles(double... values) {
        ByteBuffer b = ByteBuffer.allocate(8 * values.length).order(ByteOrder.nativeOrder());
        for (double v : values) b.putDouble(v);
        return b.array();
    }

    /**
     * Every readable type in its JSON form, a repeated name keeping both values, binary types
     * left out; and a text list whose counts run past its value fails the sync, naming the
     * item, with nothing written and the cursor where it was.
     */
    @Test
    void itemTypesAndAMalformedList() {
        try (Db a = new Db()) {
            long note = DominoAPIImpl.NSFNoteCreate(a.handle);
            int day = 2461391;  // 2026-12-16 as a Julian day
            int halfPastEight = (8 * 3600 + 30 * 60) * 100;
            try (TIMEDATE when = new TIMEDATE(halfPastEight, day)) {
                DominoAPIImpl.NSFItemSetText(note, "Text", "one");
                append(note, "List", NoteItems.TYPE_TEXT_LIST, concat(words(3, 1, 0, 2), "abc".getBytes(StandardCharsets.US_ASCII)));
                DominoAPIImpl.NSFItemSetNumber(note, "Number", 2.5);
                DominoAPIImpl.NSFItemSetNumber(note, "Odd", Double.NaN);
                append(note, "Numbers", NoteItems.TYPE_NUMBER_RANGE, concat(words(2, 0), doubles(1, -7.25)));
                DominoAPIImpl.NSFItemSetTime(note, "When", when);
                // a date alone, a time alone (the other part the wildcard), the wildcard, and a
                // pair from a full time to the wildcard
                append(note, "Times", NoteItems.TYPE_TIME_RANGE, concat(words(3, 1),
                        ints(-1, day, halfPastEight + 99, -1, -1, -1, halfPastEight, day, -1, -1)));
                append(note, "Blob", (short) 0x0001, new byte[] {1, 2, 3});
                DominoAPIImpl.NSFItemSetText(note, "Twice", "first");
                append(note, "Twice", NoteItems.TYPE_TEXT, "second".getBytes(StandardCharsets.US_ASCII));
                DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
            } finally {
                DominoAPIImpl.NSFNoteClose(note);
            }
            assertEquals(1, feed.sync(a.path).changes());
            assertRows(List.of(row("{\"Text\":\"one\",\"List\":[\"a\",\"\",\"bc\"],\"Number\":2.5,\"Odd\":\"NaN\","
                    + "\"Numbers\":[1,-7.25],\"When\":\"2026-12-16T08:30:00.00Z\","
                    + "\"Times\":[\"2026-12-16\",\"08:30:00.99\",null,[\"2026-12-16T08:30:00.00Z\",null]],\"Twice\":[\"first\",\"second\"]}")),
                    store.query("SELECT items FROM feed_change WHERE db = ?", a.canonical()));

            long bad = DominoAPIImpl.NSFNoteCreate(a.handle);
            try {
                append(bad, "Broken", NoteItems.TYPE_TEXT_LIST, words(2, 1, 400, 'x'));
                DominoAPIImpl.NSFNoteUpdate(bad, (short) 0);
            } finally {
                DominoAPIImpl.NSFNoteClose(bad);
            }
            long before = store.cursor(a.canonical()).getAsLong();
            FeedException e = assertThrows(FeedException.class, () -> feed.sync(a.path));
            assertTrue(e.getMessage().contains("Broken"), e.getMessage());
            assertEquals(before, store.cursor(a.canonical()).getAsLong());
            assertEquals(1, changes(store, a.canonical()).size());
        }
    }
}
