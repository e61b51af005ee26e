package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.velkora.domino.napi.c.C;
import com.velkora.standin.Standin;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;

/**
 * The stand-in started the way a server starts with the change watcher configured: a
 * notes.ini naming the built libnsfwatch.so (system property {@code velkora.nsfwatch}) in
 * EXTMGR_ADDINS, so that the runtime loads it and calls its MainEntryPoint. Once per JVM.
 */
final class WatcherServer {
    static final String QUEUE = "com.velkora.dbwatcher";
    static final int WAIT = MessageQueueTest.WAIT;

    /** What the watcher holds for the life of the process: its hooks and its queue. */
    static final Map<String, Integer> WATCHER_HANDLES = Map.of("emregistration", 9, "queue", 1);

    private static String[] startLog;

    private WatcherServer() {}

    /** Starts the runtime with the watcher once; answers the log lines written at that start. */
    static synchronized String[] start() {
        if (startLog == null) {
            String library = System.getProperty("velkora.nsfwatch");
            assertNotNull(library, "the JVM needs -Dvelkora.nsfwatch=<path of libnsfwatch.so>");
            try {
                Path dir = Files.createTempDirectory("watcher");
                Path ini = dir.resolve("notes.ini");
                Files.writeString(ini, "[Notes]\nEXTMGR_ADDINS=" + library + "\n", StandardCharsets.UTF_8);
                ini.toFile().deleteOnExit();
                dir.toFile().deleteOnExit();
                Standin.reset();
                DominoAPIImpl.NotesInitExtended(new String[] {"server", "=" + ini});
            } catch (IOException e) {
                throw new UncheckedIOException(e);
            }
            startLog = Standin.log();
        } else if (!Standin.threadRegistered()) {
            DominoAPIImpl.NotesInitThread();
        }
        return startLog.clone();
    }

    /** The canonical path of a database, as the watcher reads it. */
    static String canonicalPath(long hDb) {
        long buffer = C.malloc(256);
        try {
            DominoAPIImpl.NSFDbPathGet(hDb, buffer, 0);
            return C.getLMBCSString(buffer, 0);
        } finally {
            C.free(buffer);
        }
    }

    /** Asserts that nothing more is queued. */
    static void assertDrained(int queue) {
        DominoException e = assertThrows(DominoException.class, () -> DominoAPIImpl.MQGet(queue, 0, 0));
        assertEquals(MessageQueueTest.QUEUE_EMPTY, e.getStatus());
    }
}
