package com.velkora.feed.demo;

import com.velkora.domino.napi.DominoAPIImpl;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.feed.Feed;
import com.velkora.feed.FeedStore;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.concurrent.atomic.AtomicBoolean;

/**
 * The change feed as a job: sample databases of orders, contacts and tickets, the initial
 * sync with its progress, changes, additions and deletions while the feed runs, and queries
 * answered by the store with {@code jsonval}, each with its time and the answer the demo
 * expects from what it wrote.
 *
 * <p>Usage: {@code FeedDemo <path of libnsfwatch.so> [documents]} (3,000 by default).
 */
public final class FeedDemo {
    private static final short TYPE_TEXT_LIST = 0x0501;
    private static final String ORDERS = "demo/orders.nsf";
    private static final String CONTACTS = "demo/contacts.nsf";
    private static final String TICKETS = "demo/tickets.nsf";
    private static final String[] CITIES = {"Zurich", "Geneva", "Lyon", "Munich", "Vienna", "Milan"};
    private static final String[] COUNTRIES = {"CH", "CH", "FR", "DE", "AT", "IT"};
    private static final String[] NAMES = {"Anna", "Jonas", "Lea", "Marco", "Sofia", "Luca", "Emma", "Noah"};

    private FeedDemo() {}

    /** What the demo wrote to the orders, to check the store's answers against. */
    private static final class Order {
        final int id;
        final String key;
        double total;
        String country;

        Order(int id, String key, double total, String country) {
            this.id = id;
            this.key = key;
            this.total = total;
            this.country = country;
        }
    }

    public static void main(String[] args) throws Exception {
        if (args.length < 1 || args.length > 2) {
            System.err.println("usage: FeedDemo <path of libnsfwatch.so> [documents]");
            System.exit(64);
        }
        int documents = args.length == 2 ? Integer.parseInt(args[1]) : 3_000;
        Path dir = Files.createTempDirectory("feed-demo");
        Path ini = dir.resolve("notes.ini");
        Path file = dir.resolve("feed.sqlite");
        Files.writeString(ini, "EXTMGR_ADDINS=" + args[0] + "\n", StandardCharsets.UTF_8);
        DominoAPIImpl.NotesInitExtended(new String[] {"demo", "=" + ini});
        String[] paths = {ORDERS, CONTACTS, TICKETS};
        long[] dbs = new long[paths.length];
        Random random = new Random(17);
        try {
            for (int i = 0; i < paths.length; i++) {
                DominoAPIImpl.NSFDbCreate(paths[i], (short) 0, true);
                dbs[i] = DominoAPIImpl.NSFDbOpen(paths[i]);
            }
            long t0 = System.nanoTime();
            List<Order> orders = new ArrayList<>();
            int contacts = 0;
            int tickets = 0;
            for (int n = 0; n < documents; n++) {
                switch (n % 4) {
                    case 0, 1 -> orders.add(order(dbs[0], orders.size() + 1, random));
                    case 2 -> {
                        contact(dbs[1], n, random);
                        contacts++;
                    }
                    default -> {
                        ticket(dbs[2], n, random);
                        tickets++;
                    }
                }
            }
            System.out.printf("sample databases: %d orders, %d contacts, %d tickets written in %.0f ms%n",
                    orders.size(), contacts, tickets, (System.nanoTime() - t0) / 1e6);

            try (FeedStore store = FeedStore.open(file.toString()); Feed feed = new Feed(store)) {
                feed.onProgress((db, read, listed, start) -> System.out.printf(
                        "  progress: %s: %d of %d notes read, %.0f notes/s%n", db, read, listed,
                        read / ((System.nanoTime() - start) / 1e9)));
                long t = System.nanoTime();
                Feed.Pass initial = feed.catchUp();
                double seconds = (System.nanoTime() - t) / 1e9;
                System.out.printf("initial sync: %d databases, %d documents in %.2f s (%.0f notes/s)%n",
                        initial.synced().size(), initial.changes(), seconds, initial.changes() / seconds);

                // a writer changes, adds and deletes while the feed follows the announcements
                AtomicBoolean written = new AtomicBoolean();
                int[] counts = new int[3];
                Thread writer = new Thread(() -> {
                    DominoAPIImpl.NotesInitThread();
                    try {
                        Random r = new Random(42);
                        for (int i = 0; i < 300; i++) {
                            Order o = orders.get(r.nextInt(orders.size()));
                            o.total = Math.round(o.total * 1.1 * 100) / 100.0;
                            update(dbs[0], o.id, "Total", o.total);
                            counts[0]++;
                            if (i % 3 == 0) {
                                orders.add(order(dbs[0], orders.size() + 1, r));
                                counts[1]++;
                            }
                            if (i % 6 == 0) {
                                Order gone = orders.remove(r.nextInt(orders.size()));
                                DominoAPIImpl.NSFNoteDeleteExtended(dbs[0], gone.id, 0);
                                counts[2]++;
                            }
                            if (i % 50 == 0) {
                                sleep(20);
                            }
                        }
                    } finally {
                        written.set(true);
                        DominoAPIImpl.NotesTermThread();
                    }
                }, "writer");
                writer.start();
                long[] totals = new long[3];
                long t1 = System.nanoTime();
                feed.run(() -> written.get() && totals[2] > 0, 20, 1_000, p -> {
                    totals[0] += p.announcements();
                    totals[1] += p.changes();
                    // one quiet pass after the writer is done: everything announced is in
                    totals[2] = written.get() && p.announcements() == 0 ? 1 : 0;
                });
                writer.join();
                System.out.printf("while the feed ran: %d changed, %d added, %d deleted; the feed took %d"
                        + " announcements and wrote %d changes in %.2f s%n", counts[0], counts[1], counts[2],
                        totals[0], totals[1], (System.nanoTime() - t1) / 1e9);
                Map<String, Long> docs = new HashMap<>();
                for (Object[] r : store.query("SELECT db, count(*) FROM feed_doc GROUP BY db")) {
                    docs.put((String) r[0], (Long) r[1]);
                }
                System.out.printf("store: %d orders (the database holds %d), %d contacts, %d tickets%n",
                        docs.get(ORDERS), orders.size(), docs.get(CONTACTS), docs.get(TICKETS));

                queries(store, orders);
            }
        } finally {
            for (int i = 0; i < paths.length; i++) {
                if (dbs[i] != 0) {
                    DominoAPIImpl.NSFDbClose(dbs[i]);
                    DominoAPIImpl.NSFDbDelete(paths[i]);
                }
            }
            DominoAPIImpl.NotesTerm();
            for (String f : new String[] {"feed.sqlite-wal", "feed.sqlite-shm", "feed.sqlite", "notes.ini"}) {
                Files.deleteIfExists(dir.resolve(f));
            }
            Files.deleteIfExists(dir);
        }
    }

