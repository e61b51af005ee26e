package com.velkora.feed;

import static com.velkora.feed.FeedFixtures.assertRows;
import static com.velkora.feed.FeedFixtures.row;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.List;
import org.junit.jupiter.api.Test;

/** The store on its own: schema, cursors and the all-or-nothing write of one database's changes. */
class FeedStoreTest {
    private static final Change ONE = new Change(4, "AB", 1, false, 100L, "{\"a\":1}");
    private static final Change GONE = new Change(8, "CD", 1, true, 200L, null);

    @Test
    void reopenedStoreKeepsChangesAndCursors() {
        String file = FeedFixtures.storeFile();
        try (FeedStore store = FeedStore.open(file)) {
            assertFalse(store.cursor("x.nsf").isPresent());
            store.record("x.nsf", List.of(ONE, GONE), 0x1234_5678_9ABC_DEF0L);
            store.setChangedDbsSince(-1L);
        }
        try (FeedStore store = FeedStore.open(file)) {
            assertEquals(0x1234_5678_9ABC_DEF0L, store.cursor("x.nsf").getAsLong(), "all 64 bits");
            assertEquals(-1L, store.changedDbsSince().getAsLong());
            assertRows(List.of(row(4, "AB", 0, 100, "{\"a\":1}"), row(8, "CD", 1, 200, null)),
                    store.query("SELECT note_id, unid, deleted, modified, items FROM feed_change ORDER BY seq"));
        }
    }

    /** A write that fails at the cursor takes the database's changes back with it. */
    @Test
    void failedRecordWritesNothing() {
        try (FeedStore store = FeedStore.open(FeedFixtures.storeFile())) {
            store.record("x.nsf", List.of(ONE), 1L);
            store.execute("CREATE TRIGGER refuse_insert BEFORE INSERT ON feed_cursor WHEN NEW.since = 2"
                    + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
            FeedException e = assertThrows(FeedException.class, () -> store.record("x.nsf", List.of(GONE), 2L));
            assertTrue(e.getMessage().contains("refused"), e.getMessage());
            assertEquals(1L, store.cursor("x.nsf").getAsLong());
            assertEquals(1, store.query("SELECT * FROM feed_change").size());
            // and the store takes the next write
            store.execute("DROP TRIGGER refuse_insert");
            store.record("x.nsf", List.of(GONE), 3L);
            assertEquals(3L, store.cursor("x.nsf").getAsLong());
        }
    }

    /**
     * Each way rows and stored times can disagree is found, and a start refuses the file
     * (a crash cannot cause these: each comes from a change made behind the store's back).
     */
    @org.junit.jupiter.params.ParameterizedTest
    @org.junit.jupiter.params.provider.CsvSource(delimiter = '|', value = {
        "UPDATE feed_cursor SET since = 99 | is not what the batch stored",
        "UPDATE feed_cursor SET batch = 7 | never committed",
        "DELETE FROM feed_change WHERE note_id = 8 | wrote 2 changes but 1 are there",
        "INSERT INTO feed_batch VALUES (3, 'x.nsf', 5, 0) | committed after its cursor's batch",
        "UPDATE feed_change SET batch = 9 WHERE note_id = 8 | belong to no committed batch",
        "UPDATE feed_doc SET batch = 5 | newer than their database's cursor",
    })
    void disagreementsAreFoundAndRefusedAtStart(String tamper, String found) {
        String file = FeedFixtures.storeFile();
        try (FeedStore store = FeedStore.open(file)) {
            assertEquals(1L, store.record("x.nsf", List.of(ONE), 1L));
            assertEquals(2L, store.record("x.nsf", List.of(ONE, GONE), 2L));
            assertEquals(List.of(), store.verify());
            assertRows(List.of(row(2, 2)), store.query("SELECT batch, since FROM feed_cursor"));
            // AB written again by the second batch, CD deleted (it never had a row)
            assertRows(List.of(row("AB", 4, "{\"a\":1}", 2)), store.query("SELECT unid, note_id, items, batch FROM feed_doc"));
            store.execute(tamper);
            assertTrue(String.join("; ", store.verify()).contains(found), store.verify().toString());
        }
        FeedException e = assertThrows(FeedException.class, () -> FeedStore.open(file));
        assertTrue(e.getMessage().contains(found), e.getMessage());
    }

    @Test
    void badFileNamesAreRefused() {
        assertThrows(IllegalArgumentException.class, () -> FeedStore.open(""));
        assertThrows(IllegalArgumentException.class, () -> FeedStore.open(null));
    }
}
