package com.velkora.domino.napi;

import static com.velkora.domino.napi.ViewFixtures.ENTRY_MASK;
import static com.velkora.domino.napi.ViewFixtures.FIND_AND_READ_MATCHES;
import static com.velkora.domino.napi.ViewFixtures.FIND_CASE_INSENSITIVE;
import static com.velkora.domino.napi.ViewFixtures.FIND_LAST_EQUAL;
import static com.velkora.domino.napi.ViewFixtures.FIND_PARTIAL;
import static com.velkora.domino.napi.ViewFixtures.INVALID_ARGUMENT;
import static com.velkora.domino.napi.ViewFixtures.INVALID_HANDLE;
import static com.velkora.domino.napi.ViewFixtures.KEY_INVALID;
import static com.velkora.domino.napi.ViewFixtures.KEY_NOT_FOUND;
import static com.velkora.domino.napi.ViewFixtures.NAVIGATE_CURRENT;
import static com.velkora.domino.napi.ViewFixtures.NAVIGATE_NEXT;
import static com.velkora.domino.napi.ViewFixtures.NAVIGATE_PARENT;
import static com.velkora.domino.napi.ViewFixtures.NAVIGATE_PREV;
import static com.velkora.domino.napi.ViewFixtures.NOT_SUPPORTED;
import static com.velkora.domino.napi.ViewFixtures.READ_MASK_COLLECTIONSTATS;
import static com.velkora.domino.napi.ViewFixtures.READ_MASK_NOTECLASS;
import static com.velkora.domino.napi.ViewFixtures.READ_MASK_NOTEID;
import static com.velkora.domino.napi.ViewFixtures.READ_MASK_NOTEUNID;
import static com.velkora.domino.napi.ViewFixtures.SIGNAL_MORE_TO_DO;
import static com.velkora.domino.napi.ViewFixtures.document;
import static com.velkora.domino.napi.ViewFixtures.entries;
import static com.velkora.domino.napi.ViewFixtures.key;
import static com.velkora.domino.napi.ViewFixtures.position;
import static com.velkora.domino.napi.ViewFixtures.take;
import static com.velkora.domino.napi.ViewFixtures.view;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.BaseShortRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.COLLECTIONPOSITION;
import com.velkora.domino.napi.struct.ITEM_TABLE;
import com.velkora.domino.napi.struct.UNIVERSALNOTEID;
import com.velkora.standin.Standin;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * View collections on real data: a view of six documents sorted by Name ascending, then Num
 * descending, then note ID; read, positioned, found by key and refreshed.
 */
@ExtendWith(StandinRuntime.class)
class CollectionsTest {
    private static TestDatabase db;
    private static long h;
    private static int viewId;
    /** The note IDs in view order. */
    private static int[] order;

    @BeforeAll
    static void build() {
        StandinRuntime.start();
        db = new TestDatabase();
        h = db.handle;
        int pear2 = document(db, "Name", "pear", "Num", 2.0);
        int apple = document(db, "Name", "Apple", "Num", 1.0);
        int pear9 = document(db, "Name", "pear", "Num", 9.0);
        int apricot = document(db, "Name", "apricot", "Num", 5.0);
        int other = document(db, "Name", "zebra", "Num", 7.0, "Hidden", "yes");
        int banana = document(db, "Name", "Banana", "Num", 3.0);
        int appleLower = document(db, "Name", "apple", "Num", 4.0);
        viewId = view(db, "By name|byname", "SELECT Hidden != \"yes\"", "Name", "-Num");
        // Texts sort without regard to case first ("Apple" and "apple" together), then by
        // their bytes (upper case first); numbers descending within a name.
        order = new int[] {apple, appleLower, apricot, banana, pear9, pear2};
        assertNotEquals(0, other);
    }

    @AfterAll
    static void drop() {
        db.close();
    }

    /** An open collection of the view, closed with its parts. */
    private static final class Open implements AutoCloseable {
        final short handle;

        Open() {
            this(viewId);
        }

