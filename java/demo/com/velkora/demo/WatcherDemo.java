package com.velkora.demo;

import com.velkora.domino.napi.DominoAPIImpl;
import com.velkora.domino.napi.DominoException;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Change notification end to end: starts the runtime the way a server starts with the
 * change watcher configured, changes documents in two databases, and prints each changed
 * database's path as the watcher announces it on "com.velkora.dbwatcher".
 *
 * <p>Usage: {@code WatcherDemo <path of libnsfwatch.so>}.
 */
public final class WatcherDemo {
    private static final String QUEUE = "com.velkora.dbwatcher";
    private static final int WAIT_FOR_MESSAGE = 1;
    private static final int QUEUE_QUITTING = 1124;

    private WatcherDemo() {}

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: WatcherDemo <path of libnsfwatch.so>");
            System.exit(2);
        }
        Path ini = Files.createTempFile("watcher-demo", ".ini");
        Files.writeString(ini, "EXTMGR_ADDINS=" + args[0] + "\n", StandardCharsets.UTF_8);
        System.out.println("Starting the runtime with EXTMGR_ADDINS=" + args[0]);
        DominoAPIImpl.NotesInitExtended(new String[] {"demo", "=" + ini});
        try {
            int queue = DominoAPIImpl.MQOpen(QUEUE, 0);
            Thread reader = new Thread(() -> readAnnouncements(queue), "reader");
            reader.start();

            String[] paths = {"demo/sales.nsf", "demo/Grüße/contacts.nsf"};
            long[] dbs = new long[paths.length];
            for (int i = 0; i < paths.length; i++) {
                DominoAPIImpl.NSFDbCreate(paths[i], (short) 0, true);
                dbs[i] = DominoAPIImpl.NSFDbOpen(paths[i]);
            }
            for (int round = 1; round <= 2; round++) {
                for (int i = 0; i < dbs.length; i++) {
                    long note = DominoAPIImpl.NSFNoteCreate(dbs[i]);
                    DominoAPIImpl.NSFItemSetText(note, "Subject", "document " + round);
                    System.out.printf("changing a document in %s%n", paths[i]);
                    DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
                    DominoAPIImpl.NSFNoteClose(note);
                    Thread.sleep(200);
                }
            }

            // Asks the reader to stop once it has taken what is queued.
            DominoAPIImpl.MQPutQuitMsg(queue);
            reader.join();
            DominoAPIImpl.MQClose(queue, 0);
            for (int i = 0; i < dbs.length; i++) {
                DominoAPIImpl.NSFDbClose(dbs[i]);
                DominoAPIImpl.NSFDbDelete(paths[i]);
            }
        } finally {
            DominoAPIImpl.NotesTerm();
            Files.deleteIfExists(ini);
        }
    }

    private static void readAnnouncements(int queue) {
        DominoAPIImpl.NotesInitThread();
        try {
            for (;;) {
                String path = DominoAPIImpl.MQGet(queue, WAIT_FOR_MESSAGE, 10_000);
                System.out.printf("  announced: %s%n", path);
            }
        } catch (DominoException e) {
            System.out.println(e.getStatus() == QUEUE_QUITTING ? "reader: queue is quitting, done" : "reader: " + e);
        } finally {
            DominoAPIImpl.NotesTermThread();
        }
    }
}
