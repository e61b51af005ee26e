package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.ITEM_NOT_FOUND;
import static com.velkora.domino.napi.NotesFixtures.ITEM_SUMMARY;
import static com.velkora.domino.napi.NotesFixtures.TYPE_NUMBER;
import static com.velkora.domino.napi.NotesFixtures.TYPE_TEXT;
import static com.velkora.domino.napi.NotesFixtures.TYPE_TEXT_LIST;
import static com.velkora.domino.napi.NotesFixtures.TYPE_TIME;
import static com.velkora.domino.napi.NotesFixtures.nativeCopy;
import static com.velkora.domino.napi.NotesFixtures.textList;
import static com.velkora.domino.napi.NotesFixtures.valueBytes;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.NotesFixtures.Note;
import com.velkora.domino.napi.c.BaseByteRef;
import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.BaseShortRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BLOCKID;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.standin.Standin;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * Items with real data: every value type written, saved, read back by note ID as text and
 * through its value BLOCKID in Domino memory, walked, copied and deleted.
 */
@ExtendWith(StandinRuntime.class)
class ItemsFlowTest {
    /** 2026-12-16 08:30:00.00 GMT: hundredths since midnight, Julian day. */
    private static final int TIME = 3_060_000;
    private static final int DATE = 2_461_391;
    private static final byte[] RAW = {1, 2, 3, 0, (byte) 0xFF};
    private static final short TYPE_RAW = 0x7701;

    private TestDatabase db;
    private int noteId;

    /** A saved note with one item of each kind, in this order. */
    @BeforeEach
    void saveANoteWithEveryItemType() {
        db = new TestDatabase();
        try (Note note = Note.create(db); TIMEDATE due = new TIMEDATE(TIME, DATE)) {
            long h = note.handle;
            DominoAPIImpl.NSFItemSetText(h, "Subject", "Quarterly report");
            DominoAPIImpl.NSFItemSetTextSummary(h, "Status", "draft", true);
            long list = nativeCopy(textList("alpha", "beta", "gamma"));
            long raw = nativeCopy(RAW);
            try {
                DominoAPIImpl.NSFItemAppend(h, ITEM_SUMMARY, "Tags", TYPE_TEXT_LIST, list, textList("alpha", "beta", "gamma").length);
                DominoAPIImpl.NSFItemAppend(h, (short) 0, "Raw", TYPE_RAW, raw, RAW.length);
            } finally {
                C.free(list);
                C.free(raw);
            }
            DominoAPIImpl.NSFItemSetNumber(h, "Total", 1234.5);
            DominoAPIImpl.NSFItemSetTime(h, "Due", due);
            noteId = note.update();
        }
        assertNotEquals(0, noteId);
    }

