package com.velkora.feed;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.feed.Doctor.Finding;
import com.velkora.feed.Doctor.Level;
import java.util.Map;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** A runtime without the change watcher: the feed refuses to start and the doctor says why. */
class WithoutWatcherTest {
    @BeforeAll
    static void server() {
        FeedFixtures.start();
    }

    @AfterAll
    static void nothingLeftOpen() {
        FeedFixtures.assertNoHandlesBut(Map.of());
    }

    @Test
    void feedRefusesToStartWithoutTheQueue() {
        try (FeedStore store = FeedStore.open(FeedFixtures.storeFile())) {
            FeedException e = assertThrows(FeedException.class, () -> new Feed(store));
            assertTrue(e.getMessage().contains("watcher is not loaded") && e.getMessage().contains("EXTMGR_ADDINS"),
                    e.getMessage());
        }
    }

    @Test
    void doctorFindsNoWatcher() {
        String file = FeedFixtures.storeFile();
        FeedStore.open(file).close();
        Finding watcher = Doctor.examine(file).stream().filter(f -> f.check().equals("watcher")).findFirst()
                .orElseThrow();
        assertEquals(Level.FAIL, watcher.level());
        assertTrue(watcher.detail().contains("EXTMGR_ADDINS"), watcher.detail());
        assertEquals(Level.FAIL, Doctor.worst(Doctor.examine(file)));
    }
}
