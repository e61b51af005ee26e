package com.velkora.feed;

import com.velkora.domino.napi.DominoAPIImpl;
import java.util.List;
import java.util.concurrent.atomic.AtomicBoolean;

/**
 * The feed as a command, run in the server's process (or on the stand-in) with the change
 * watcher loaded:
 *
 * <pre>
 *   feed run    --store FILE [--ini NOTES.INI] [--wait MS] [--sweep MS] [--once] [--quiet] [--all-classes]
 *   feed doctor [--store FILE] [--ini NOTES.INI]
 * </pre>
 *
 * {@code run} catches up, then follows the announcements until the server asks add-ins to
 * stop, the queue quits or the process is interrupted, catching up again at least every
 * {@code --sweep} ms (a minute); {@code --once} stops after one pass. Long syncs print
 * progress lines (counts and rate) unless {@code --quiet}; the run ends with a summary.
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
            System.err.println("usage: feed run --store FILE [--ini NOTES.INI] [--wait MS] [--sweep MS] [--once] [--quiet] [--all-classes]");
            System.err.println("       feed doctor [--store FILE] [--ini NOTES.INI]");
            code = 64;
        } catch (FeedException | com.velkora.domino.napi.DominoException | com.velkora.sqlite.SQLiteException e) {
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
        boolean quiet = false;
        long sweep = Feed.SWEEP_MILLIS;
        short classes = Feed.NOTE_CLASS_DOCUMENT;
        for (int i = 1; i < args.length; i++) {
            switch (args[i]) {
                case "--store" -> store = value(args, ++i);
                case "--ini" -> ini = value(args, ++i);
                case "--wait" -> wait = (int) Math.min(Integer.MAX_VALUE, parseMillis("--wait", value(args, ++i)));
                case "--once" -> once = true;
                case "--quiet" -> quiet = true;
                case "--sweep" -> sweep = parseMillis("--sweep", value(args, ++i));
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
        if (ini != null && !java.nio.file.Files.isRegularFile(java.nio.file.Path.of(ini))) {
            throw new IllegalArgumentException("no settings file at " + ini);
        }
        DominoAPIImpl.NotesInitExtended(ini == null ? new String[] {"feed"} : new String[] {"feed", "=" + ini});
        try {
            return follow(store, classes, wait, sweep, once, quiet);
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

    private static long parseMillis(String option, String text) {
        try {
            long ms = Long.parseLong(text);
            if (ms < 1) {
                throw new IllegalArgumentException(option + " must be at least 1 ms");
            }
            return ms;
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException(option + " takes milliseconds, not " + text);
        }
    }

    private static int follow(String file, short classes, int wait, long sweep, boolean once, boolean quiet) {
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
        long start = System.nanoTime();
        long[] totals = new long[4]; // passes, announcements, databases synced, changes
        try (FeedStore store = FeedStore.open(file); Feed feed = new Feed(store, classes)) {
            if (!quiet) {
                feed.onProgress((db, read, listed, since) -> System.out.printf("progress: %s: %d of %d notes read, %s%n",
                        db, read, listed, rate(read, since)));
            }
            feed.run(() -> stop.get() || (once && totals[0] > 1) || DominoAPIImpl.AddInShouldTerminate(), wait, sweep,
                    pass -> {
                        String what = totals[0]++ == 0 ? "catch-up" : "pass";
                        totals[1] += pass.announcements();
                        totals[2] += pass.synced().size();
                        totals[3] += pass.changes();
                        // failures are printed even when quiet: they need someone's attention
                        pass.failed().forEach((path, e) -> System.out.printf(
                                "%s: %s failed, kept for the next pass: %s%n", what, path, e.getMessage()));
                        if (!quiet && (what.equals("catch-up") || pass.announcements() > 0 || pass.unreadable() > 0
                                || pass.changes() > 0)) {
                            print(what, pass);
                        }
                    });
            if (feed.quitting()) {
                System.out.println("the queue is quitting: done");
            }
            System.out.printf("summary: %d passes, %d announcements, %d databases synced, %d changes in %.1f s (%s)%n",
                    totals[0], totals[1], totals[2], totals[3], (System.nanoTime() - start) / 1e9,
                    rate(totals[3], start).replace("notes", "changes"));
            return 0;
        } finally {
            try {
                Runtime.getRuntime().removeShutdownHook(hook);
            } catch (IllegalStateException shuttingDown) {
                // the hook is running and waits for us
            }
        }
    }

    private static String rate(long count, long sinceNanos) {
        double seconds = Math.max(1e-9, (System.nanoTime() - sinceNanos) / 1e9);
        return String.format("%.0f notes/s", count / seconds);
    }

    private static void print(String what, Feed.Pass p) {
        System.out.printf("%s: %d announcements, %d databases synced, %d changes%s%s%s%n", what,
                p.announcements(), p.synced().size(), p.changes(),
                p.missing().isEmpty() ? "" : ", gone: " + String.join(", ", p.missing()),
                p.unreadable() == 0 ? "" : ", " + p.unreadable() + " unreadable messages skipped",
                p.caughtUp() && !what.equals("catch-up") ? ", with a catch-up" : "");
    }

    private static int doctor(String ini, String file) {
        List<Doctor.Finding> findings = Doctor.full(ini, file);
        findings.forEach(System.out::println);
        // warnings do not stop the feed; a failure does
        return Doctor.worst(findings) == Doctor.Level.FAIL ? 2 : 0;
    }
}
