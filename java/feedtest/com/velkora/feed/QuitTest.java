package com.velkora.feed;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.DominoAPIImpl;
import com.velkora.feed.Doctor.Finding;
import com.velkora.feed.Doctor.Level;
import com.velkora.feed.FeedFixtures.Db;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/**
 * A server shutting down quits the queue: the feed takes what is still queued, then stops.
 * A quit queue stays quit for the process, so this runs in a JVM of its own, on a queue made
 * here in place of the watcher's.
 */
@Tag("quit")
class QuitTest {
    @BeforeAll
    static void server() {
        FeedFixtures.start();
        DominoAPIImpl.MQCreate(Feed.QUEUE, (short) 0, 0);
    }

    @AfterAll
    static void nothingLeftOpen() {
        FeedFixtures.assertNoHandlesBut(Map.of());
    }

    @Test
    void runDrainsTheQueueThenStopsOnQuit() {
        String file = FeedFixtures.storeFile();
        try (Db a = new Db(); FeedStore store = FeedStore.open(file); Feed feed = new Feed(store)) {
            int id = a.create("Subject", "before the quit");
            int q = DominoAPIImpl.MQOpen(Feed.QUEUE, 0);
            try {
                DominoAPIImpl.MQPut(q, (short) 0, a.path, 0);
                DominoAPIImpl.MQPutQuitMsg(q);
            } finally {
                DominoAPIImpl.MQClose(q, 0);
            }
            List<Feed.Pass> passes = new ArrayList<>();
            feed.run(() -> false, 10_000, passes::add);

            assertTrue(feed.quitting());
            assertEquals(2, passes.size(), passes.toString());
            assertTrue(passes.get(0).caughtUp(), "the run starts with a catch-up");
            assertEquals(List.of(a.canonical()), passes.get(0).synced());
            assertEquals(1, passes.get(1).announcements(), "what was queued before the quit is taken");
            FeedFixtures.assertRows(List.of(FeedFixtures.row(id, 0, "{\"Subject\":\"before the quit\"}")),
                    FeedFixtures.changes(store, a.canonical()));

            Finding queue = Doctor.examine(file).stream().filter(f -> f.check().equals("queue")).findFirst()
                    .orElseThrow();
            assertEquals(Level.FAIL, queue.level());
            assertTrue(queue.detail().contains("quitting"), queue.detail());
        }
    }
}