        Open(int view) {
            handle = DominoAPIImpl.NIFOpenCollection(h, h, view, (short) 0, 0, 0, null, 0, 0);
        }

        @Override
        public void close() {
            DominoAPIImpl.NIFCloseCollection(handle);
        }
    }

    /** What one read gave back. */
    private static final class Read {
        List<ViewFixtures.Entry> entries = List.of();
        int skipped;
        int returned;
        int signal;
        int length;
        int position;
    }

    private static Read read(short coll, COLLECTIONPOSITION pos, short skipNav, int skip, short readNav, int count,
            int mask) {
        BaseShortRef length = new BaseShortRef();
        BaseIntRef skipped = new BaseIntRef();
        BaseIntRef returned = new BaseIntRef();
        BaseShortRef signal = new BaseShortRef();
        long buffer = DominoAPIImpl.NIFReadEntries(coll, pos, skipNav, skip, readNav, count, mask, length, skipped,
                returned, signal);
        Read r = new Read();
        r.skipped = skipped.get();
        r.returned = returned.get();
        r.signal = signal.get() & 0xFFFF;
        r.length = length.get() & 0xFFFF;
        r.position = pos.getTumbler(0);
        if (buffer != 0) {
            r.entries = entries(take(buffer, r.length), r.returned);
        } else {
            assertEquals(0, r.returned, "entries without a buffer");
        }
        return r;
    }

    private static int[] ids(List<ViewFixtures.Entry> entries) {
        return entries.stream().mapToInt(e -> e.noteId).toArray();
    }

    private static int[] slice(int from, int to) {
        return Arrays.copyOfRange(order, from, to);
    }

    private static int[] reversed(int[] ids) {
        int[] out = new int[ids.length];
        for (int i = 0; i < ids.length; i++) {
            out[i] = ids[ids.length - 1 - i];
        }
        return out;
    }

