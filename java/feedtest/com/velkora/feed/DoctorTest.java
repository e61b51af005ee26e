package com.velkora.feed;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.feed.Doctor.Finding;
import com.velkora.feed.Doctor.Level;
import com.velkora.feed.FeedFixtures.Db;
import com.velkora.standin.Standin;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.stream.Collectors;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/** The doctor against a running watcher: what it finds in the store, the queue and the databases. */
@Tag("watcher")
class DoctorTest {
    private String file;

    @BeforeAll
    static void server() {
        FeedFixtures.start();
    }

    @AfterAll
    static void nothingLeftOpen() {
        FeedFixtures.assertNoHandlesBut(FeedFixtures.WATCHER_HANDLES);
    }

    @BeforeEach
    void fresh() {
        Standin.reset();
        FeedFixtures.drain();
        file = FeedFixtures.storeFile();
    }

    /** "check=LEVEL" per finding, in order. */
    private static String summary(List<Finding> findings) {
        return findings.stream().map(f -> f.check() + "=" + f.level()).collect(Collectors.joining(" "));
    }

    private static Finding find(List<Finding> findings, String check) {
        return findings.stream().filter(f -> f.check().equals(check)).findFirst().orElseThrow(
                () -> new AssertionError("no " + check + " in " + findings));
    }

    /** A feed that caught up and took every announcement is healthy; one change later, a database is behind. */
    @Test
    void healthyThenBehindThenHealthyAgain() {
        try (Db a = new Db(); FeedStore store = FeedStore.open(file); Feed feed = new Feed(store)) {
            int id = a.create("Subject", "one");
            feed.catchUp();
            feed.pass(0);
            List<Finding> findings = Doctor.examine(file);
            assertEquals("store=OK cursors=OK catch-up=OK watcher=OK queue=OK", summary(findings), findings.toString());
            assertEquals(Level.OK, Doctor.worst(findings));

            a.update(id, "Subject", "two");
            findings = Doctor.examine(file);
            Finding behind = find(findings, "cursors");
            assertEquals(Level.WARN, behind.level());
            assertTrue(behind.detail().contains(a.canonical()), behind.detail());
            assertEquals("1 announcements waiting", find(findings, "queue").detail());

            assertEquals(1, feed.pass(0).announcements(), "the doctor takes nothing off the queue");
            assertEquals(Level.OK, Doctor.worst(Doctor.examine(file)), Doctor.examine(file).toString());
        }
    }

    /**
     * Announcements lost (here taken by someone else) leave a changed database the feed never
     * saw; a database fed once and deleted since is reported too, its changes kept.
     */
    @Test
    void lostAnnouncementsAndDeletedDatabases() {
        try (FeedStore store = FeedStore.open(file); Feed feed = new Feed(store)) {
            Db gone = new Db();
            gone.create("Subject", "soon gone");
            feed.catchUp();
            String gonePath = gone.canonical();
            gone.close();
            try (Db unseen = new Db()) {
                unseen.create("Subject", "never announced to the feed");
                FeedFixtures.drain();
                List<Finding> findings = Doctor.examine(file);
                Finding catchUp = find(findings, "catch-up");
                assertEquals(Level.WARN, catchUp.level());
                assertTrue(catchUp.detail().contains(unseen.canonical()), catchUp.detail());
                Finding cursors = find(findings, "cursors");
                assertEquals(Level.WARN, cursors.level());
                assertTrue(cursors.detail().contains("no longer there") && cursors.detail().contains(gonePath),
                        cursors.detail());
            }
        }
    }

    /** The backlog: at three quarters of the quota a warning, at the quota a failure (announcements are lost). */
    @Test
    void queueBacklog() {
        try (Db a = new Db(); FeedStore store = FeedStore.open(file)) {
            store.setChangedDbsSince(0);
            int id = a.create("n", "0");
            for (int i = 1; i < Doctor.BACKLOG_WARN; i++) {
                a.update(id, "n", Integer.toString(i));
            }
            Finding queue = find(Doctor.examine(file), "queue");
            assertEquals(Level.WARN, queue.level(), queue.toString());
            for (int i = Doctor.BACKLOG_WARN; i < Feed.QUEUE_QUOTA + 1; i++) {
                a.update(id, "n", Integer.toString(i));
            }
            queue = find(Doctor.examine(file), "queue");
            assertEquals(Level.FAIL, queue.level(), queue.toString());
            assertTrue(queue.detail().contains("lost"), queue.detail());
        } finally {
            FeedFixtures.drain();
        }
    }

    /** A missing, damaged, empty or foreign store fails the store check; the doctor creates and changes nothing. */
    @Test
    void storeProblems() throws Exception {
        Path missing = Path.of(file);
        Finding f = find(Doctor.examine(file), "store");
        assertEquals(Level.FAIL, f.level());
        assertFalse(Files.exists(missing), "the doctor must not create the file it looks for");

        Files.writeString(missing, "this is no SQLite file, just some text that is long enough to be a header....");
        f = find(Doctor.examine(file), "store");
        assertEquals(Level.FAIL, f.level());
        assertTrue(f.detail().contains("not a database"), f.detail());

        // an SQLite file without the feed's tables is not given them
        Files.write(missing, new byte[0]);
        f = find(Doctor.examine(file), "store");
        assertEquals(Level.FAIL, f.level());
        assertTrue(f.detail().contains("no feed tables"), f.detail());
        assertEquals(0, Files.size(missing));

        Files.delete(missing);
        long db = com.velkora.sqlite.SQLiteImpl.open(file);
        try {
            long s = com.velkora.sqlite.SQLiteImpl.prepare(db, "PRAGMA user_version = 7");
            com.velkora.sqlite.SQLiteImpl.step(s);
            com.velkora.sqlite.SQLiteImpl.finalize(s);
        } finally {
            com.velkora.sqlite.SQLiteImpl.close(db);
        }
        f = find(Doctor.examine(file), "store");
        assertEquals(Level.FAIL, f.level());
        assertTrue(f.detail().contains("schema version 7"), f.detail());
    }

    /** A store whose feed never ran a catch-up is told to. */
    @Test
    void neverCaughtUp() {
        FeedStore.open(file).close();
        Finding f = find(Doctor.examine(file), "catch-up");
        assertEquals(Level.WARN, f.level());
        assertTrue(f.detail().contains("never caught up"), f.detail());
    }

    /** A check the server refuses is reported as a failure of that check; the others still run. */
    @Test
    void aCheckThatCannotBeMadeFailsAlone() {
        try (FeedStore store = FeedStore.open(file)) {
            store.setChangedDbsSince(0);
        }
        Standin.fail("NSFGetChangedDBs", 1, 0x3E08);
        List<Finding> findings = Doctor.examine(file);
        Finding f = find(findings, "catch-up");
        assertEquals(Level.FAIL, f.level());
        assertTrue(f.detail().startsWith("could not be checked: "), f.detail());
        assertEquals("store=OK cursors=OK catch-up=FAIL watcher=OK queue=OK", summary(findings));
    }
}
