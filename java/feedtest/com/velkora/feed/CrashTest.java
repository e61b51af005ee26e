package com.velkora.feed;

import static com.velkora.feed.FeedFixtures.assertStoreMatches;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.velkora.feed.FeedFixtures.Db;
import com.velkora.standin.Standin;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * A feed abandoned between any two steps of a catch-up, and a new feed started on the same
 * SQLite file: after its catch-up the store holds exactly the notes, item by item.
 */
@Tag("watcher")
class CrashTest {
    /** Thrown by the step hook: the feed stops there as a crashed process would. */
    static final class Crash extends Error {
        private static final long serialVersionUID = 1L;

        Crash(String step) {
            super("crashed at " + step);
        }
    }

    @BeforeAll
    static void server() {
        FeedFixtures.start();
    }

    @AfterEach
    void noHook() {
        Feed.hook = step -> {};
    }

    @AfterAll
    static void nothingLeftOpen() {
        FeedFixtures.assertNoHandlesBut(FeedFixtures.WATCHER_HANDLES);
    }

    /**
     * The {@code nth} time the catch-up reaches {@code step} it crashes; first in the initial
     * catch-up, then again in one after documents were changed, added and deleted.
     */
    @ParameterizedTest(name = "crash at {0} #{1}")
    @CsvSource({
        "listed, 1", "opened, 1", "opened, 2", "table, 1", "table, 2", "read, 1", "read, 4",
        "begun, 1", "begun, 2", "row, 1", "row, 3", "batch, 1", "batch, 2", "cursor, 1", "cursor, 2",
        "committed, 1", "committed, 2", "caught-up, 1",
    })
    void crashBetweenTwoStepsIsRepairedByTheNextStart(String step, int nth) {
        Standin.reset();
        FeedFixtures.drain();
        String file = FeedFixtures.storeFile();
        try (Db a = new Db(); Db b = new Db()) {
            int a1 = a.create("Form", "Order", "Subject", "first");
            int a2 = a.create("Form", "Memo", "Subject", "second");
            a.create("Form", "Memo", "Subject", "third");
            int b1 = b.create("Form", "Order", "Total", "12");
            b.create("Form", "Person", "Name", "Ann");

            crashThenRestart(file, step, nth, a, b);

            a.update(a1, "Subject", "first, changed");
            a.delete(a2);
            a.create("Form", "Memo", "Subject", "fourth");
            b.delete(b1);
            b.create("Form", "Order", "Total", "30");
            crashThenRestart(file, step, nth, a, b);
        } finally {
            FeedFixtures.drain();
        }
    }

    private static void crashThenRestart(String file, String step, int nth, Db... dbs) {
        int[] seen = {0};
        Feed.hook = s -> {
            if (s.equals(step) && ++seen[0] == nth) {
                throw new Crash(s);
            }
        };
        // abandoned: the crash leaves the feed mid-step; only its handles are given back
        FeedStore store = FeedStore.open(file);
        Feed feed = new Feed(store);
        try {
            assertEquals("crashed at " + step, assertThrows(Crash.class, feed::catchUp).getMessage());
        } finally {
            Feed.hook = s -> {};
            feed.close();
            store.close();
        }
        try (FeedStore restarted = FeedStore.open(file); Feed again = new Feed(restarted)) {
            again.catchUp();
            assertStoreMatches(restarted, dbs);
            // and a second start has nothing left to do
            assertEquals(0, again.catchUp().changes());
        }
    }
}