    static Stream<Arguments> reads() {
        int all = 0xFFFF_FFFF;
        return Stream.of(
                // name, start index, skip navigator, skip, read navigator, count, IDs, skipped, end position
                Arguments.of("from before the first", 0, NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 3, slice(0, 3), 1, 3),
                Arguments.of("a page further on", 3, NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 2, slice(3, 5), 1, 5),
                Arguments.of("the current entry only", 4, NAVIGATE_NEXT, 0, NAVIGATE_CURRENT, 9, slice(3, 4), 0, 4),
                Arguments.of("backwards", 5, NAVIGATE_NEXT, 0, NAVIGATE_PREV, 9, reversed(slice(0, 5)), 0, 1),
                Arguments.of("skip -1 to the last, read back", 0, NAVIGATE_NEXT, all, NAVIGATE_PREV, 2,
                        reversed(slice(4, 6)), 6, 5),
                Arguments.of("skip back", 6, NAVIGATE_PREV, 2, NAVIGATE_NEXT, 9, slice(3, 6), 2, 6),
                Arguments.of("reading past the end stops there", 4, NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 100, slice(4, 6),
                        1, 6),
                Arguments.of("skipping past the end reads nothing", 5, NAVIGATE_NEXT, 3, NAVIGATE_NEXT, 100,
                        new int[0], 1, 7),
                Arguments.of("after the last page", 6, NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 100, new int[0], 0, 7),
                Arguments.of("count 0 reads nothing", 0, NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 0, new int[0], 1, 1));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("reads")
    void readsOverASortedView(String name, int start, short skipNav, int skip, short readNav, int count, int[] ids,
            int skipped, int end) {
        try (Open c = new Open(); COLLECTIONPOSITION pos = position(start)) {
            Read r = read(c.handle, pos, skipNav, skip, readNav, count, ENTRY_MASK);
            assertArrayEquals(ids, ids(r.entries));
            assertEquals(ids.length, r.returned);
            assertEquals(skipped, r.skipped);
            assertEquals(end, r.position);
            assertEquals(0, r.signal);
            for (ViewFixtures.Entry e : r.entries) {
                assertEquals(e.noteId, order[e.index - 1], "index position of " + e.noteId);
            }
        }
    }

    @Test
    void summaryValuesAreTheSortColumns() {
        try (Open c = new Open(); COLLECTIONPOSITION pos = position(0)) {
            Read r = read(c.handle, pos, NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 100, ENTRY_MASK);
            assertEquals(List.of("Apple", 1.0), r.entries.get(0).values);
            assertEquals(List.of("pear", 9.0), r.entries.get(4).values);
        }
    }

    /**
     * Entries of about 1 KB fill a buffer long before an unlimited count: it stops below
     * 64K with SIGNAL_MORE_TO_DO, its length (over 32767) arrives in the BaseShortRef
     * negative and is read with & 0xFFFF, and reading on from the position neither skips
     * nor repeats an entry.
     */
    @Test
    void fullBuffersContinueWithoutSkippingOrRepeating() {
        try (TestDatabase big = new TestDatabase(); COLLECTIONPOSITION pos = position(0)) {
            List<Integer> expected = new ArrayList<>();
            String filler = "x".repeat(1000);
            for (int i = 0; i < 200; i++) {
                expected.add(document(big, "Name", String.format("%04d", i) + filler));
            }
            int v = view(big, "Big", null, "Name");
            short coll = DominoAPIImpl.NIFOpenCollection(big.handle, big.handle, v, (short) 0, 0, 0, null, 0, 0);
            try {
                List<Integer> seen = new ArrayList<>();
                int buffers = 0;
                int negative = 0;
                Read r;
                do {
                    BaseShortRef length = new BaseShortRef();
                    BaseShortRef signal = new BaseShortRef();
                    BaseIntRef returned = new BaseIntRef();
                    long buffer = DominoAPIImpl.NIFReadEntries(coll, pos, NAVIGATE_NEXT, 1, NAVIGATE_NEXT, -1,
                            ENTRY_MASK, length, null, returned, signal);
                    negative += length.get() < 0 ? 1 : 0;
                    int size = length.get() & 0xFFFF;
                    assertTrue(size <= 65535);
                    entries(take(buffer, size), returned.get()).forEach(e -> seen.add(e.noteId));
                    buffers++;
                    r = new Read();
                    r.signal = signal.get() & 0xFFFF;
                } while ((r.signal & SIGNAL_MORE_TO_DO) != 0);
                assertEquals(expected, seen);
                assertTrue(buffers >= 3, buffers + " buffers");
                assertEquals(buffers - 1, negative, "every full buffer is over 32767 bytes");
            } finally {
                DominoAPIImpl.NIFCloseCollection(coll);
            }
        }
    }

    /** Statistics, note ID, UNID and class in their order; the UNID is the note's. */
    @Test
    void otherPartsOfAnEntry() {
        int mask = READ_MASK_COLLECTIONSTATS | READ_MASK_NOTEID | READ_MASK_NOTEUNID | READ_MASK_NOTECLASS;
        try (Open c = new Open(); COLLECTIONPOSITION pos = position(0)) {
            BaseShortRef length = new BaseShortRef();
            BaseIntRef returned = new BaseIntRef();
            long buffer = DominoAPIImpl.NIFReadEntries(c.handle, pos, NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 2, mask, length,
                    null, returned, null);
            assertEquals(2, returned.get());
            assertEquals(8 + 2 * (4 + 16 + 2), length.get());
            ByteBuffer in = ByteBuffer.wrap(take(buffer, length.get())).order(ByteOrder.LITTLE_ENDIAN);
            assertEquals(order.length, in.getInt());
            assertEquals(0, in.getInt());
            assertEquals(order[0], in.getInt());
            long unidFile = in.getLong();
            in.getLong();
            assertEquals(1, in.getShort());
            assertEquals(order[1], in.getInt());
            try (NotesFixtures.Note note = NotesFixtures.Note.open(db, order[0])) {
                byte[] oid = NotesFixtures.headerField(note.handle, NotesFixtures.NOTE_FIELD_OID, 28);
                assertEquals(ByteBuffer.wrap(oid).order(ByteOrder.LITTLE_ENDIAN).getLong(), unidFile);
            }
        }
    }

    /** A position is needed; other navigators, masks and levels are refused by name. */
    @Test
    void unsupportedAndInvalidReads() {
        try (Open c = new Open(); COLLECTIONPOSITION pos = position(0)) {
            assertEquals(INVALID_ARGUMENT, status(() -> read(c.handle, null, NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 1, 1)));
            assertEquals(NOT_SUPPORTED, status(() -> read(c.handle, pos, NAVIGATE_PARENT, 1, NAVIGATE_NEXT, 1, 1)));
            assertEquals(NOT_SUPPORTED, status(() -> read(c.handle, pos, NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 1, 0x100)));
            pos.setLevel(1);
            assertEquals(NOT_SUPPORTED, status(() -> read(c.handle, pos, NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 1, 1)));
        }
    }

    private static int status(Runnable call) {
        return assertThrows(DominoException.class, call::run).getStatus();
    }

    /**
     * A failed read answers 0 and writes 0 into every reference object, whatever it held;
     * the position is left as it was.
     */
    @Test
    void aFailureWritesZerosToEveryReference() {
        try (Open c = new Open(); COLLECTIONPOSITION pos = position(2)) {
            BaseShortRef length = new BaseShortRef((short) 7);
            BaseIntRef skipped = new BaseIntRef(7);
            BaseIntRef returned = new BaseIntRef(7);
            BaseShortRef signal = new BaseShortRef((short) 7);
            Standin.fail("NIFReadEntries", 1, 0xC000 | 0x3ED6);
            DominoException e = assertThrows(DominoException.class, () -> DominoAPIImpl.NIFReadEntries(c.handle, pos,
                    NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 1, ENTRY_MASK, length, skipped, returned, signal));
            assertEquals(0xC000 | 0x3ED6, e.getStatus());
            assertEquals(0, length.get());
            assertEquals(0, skipped.get());
            assertEquals(0, returned.get());
            assertEquals(0, signal.get());
            assertEquals(2, pos.getTumbler(0));
        }
    }

    /**
     * Changes show only after NIFUpdateCollection, which moves the sequence on; a document
     * the names list may not read is left out.
     */
    @Test
    void changesAfterUpdateAndReadersHideDocuments() {
        try (TestDatabase own = new TestDatabase()) {
            long oh = own.handle;
            int v = view(own, "All", null, "Name");
            int d1 = document(own, "Name", "b");
            int secret = ViewFixtures.readersDocument(own, "a", "CN=Ann Lee/O=Velkora");
            short coll = DominoAPIImpl.NIFOpenCollection(oh, oh, v, (short) 0, 0, 0, null, 0, 0);
            long ann = DominoAPIImpl.NSFBuildNamesList("CN=Ann Lee/O=Velkora", 0);
            short asAnn = DominoAPIImpl.NIFOpenCollectionWithUserNameList(oh, oh, v, (short) 0, 0, 0, null, 0, 0, ann);
            DominoAPIImpl.OSMemFree(ann);
            try (COLLECTIONPOSITION pos = position(0)) {
                assertArrayEquals(new int[] {d1}, ids(read(coll, position(0), NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 9,
                        ENTRY_MASK).entries));
                assertArrayEquals(new int[] {secret, d1}, ids(read(asAnn, pos, NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 9,
                        ENTRY_MASK).entries));

                int d0 = document(own, "Name", "a0");
                DominoAPIImpl.NSFNoteDeleteExtended(oh, d1, 0);
                assertEquals(1, docCount(coll));
                BaseIntRef sequence = new BaseIntRef();
                DominoAPIImpl.NIFFindByKeyExtended2(asAnn, keyStruct(key("a")), FIND_PARTIAL, 0, null, null, null,
                        null, sequence);
                int before = sequence.get();

                assertTrue(DominoAPIImpl.NIFUpdateCollection(coll));
                assertTrue(DominoAPIImpl.NIFUpdateCollection(asAnn));
                assertEquals(1, docCount(coll));
                assertArrayEquals(new int[] {d0}, ids(read(coll, position(0), NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 9,
                        ENTRY_MASK).entries));
                assertArrayEquals(new int[] {secret, d0}, ids(read(asAnn, position(0), NAVIGATE_NEXT, 1,
                        NAVIGATE_NEXT, 9, ENTRY_MASK).entries));
                DominoAPIImpl.NIFFindByKeyExtended2(asAnn, keyStruct(key("a")), FIND_PARTIAL, 0, null, null, null,
                        null, sequence);
                assertNotEquals(before, sequence.get());
            } finally {
                DominoAPIImpl.NIFCloseCollection(coll);
                DominoAPIImpl.NIFCloseCollection(asAnn);
            }
        }
    }

    private static int docCount(short coll) {
        long data = DominoAPIImpl.NIFGetCollectionData(coll);
        byte[] bytes = take(data, 60);
        ByteBuffer in = ByteBuffer.wrap(bytes).order(ByteOrder.LITTLE_ENDIAN);
        int count = in.getInt();
        for (int i = 4; i < 60; i += 4) {
            assertEquals(0, in.getInt(i), "figures the stand-in does not model are 0");
        }
        return count;
    }

    /** A structure over a copy of the key bytes in native memory; freed with the kept list. */
    private final List<Long> keyMemory = new ArrayList<>();

    private ITEM_TABLE keyStruct(byte[] bytes) {
        long memory = NotesFixtures.nativeCopy(bytes);
        keyMemory.add(memory);
        return new ITEM_TABLE(memory);
    }

    @org.junit.jupiter.api.AfterEach
    void freeKeys() {
        keyMemory.forEach(C::free);
        keyMemory.clear();
    }

    static Stream<Arguments> keys() {
        return Stream.of(
                // name, key, flags, expected first index (1-based), matches; 0 for not found
                Arguments.of("exact, case-sensitive", key("apple"), 0, 2, 1),
                Arguments.of("exact, case-insensitive", key("APPLE"), FIND_CASE_INSENSITIVE, 1, 2),
                Arguments.of("last of case-insensitive", key("apple"), FIND_CASE_INSENSITIVE | FIND_LAST_EQUAL, 2, 2),
                Arguments.of("partial", key("ap"), FIND_PARTIAL, 2, 2),
                Arguments.of("partial, case-insensitive", key("AP"), FIND_PARTIAL | FIND_CASE_INSENSITIVE, 1, 3),
                Arguments.of("two keys, text and number", key("pear", 2.0), 0, 6, 1),
                Arguments.of("last of two", key("pear"), FIND_LAST_EQUAL, 6, 2),
                Arguments.of("no such text", key("cherry"), 0, 0, 0),
                Arguments.of("case matters without the flag", key("APPLE"), 0, 0, 0),
                Arguments.of("a number where a text sorts", key(1.0), 0, 0, 0));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("keys")
    void findByKey(String name, byte[] keyBytes, int flags, int first, int matches) {
        try (Open c = new Open(); COLLECTIONPOSITION pos = position(0)) {
            BaseIntRef count = new BaseIntRef(-1);
            if (first == 0) {
                assertEquals(KEY_NOT_FOUND,
                        status(() -> DominoAPIImpl.NIFFindByKey(c.handle, keyStruct(keyBytes), (short) flags, pos, count)));
                return;
            }
            DominoAPIImpl.NIFFindByKey(c.handle, keyStruct(keyBytes), (short) flags, pos, count);
            assertEquals(first, pos.getTumbler(0));
            assertEquals(matches, count.get());
        }
    }

    /**
     * Malformed key buffers, exactly as long as their header says: every length is checked
     * against it (under AddressSanitizer a read past it would be reported).
     */
    @Test
    void malformedKeyBuffers() {
        byte[] good = key("pear");
        List<byte[]> bad = new ArrayList<>();
        bad.add(ViewFixtures.le(4).putShort((short) 4).putShort((short) 0).array());  // no key
        bad.add(ViewFixtures.le(4).putShort((short) 3).putShort((short) 1).array());  // shorter than its header
        bad.add(ViewFixtures.le(8).putShort((short) 8).putShort((short) 2).putInt(0).array());  // ITEMs past the end
        byte[] longValue = good.clone();
        longValue[6] = (byte) 200;  // value longer than the buffer
        bad.add(longValue);
        byte[] longName = good.clone();
        longName[4] = (byte) 1;  // name + value past the end
        bad.add(longName);
        bad.add(ViewFixtures.le(10).putShort((short) 10).putShort((short) 1).putShort((short) 0).putShort((short) 1)
                .put((byte) 5).put((byte) 0).array());  // a value without its whole type word
        bad.add(ViewFixtures.le(12).putShort((short) 12).putShort((short) 1).putShort((short) 0).putShort((short) 4)
                .putShort((short) 0x0300).putShort((short) 0).array());  // a number of 2 bytes
        try (Open c = new Open(); COLLECTIONPOSITION pos = position(0)) {
            for (byte[] b : bad) {
                assertEquals(KEY_INVALID,
                        status(() -> DominoAPIImpl.NIFFindByKey(c.handle, keyStruct(b), (short) 0, pos, null)),
                        Arrays.toString(b));
            }
            byte[] time = ViewFixtures.le(18).putShort((short) 18).putShort((short) 1).putShort((short) 0)
                    .putShort((short) 10).putShort((short) 0x0400).putLong(0).array();
            assertEquals(NOT_SUPPORTED, status(() -> DominoAPIImpl.NIFFindByKey(c.handle, keyStruct(time), (short) 0,
                    pos, null)));
            assertEquals(INVALID_ARGUMENT, status(() -> DominoAPIImpl.NIFFindByKey(c.handle, null, (short) 0, pos, null)));
            assertEquals(NOT_SUPPORTED, status(() -> DominoAPIImpl.NIFFindByKey(c.handle, keyStruct(good),
                    (short) 0x40, pos, null)));
        }
    }

    /** The matches read into a buffer of the caller's; a null rethBuffer does not leak it. */
    @Test
    void findByKeyExtended2ReadsTheMatches() {
        try (Open c = new Open(); COLLECTIONPOSITION pos = position(0)) {
            BaseIntRef count = new BaseIntRef();
            BaseIntRef signal = new BaseIntRef(-1);
            BaseIntRef buffer = new BaseIntRef();
            BaseIntRef sequence = new BaseIntRef();
            DominoAPIImpl.NIFFindByKeyExtended2(c.handle, keyStruct(key("pear")), FIND_AND_READ_MATCHES,
                    READ_MASK_NOTEID, pos, count, signal, buffer, sequence);
            assertEquals(2, count.get());
            assertEquals(0, signal.get());
            assertEquals(5, pos.getTumbler(0));
            assertNotEquals(0, sequence.get());
            ByteBuffer in = ByteBuffer.wrap(take(buffer.get() & 0xFFFF_FFFFL, 8)).order(ByteOrder.LITTLE_ENDIAN);
            assertEquals(order[4], in.getInt());
            assertEquals(order[5], in.getInt());

            int memoryBefore = Standin.openHandleCounts().getOrDefault("memory", 0);
            DominoAPIImpl.NIFFindByKeyExtended2(c.handle, keyStruct(key("pear")), FIND_AND_READ_MATCHES,
                    READ_MASK_NOTEID, pos, count, signal, null, sequence);
            assertEquals(memoryBefore, Standin.openHandleCounts().getOrDefault("memory", 0));
        }
    }

    /**
     * The collection owns the view note and the two lists written at Java's addresses, and
     * frees them at close; handles are 16-bit, some with the top bit set, reused after a
     * close.
     */
    @Test
    void openWritesRealHandlesAndCloseFreesThem() {
        long slots = C.calloc(3, 4);
        try (UNIVERSALNOTEID unid = new UNIVERSALNOTEID()) {
            short first = DominoAPIImpl.NIFOpenCollection(h, h, viewId, (short) 0, 0, slots, unid, C.ptrAdd(slots, 4),
                    C.ptrAdd(slots, 8));
            long viewNote = C.getDWORD(slots, 0) & 0xFFFF_FFFFL;
            long collapsed = C.getDWORD(slots, 4) & 0xFFFF_FFFFL;
            long selected = C.getDWORD(slots, 8) & 0xFFFF_FFFFL;
            assertEquals(viewId, NotesFixtures.noteId(viewNote));
            assertArrayEquals(new int[0], Standin.idTable(collapsed));
            assertArrayEquals(new int[0], Standin.idTable(selected));
            assertNotEquals(0L, unid.getNote().toLong(), "the view's UNID was written");

            short second = DominoAPIImpl.NIFOpenCollection(h, h, viewId, (short) 0, 0, 0, null, 0, 0);
            Set<Boolean> signs = new HashSet<>(List.of(first < 0, second < 0));
            assertEquals(2, signs.size(), "one handle with the top bit set, one without: " + first + ", " + second);
            assertEquals(2, Standin.openHandleCounts().get("collection"));

            assertTrue(DominoAPIImpl.NIFCloseCollection(first));
            assertEquals(0, Standin.openHandleCounts().getOrDefault("note", 0));
            assertEquals(0, Standin.openHandleCounts().getOrDefault("idtable", 0));
            assertFalse(Standin.destroyIdTable(collapsed), "the collapsed list went with the collection");
            assertFalse(Standin.destroyIdTable(selected), "the selected list went with the collection");
            assertEquals(INVALID_HANDLE, status(() -> DominoAPIImpl.NIFUpdateCollection(first)));

            short again = DominoAPIImpl.NIFOpenCollection(h, h, viewId, (short) 0, 0, 0, null, 0, 0);
            assertEquals(first, again, "the freed handle is given out again");
            DominoAPIImpl.NIFCloseCollection(again);
            DominoAPIImpl.NIFCloseCollection(second);
            assertEquals(0, Standin.openHandleCounts().getOrDefault("collection", 0));
        } finally {
            C.free(slots);
        }
    }

    @Test
    void findDesignNotePatterns() {
        assertEquals(viewId, DominoAPIImpl.NIFFindView(h, "BYNAME"));
        assertEquals(viewId, DominoAPIImpl.NIFFindDesignNoteExt(h, "by name", (short) 8, null, 0));
        assertEquals(viewId, DominoAPIImpl.NIFFindDesignNoteExt(h, "by name", (short) 8, "-F", 0));
        assertEquals(0x3E22, status(() -> DominoAPIImpl.NIFFindDesignNoteExt(h, "by name", (short) 8, "+F", 0)));
        assertEquals(0x3E22, status(() -> DominoAPIImpl.NIFFindDesignNoteExt(h, "by name", (short) 1, null, 0)));
        assertEquals(NOT_SUPPORTED, status(() -> DominoAPIImpl.NIFFindDesignNoteExt(h, "by name", (short) 8, "3", 0)));
        int folder = DominoAPIImpl.FolderCreate(h, h, viewId, h, "Fruit folder", 0, 0);
        try {
            assertEquals(folder, DominoAPIImpl.NIFFindDesignNoteExt(h, "fruit FOLDER", (short) 8, "*F", 0));
            // The folder took the view's columns: its collection sorts its members by them.
            long members = ViewFixtures.table(order[5], order[0]);
            DominoAPIImpl.FolderDocAdd(h, h, folder, members, 0);
            DominoAPIImpl.IDDestroyTable(members);
            try (Open c = new Open(folder); COLLECTIONPOSITION pos = position(0)) {
                assertArrayEquals(new int[] {order[0], order[5]},
                        ids(read(c.handle, pos, NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 9, ENTRY_MASK).entries));
            }
        } finally {
            DominoAPIImpl.FolderDelete(h, h, folder, 0);
        }
    }
}