    private static void queries(FeedStore store, List<Order> orders) {
        System.out.println("queries (jsonval over the items' JSON; the expected answer from what the demo wrote):");
        time(store, "index on the order number", "CREATE INDEX demo_order_no ON feed_doc (jsonval(items, 'OrderNo'))");
        Order some = orders.get(orders.size() / 2);
        time(store, "lookup by key " + some.key + " (expected total " + some.total + ")",
                "SELECT jsonval(items, 'Customer'), jsonval(items, 'Total') FROM feed_doc"
                        + " WHERE jsonval(items, 'OrderNo') = ?", some.key);
        double sum = orders.stream().mapToDouble(o -> o.total).sum();
        time(store, String.format("sum of Total over %d orders (expected %.2f)", orders.size(), sum),
                "SELECT count(*), round(sum(jsonval(items, 'Total')), 2) FROM feed_doc WHERE db = ?"
                        + " AND jsonval(items, 'Form') = 'Order'", ORDERS);
        long swiss = orders.stream().filter(o -> o.country.equals("CH")).count();
        time(store, "orders shipped to CH, the second value of Ship (expected " + swiss + ")",
                "SELECT count(*) FROM feed_doc WHERE jsonval(items, 'Form') = 'Order' AND jsonval(items, 'Ship', 1) = ?",
                "CH");
    }

    private static void time(FeedStore store, String what, String sql, Object... values) {
        long t = System.nanoTime();
        List<Object[]> rows = store.query(sql, values);
        double ms = (System.nanoTime() - t) / 1e6;
        StringBuilder answer = new StringBuilder();
        for (Object[] r : rows) {
            answer.append(answer.length() == 0 ? "" : "; ").append(java.util.Arrays.toString(r));
        }
        System.out.printf("  %-62s %7.2f ms  %s%n", what, ms, answer.length() == 0 ? "done" : answer);
    }