    @AfterEach
    void deleteTheDatabase() {
        db.close();
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource({
            "Subject, Quarterly report",
            "subject, Quarterly report",  // names compare without regard to case
            "Status, draft",
            "Tags, alpha",  // a list reads as its first entry
            "Total, 1234.5",
            "Due, 2026-12-16 08:30:00.00",
            "Absent, ''"})
    void readBackAsText(String item, String text) {
        try (Note note = Note.open(db, noteId)) {
            assertEquals(text, DominoAPIImpl.NSFItemGetText(note.handle, item, (short) 200));
        }
    }

    /** NUL separators become line feeds: one line per entry. Other separators stay. */
    @Test
    void convertToTextJoinsListEntries() {
        try (Note note = Note.open(db, noteId)) {
            assertEquals("alpha\nbeta\ngamma", DominoAPIImpl.NSFItemConvertToText(note.handle, "Tags", (short) 200, (byte) 0));
            assertEquals("alpha;beta;gamma", DominoAPIImpl.NSFItemConvertToText(note.handle, "Tags", (short) 200, (byte) ';'));
            assertEquals("Quarterly report", DominoAPIImpl.NSFItemConvertToText(note.handle, "Subject", (short) 200, (byte) 0));
        }
    }

    /**
     * Names and texts cross with a WORD length: one that does not fit is refused before the
     * server is called (a cut name would name another item), and the note is unchanged.
     */
    @Test
    void aNameOrTextLongerThanAWordCountsIsRefused() {
        String longName = "n".repeat(65536);
        try (Note note = Note.open(db, noteId)) {
            Standin.record(true);
            String longText = "中".repeat(30000);  // 30000 units, more than 65535 LMBCS bytes
            List<Runnable> calls = List.of(
                    () -> DominoAPIImpl.NSFItemSetText(note.handle, "Subject", longText),
                    () -> DominoAPIImpl.NSFItemSetTextSummary(note.handle, "Subject", longText, true),
                    () -> DominoAPIImpl.NSFItemDelete(note.handle, longName),
                    () -> DominoAPIImpl.NSFItemInfo(note.handle, longName, null, null, null, null));
            for (Runnable call : calls) {
                assertThrows(IllegalArgumentException.class, call::run);
            }
            for (String function : List.of("NSFItemSetText", "NSFItemSetTextSummary", "NSFItemDelete", "NSFItemInfo")) {
                assertEquals(0, Standin.callCount(function), function + " was not called");
            }
            assertEquals("Quarterly report", DominoAPIImpl.NSFItemGetText(note.handle, "Subject", (short) 200));
            DominoAPIImpl.NSFItemSetText(note.handle, "Subject", "z".repeat(65535));
            assertEquals(65535, DominoAPIImpl.NSFItemGetText(note.handle, "Subject", (short) -1).length() + 1,
                    "65535 bytes fit; the read buffer keeps one for the terminator");
        }
    }

    /**
     * A text with a NUL inside: GetText stops at it, ConvertToText turns it into a line feed
     * like a list separator.
     */
    @Test
    void anEmbeddedNul() {
        byte[] text = {'a', 'b', 0, 'c', 'd'};
        long memory = nativeCopy(text);
        try (Note note = Note.open(db, noteId)) {
            DominoAPIImpl.NSFItemAppend(note.handle, (short) 0, "Split", TYPE_TEXT, memory, text.length);
            assertEquals("ab", DominoAPIImpl.NSFItemGetText(note.handle, "Split", (short) 100));
            assertEquals("ab\ncd", DominoAPIImpl.NSFItemConvertToText(note.handle, "Split", (short) 100, (byte) ','));
        } finally {
            C.free(memory);
        }
    }

    /** A buffer shorter than the text holds length - 1 bytes and the terminator. */
    @Test
    void shortBuffersCutTheText() {
        try (Note note = Note.open(db, noteId)) {
            assertEquals("Quar", DominoAPIImpl.NSFItemGetText(note.handle, "Subject", (short) 5));
            assertEquals("alpha\nbe", DominoAPIImpl.NSFItemConvertToText(note.handle, "Tags", (short) 9, (byte) 0));
            assertEquals("", DominoAPIImpl.NSFItemGetText(note.handle, "Subject", (short) 1));
        }
    }

    /** Each value through its BLOCKID: OSLockObject of the pool, the type word, then the data. */
    @Test
    void valuesAreReadInDominoMemory() {
        try (Note note = Note.open(db, noteId); BLOCKID item = new BLOCKID(); BLOCKID value = new BLOCKID()) {
            BaseShortRef type = new BaseShortRef();
            BaseIntRef length = new BaseIntRef();

            DominoAPIImpl.NSFItemInfo(note.handle, "Total", item, type, value, length);
            assertEquals(TYPE_NUMBER, type.get());
            assertEquals(10, length.get());
            assertTrue(value.getPool() > 0 && (value.getPool() & 0x80000000L) != 0, value::toString);
            long pool = DominoAPIImpl.OSLockObject(value.getPool());
            try {
                assertEquals(TYPE_NUMBER, C.getWORD(pool, value.getBlock()));
                assertEquals(1234.5, C.getNUMBER(pool, value.getBlock() + 2));
            } finally {
                DominoAPIImpl.OSUnlockObject(value.getPool());
            }

            DominoAPIImpl.NSFItemInfo(note.handle, "Due", item, type, value, length);
            assertEquals(TYPE_TIME, type.get());
            pool = DominoAPIImpl.OSLockObject(value.getPool());
            try {
                TIMEDATE due = new TIMEDATE(C.ptrAdd(pool, value.getBlock() + 2));
                assertEquals(TIME, due.getInnards(0));
                assertEquals(DATE, due.getInnards(1) & 0xFFFFFF);
            } finally {
                DominoAPIImpl.OSUnlockObject(value.getPool());
            }

            DominoAPIImpl.NSFItemInfo(note.handle, "Raw", item, type, value, length);
            assertEquals(TYPE_RAW, type.get());
            byte[] bytes = valueBytes(value, length.get());
            assertEquals(TYPE_RAW, (short) ((bytes[0] & 0xFF) | (bytes[1] << 8)));
            byte[] data = new byte[RAW.length];
            System.arraycopy(bytes, 2, data, 0, data.length);
            assertArrayEquals(RAW, data);
        }
    }

    /** With a null name, NSFItemInfo finds the first item and NSFItemInfoNext walks the rest, then 546. */
    @Test
    void walkEveryItemWithInfoNextAndQueryEx() {
        List<String> names = new ArrayList<>();
        List<Integer> flags = new ArrayList<>();
        long nameBuffer = C.calloc(1, 256);
        try (Note note = Note.open(db, noteId); BLOCKID item = new BLOCKID(); BLOCKID value = new BLOCKID()) {
            BaseShortRef nameLength = new BaseShortRef();
            BaseShortRef itemFlags = new BaseShortRef();
            BaseShortRef type = new BaseShortRef();
            BaseIntRef length = new BaseIntRef();
            BaseByteRef seq = new BaseByteRef();
            BaseByteRef dup = new BaseByteRef();
            DominoAPIImpl.NSFItemInfo(note.handle, null, item, null, null, null);
            while (true) {
                DominoAPIImpl.NSFItemQueryEx(note.handle, item, nameBuffer, (short) 256, nameLength, itemFlags, type,
                        value, length, seq, dup);
                names.add(C.getLMBCSString(nameBuffer, 0, nameLength.get()));
                flags.add(itemFlags.get() & 0xFFFF);
                try (BLOCKID next = new BLOCKID()) {
                    DominoAPIImpl.NSFItemInfoNext(note.handle, item, null, next, null, null, null);
                    item.set(next);
                } catch (DominoException e) {
                    assertEquals(ITEM_NOT_FOUND, e.getCode());
                    assertEquals(0, e.getStackTrace().length, "an exhausted walk is routine");
                    break;
                }
            }
        } finally {
            C.free(nameBuffer);
        }
        assertEquals(List.of("Subject", "Status", "Tags", "Raw", "Total", "Due"), names);
        assertEquals(ITEM_SUMMARY, flags.get(1) & ITEM_SUMMARY, "Status was written as summary");
        assertEquals(0, flags.get(3) & ITEM_SUMMARY, "Raw was not");
    }

    /** A value copied by BLOCKID under a new name, then items deleted by BLOCKID and by name. */
    @Test
    void appendByBlockIdAndDelete() {
        try (Note note = Note.open(db, noteId); BLOCKID item = new BLOCKID(); BLOCKID value = new BLOCKID();
                BLOCKID copy = new BLOCKID()) {
            long h = note.handle;
            BaseIntRef length = new BaseIntRef();
            DominoAPIImpl.NSFItemInfo(h, "Tags", item, null, value, length);
            DominoAPIImpl.NSFItemAppendByBLOCKID(h, (short) 0, "Labels", value, length.get(), copy);
            assertFalse(copy.isNull());
            assertEquals("alpha;beta;gamma", DominoAPIImpl.NSFItemConvertToText(h, "Labels", (short) 100, (byte) ';'));

            DominoAPIImpl.NSFItemDeleteByBLOCKID(h, copy);
            assertFalse(DominoAPIImpl.NSFItemIsPresent(h, "Labels"));
            DominoAPIImpl.NSFItemDelete(h, "Subject");
            assertFalse(DominoAPIImpl.NSFItemIsPresent(h, "Subject"));
            assertTrue(DominoAPIImpl.NSFItemIsPresent(h, "Status"));

            DominoException e = assertThrows(DominoException.class, () -> DominoAPIImpl.NSFItemDelete(h, "Subject"));
            assertEquals(ITEM_NOT_FOUND, e.getCode());
        }
    }

    /** Set replaces every item of the name; the saved note keeps the new value. */
    @Test
    void updateReplacesAValue() {
        try (Note note = Note.open(db, noteId)) {
            DominoAPIImpl.NSFItemSetText(note.handle, "Subject", "Final report");
            DominoAPIImpl.NSFItemSetNumber(note.handle, "Total", -0.25);
            note.update();
        }
        try (Note note = Note.open(db, noteId)) {
            assertEquals("Final report", DominoAPIImpl.NSFItemGetText(note.handle, "Subject", (short) 100));
            assertEquals("-0.25", DominoAPIImpl.NSFItemGetText(note.handle, "Total", (short) 100));
        }
    }

    /** A null or empty text is stored as the empty text. */
    @Test
    void emptyTextValues() {
        try (Note note = Note.open(db, noteId)) {
            DominoAPIImpl.NSFItemSetText(note.handle, "Subject", null);
            DominoAPIImpl.NSFItemSetTextSummary(note.handle, "Status", "", false);
            assertTrue(DominoAPIImpl.NSFItemIsPresent(note.handle, "Subject"));
            assertEquals("", DominoAPIImpl.NSFItemGetText(note.handle, "Subject", (short) 100));
            assertEquals("", DominoAPIImpl.NSFItemGetText(note.handle, "Status", (short) 100));
        }
    }

    /** Non-ASCII names and texts cross in LMBCS both ways. */
    @Test
    void nonAsciiNamesAndTexts() {
        try (Note note = Note.open(db, noteId)) {
            DominoAPIImpl.NSFItemSetText(note.handle, "Größe€", "Ünïcödé ✓ text");
            assertTrue(DominoAPIImpl.NSFItemIsPresent(note.handle, "Größe€"));
            assertEquals("Ünïcödé ✓ text", DominoAPIImpl.NSFItemGetText(note.handle, "Größe€", (short) 100));
        }
    }

    /** The part is a new memory handle (bit 31 set, zero-extended) holding the value without its type. */
    @Test
    void mimePartOfAnItem() {
        try (Note note = Note.open(db, noteId); BLOCKID item = new BLOCKID()) {
            DominoAPIImpl.NSFItemInfo(note.handle, "Raw", item, null, null, null);
            Standin.record(true);
            long part = DominoAPIImpl.NSFMimePartGetPart(item);
            assertTrue(part > 0 && part <= 0xFFFFFFFFL && (part & 0x80000000L) != 0, Long.toHexString(part));
            try {
                long memory = DominoAPIImpl.OSLockObject(part);
                byte[] data = new byte[RAW.length];
                C.readByteArray(data, 0, memory, 0, data.length);
                assertArrayEquals(RAW, data);
                DominoAPIImpl.OSUnlockObject(part);
            } finally {
                DominoAPIImpl.OSMemFree(part);
            }
            assertEquals(String.format("0x%08X", part), Standin.lastArgs("OSMemFree").get("handle"));
        }
    }
}
