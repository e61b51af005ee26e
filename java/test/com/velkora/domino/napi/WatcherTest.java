package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.C;
import com.velkora.standin.Standin;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.function.LongConsumer;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/**
 * Change notification end to end: the watcher, loaded by the runtime at start-up, hooks the
 * operations Java performs through the bridge and announces each changed database on
 * "com.velkora.dbwatcher", which Java reads with MQGet.
 */
@Tag("own-jvm")
@Tag("watcher")
class WatcherTest {
    private static String[] startLog;
    private static int queue;
    private TestDatabase a;
    private TestDatabase b;

    @BeforeAll
    static void startServer() {
        startLog = WatcherServer.start();
        queue = DominoAPIImpl.MQOpen(WatcherServer.QUEUE, 0);
    }

    @AfterAll
    static void closeQueue() {
        assertTrue(DominoAPIImpl.MQClose(queue, 0));
        assertEquals(WatcherServer.WATCHER_HANDLES, Standin.openHandleCounts(), "only the watcher's own handles");
    }

    @BeforeEach
    void databases() {
        Standin.reset();
        a = new TestDatabase();
        b = new TestDatabase("junit" + ProcessHandle.current().pid() + "/Grüße ü日本.nsf");
        WatcherServer.assertDrained(queue);
    }

    @AfterEach
    void close() {
        a.close();
        b.close();
    }

    /** Creates a note in the database, sets an item, saves it with {@code save}, closes it. */
    private static void changeNote(TestDatabase db, LongConsumer save) {
        long note = DominoAPIImpl.NSFNoteCreate(db.handle);
        try {
            DominoAPIImpl.NSFItemSetText(note, "Subject", "changed");
            save.accept(note);
        } finally {
            DominoAPIImpl.NSFNoteClose(note);
        }
    }

    private static List<String> take(int n) {
        String[] got = new String[n];
        for (int i = 0; i < n; i++) {
            got[i] = DominoAPIImpl.MQGet(queue, WatcherServer.WAIT, 5_000);
        }
        WatcherServer.assertDrained(queue);
        return Arrays.asList(got);
    }

    @Test
    void watcherWasLoadedAtStartUp() {
        assertTrue(Arrays.asList(startLog).contains("Velkora: EM Watcher loaded"), Arrays.toString(startLog));
        assertEquals(System.getProperty("velkora.nsfwatch"), Standin.setting("EXTMGR_ADDINS"));
        assertNotEquals(0, queue);
    }

    @Test
    void noteUpdateAnnouncesExactlyThatDatabase() {
        changeNote(a, note -> DominoAPIImpl.NSFNoteUpdate(note, (short) 0));
        assertEquals(List.of(WatcherServer.canonicalPath(a.handle)), take(1));
        changeNote(b, note -> DominoAPIImpl.NSFNoteUpdateExtended(note, 0));
        assertEquals(List.of(WatcherServer.canonicalPath(b.handle)), take(1),
                "the path as the watcher put it, non-ASCII included");
    }

    @Test
    void everyChangeIsAnnouncedWithoutDeduplication() {
        long note = DominoAPIImpl.NSFNoteCreate(a.handle);
        try {
            for (int i = 0; i < 5; i++) {
                DominoAPIImpl.NSFItemSetText(note, "Counter", Integer.toString(i));
                DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
            }
            int id = noteId(note);
            DominoAPIImpl.NSFNoteDeleteExtended(a.handle, id, 0);
        } finally {
            DominoAPIImpl.NSFNoteClose(note);
        }
        assertEquals(Collections.nCopies(6, WatcherServer.canonicalPath(a.handle)), take(6));
    }

    /** The note's ID (header field 1). */
    private static int noteId(long note) {
        long slot = C.malloc(4);
        try {
            DominoAPIImpl.NSFNoteGetInfo(note, (short) 1, slot);
            return C.getDWORD(slot, 0);
        } finally {
            C.free(slot);
        }
    }

    @Test
    void databaseOperationsAnnounceTheirDatabase() {
        DominoAPIImpl.NSFDbSetOptions(b.handle, 0, 0);
        DominoAPIImpl.NSFTransactionBegin(a.handle, 0);
        DominoAPIImpl.NSFTransactionCommit(a.handle, 0);
        assertEquals(List.of(WatcherServer.canonicalPath(b.handle), WatcherServer.canonicalPath(a.handle)), take(2));
    }

    @Test
    void failedOperationAnnouncesNothing() {
        Standin.fail("NSFNoteUpdate", 1, 0x8000 | 0x3E20);
        DominoException e = assertThrows(DominoException.class,
                () -> changeNote(a, note -> DominoAPIImpl.NSFNoteUpdate(note, (short) 0)));
        assertEquals(0x8000 | 0x3E20, e.getStatus());
        WatcherServer.assertDrained(queue);
        assertEquals(0, Standin.log().length, "nothing logged either");
    }

    @Test
    void timeOutOnAQuietQueueRaisesWithItsStatus() {
        long start = System.nanoTime();
        DominoException e = assertThrows(DominoException.class, () -> DominoAPIImpl.MQGet(queue, WatcherServer.WAIT, 150));
        assertEquals(MessageQueueTest.QUEUE_TIMEOUT, e.getStatus());
        assertTrue(System.nanoTime() - start >= 150_000_000L);
    }
}