    private static Order order(long db, int n, Random r) {
        int c = r.nextInt(CITIES.length);
        double total = Math.round((20 + r.nextDouble() * 980) * 100) / 100.0;
        String key = String.format("ORD-%06d", n);
        long note = DominoAPIImpl.NSFNoteCreate(db);
        try {
            DominoAPIImpl.NSFItemSetText(note, "Form", "Order");
            DominoAPIImpl.NSFItemSetText(note, "OrderNo", key);
            DominoAPIImpl.NSFItemSetText(note, "Customer", NAMES[r.nextInt(NAMES.length)] + " " + (char) ('A' + r.nextInt(26)) + ".");
            DominoAPIImpl.NSFItemSetNumber(note, "Total", total);
            DominoAPIImpl.NSFItemSetNumber(note, "Quantity", 1 + r.nextInt(9));
            DominoAPIImpl.NSFItemSetText(note, "Status", r.nextBoolean() ? "new" : "shipped");
            textList(note, "Ship", CITIES[c], COUNTRIES[c]);
            try (TIMEDATE now = new TIMEDATE()) {
                DominoAPIImpl.OSCurrentTIMEDATE(now);
                DominoAPIImpl.NSFItemSetTime(note, "Ordered", now);
            }
            DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
            return new Order(noteId(note), key, total, COUNTRIES[c]);
        } finally {
            DominoAPIImpl.NSFNoteClose(note);
        }
    }

    private static void contact(long db, int n, Random r) {
        long note = DominoAPIImpl.NSFNoteCreate(db);
        try {
            String name = NAMES[r.nextInt(NAMES.length)];
            DominoAPIImpl.NSFItemSetText(note, "Form", "Person");
            DominoAPIImpl.NSFItemSetText(note, "FullName", name + " " + n);
            DominoAPIImpl.NSFItemSetText(note, "Email", name.toLowerCase() + n + "@example.com");
            DominoAPIImpl.NSFItemSetText(note, "City", CITIES[r.nextInt(CITIES.length)]);
            textList(note, "Phones", "+41 44 " + (1000000 + n), "+41 79 " + (2000000 + n));
            DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
        } finally {
            DominoAPIImpl.NSFNoteClose(note);
        }
    }

    private static void ticket(long db, int n, Random r) {
        long note = DominoAPIImpl.NSFNoteCreate(db);
        try {
            DominoAPIImpl.NSFItemSetText(note, "Form", "Ticket");
            DominoAPIImpl.NSFItemSetText(note, "Subject", "Ticket " + n + ": printer on floor " + r.nextInt(8));
            DominoAPIImpl.NSFItemSetNumber(note, "Priority", 1 + r.nextInt(4));
            textList(note, "Tags", r.nextBoolean() ? "hardware" : "software", r.nextBoolean() ? "urgent" : "later");
            DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
        } finally {
            DominoAPIImpl.NSFNoteClose(note);
        }
    }

    private static void update(long db, int id, String name, double value) {
        long note = DominoAPIImpl.NSFNoteOpen(db, id, (short) 0);
        try {
            DominoAPIImpl.NSFItemSetNumber(note, name, value);
            DominoAPIImpl.NSFNoteUpdate(note, (short) 0);
        } finally {
            DominoAPIImpl.NSFNoteClose(note);
        }
    }

    /** A text list item: the count, each length, then the texts (ASCII here). */
    private static void textList(long note, String name, String... values) {
        byte[][] texts = new byte[values.length][];
        int size = 2 + 2 * values.length;
        for (int i = 0; i < values.length; i++) {
            texts[i] = values[i].getBytes(StandardCharsets.US_ASCII);
            size += texts[i].length;
        }
        long memory = C.malloc(size);
        try {
            C.setWORD(memory, 0, (short) values.length);
            int at = 2 + 2 * values.length;
            for (int i = 0; i < values.length; i++) {
                C.setWORD(memory, 2 + 2 * i, (short) texts[i].length);
                C.writeByteArray(memory, at, texts[i], 0, texts[i].length);
                at += texts[i].length;
            }
            DominoAPIImpl.NSFItemAppend(note, (short) 0, name, TYPE_TEXT_LIST, memory, size);
        } finally {
            C.free(memory);
        }
    }

    private static int noteId(long note) {
        long slot = C.malloc(4);
        try {
            DominoAPIImpl.NSFNoteGetInfo(note, (short) 1, slot);
            return C.getDWORD(slot, 0);
        } finally {
            C.free(slot);
        }
    }

    private static void sleep(int ms) {
        try {
            Thread.sleep(ms);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
