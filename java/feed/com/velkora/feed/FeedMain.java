package com.velkora.feed;

import com.velkora.domino.napi.DominoAPIImpl;
import java.util.List;
import java.util.concurrent.atomic.AtomicBoolean;

/**
 * The feed as a command, run in the server's process (or on the stand-in) with the change
 * watcher loaded:
 *
 * <pre>
 *   feed run    --store FILE [--ini NOTES.INI] [--wait MS] [--once] [--all-classes]
 *   feed doctor [--store FILE] [--ini NOTES.INI]
 * </pre>
 *
 * {@code run} catches up, then follows the announcements until the server asks add-ins to
 * stop, the queue quits or the process is interrupted; {@code --once} stops after one pass.
 * {@code doctor} prints one line per finding, each failure with its fix, and exits 2 when
 * something the feed needs is wrong, 0 otherwise (warnings included).
 */
public final class FeedMain {
    private FeedMain() {}

    public static void main(String[] args) {
        int code;
        try {
            code = run(args);
        } catch (IllegalArgumentException e) {
            System.err.println("feed: " + e.getMessage());
            System.err.println("usage: feed run --store FILE [--ini NOTES.INI] [--wait MS] [--once] [--all-classes]");
            System.err.println("       feed doctor [--store FILE] [--ini NOTES.INI]");
            code = 64;
        } catch (FeedException e) {
            System.err.println("feed: " + e.getMessage());
            code = 3;
        }
        // a run stopped by a signal returns normally: exiting from inside shutdown would hang
        if (code != 0) {
            System.exit(code);
        }
    }

    static int run(String[] args) {
        if (args.length == 0) {
            throw new IllegalArgumentException("no command");
        }
        String command = args[0];
        String store = null;
        String ini = null;
        int wait = 1000;
        boolean once = false;
        short classes = Feed.NOTE_CLASS_DOCUMENT;
        for (int i = 1; i < args.length; i++) {
            switch (args[i]) {
                case "--store" -> store = value(args, ++i);
                case "--ini" -> ini = value(args, ++i);
                case "--wait" -> wait = parseWait(value(args, ++i));
                case "--once" -> once = true;
                case "--all-classes" -> classes = Feed.NOTE_CLASS_ALL;
                default -> throw new IllegalArgumentException("unknown argument " + args[i]);
            }
        }
        if (!command.equals("run") && !command.equals("doctor")) {
            throw new IllegalArgumentException("unknown command " + command);
        }
        if (command.equals("doctor")) {
            // no runtime yet: the doctor first checks that the libraries load at all
            return doctor(ini, store);
        }
        if (store == null) {
            throw new IllegalArgumentException("--store is required");
        }
        DominoAPIImpl.NotesInitExtended(ini == null ? new String[] {"feed"} : new String[] {"feed", "=" + ini});
        try {
            return follow(store, classes, wait, once);
        } finally {
            DominoAPIImpl.NotesTerm();
        }
    }

    private static String value(String[] args, int i) {
        if (i >= args.length) {
            throw new IllegalArgumentException(args[i - 1] + " needs a value");
        }
        return args[i];
    }

    private static int parseWait(String text) {
        try {
            int ms = Integer.parseInt(text);
            if (ms < 1) {
                throw new IllegalArgumentException("--wait must be at least 1 ms");
            }
            return ms;
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException("--wait takes milliseconds, not " + text);
        }
    }

    private static int follow(String file, short classes, int wait, boolean once) {
        AtomicBoolean stop = new AtomicBoolean();
        Thread main = Thread.currentThread();
        Thread hook = new Thread(() -> {
            stop.set(true);
            try {
                main.join(wait + 5_000L);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        });
        Runtime.getRuntime().addShutdownHook(hook);
        try (FeedStore store = FeedStore.open(file); Feed feed = new Feed(store, classes)) {
            int[] passes = {0};
            feed.run(() -> stop.get() || (once && passes[0] > 1) || DominoAPIImpl.AddInShouldTerminate(), wait,
                    pass -> {
                        if (passes[0]++ == 0) {
                            print("catch-up", pass);
                        } else if (pass.announcements() > 0 || pass.unreadable() > 0 || !pass.failed().isEmpty()) {
                            print("pass", pass);
                        }
                    });
            if (feed.quitting()) {
                System.out.println("the queue is quitting: done");
            }
            return 0;
        } finally {
            try {
                Runtime.getRuntime().removeShutdownHook(hook);
            } catch (IllegalStateException shuttingDown) {
                // the hook is running and waits for us
            }
        }
    }

    private static void print(String what, Feed.Pass p) {
        p.failed().forEach((path, e) -> System.out.printf("%s: %s failed, kept for the next pass: %s%n",
                what, path, e.getMessage()));
        System.out.printf("%s: %d announcements, %d databases synced, %d changes%s%s%s%n", what,
                p.announcements(), p.synced().size(), p.changes(),
                p.missing().isEmpty() ? "" : ", gone: " + String.join(", ", p.missing()),
                p.unreadable() == 0 ? "" : ", " + p.unreadable() + " unreadable messages skipped",
                p.caughtUp() && !what.equals("catch-up") ? ", caught up after a full queue" : "");
    }

    private static int doctor(String ini, String file) {
        List<Doctor.Finding> findings = Doctor.full(ini, file);
        findings.forEach(System.out::println);
        // warnings do not stop the feed; a failure does
        return Doctor.worst(findings) == Doctor.Level.FAIL ? 2 : 0;
    }
}
