package com.velkora.domino.napi;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.COLLECTIONPOSITION;
import com.velkora.standin.Standin;
import java.io.ByteArrayOutputStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/** Shared pieces of the folder and collection tests: design notes, documents, ID tables, keys and entry buffers. */
final class ViewFixtures {
    private ViewFixtures() {
    }

    static final short NOTE_CLASS_VIEW = 0x0008;
    static final short TYPE_TEXT = 0x0500;
    static final short TYPE_NUMBER = 0x0300;
    static final short TYPE_TIME = 0x0400;
    static final short TYPE_TEXT_LIST = 0x0501;
    static final short ITEM_SUMMARY = 0x0004;
    static final short ITEM_READERS = 0x0400;

    static final int FOLDER_EXISTS = 0x3ED0;
    static final int FOLDER_INTO_ITSELF = 0x3ED1;
    static final int FOLDER_NOTE_MISSING = 0x3ED2;
    static final int NOT_A_FOLDER = 0x3ED3;
    static final int FOLDER_SPLIT_DB = 0x3ED4;
    static final int NOT_SUPPORTED = 0x3ED6;
    static final int KEY_NOT_FOUND = 0x3ED7;
    static final int KEY_INVALID = 0x3ED8;
    static final int NOTE_NOT_FOUND = 0x3E22;
    static final int INVALID_ARGUMENT = 0x3E07;
    static final int INVALID_HANDLE = 0x3E04;

    static final short NAVIGATE_CURRENT = 0;
    static final short NAVIGATE_NEXT = 1;
    static final short NAVIGATE_PREV = 9;
    static final short NAVIGATE_PARENT = 3;

    static final int READ_MASK_NOTEID = 0x1;
    static final int READ_MASK_NOTEUNID = 0x2;
    static final int READ_MASK_NOTECLASS = 0x4;
    static final int READ_MASK_COLLECTIONSTATS = 0x400;
    static final int READ_MASK_SUMMARYVALUES = 0x2000;
    static final int READ_MASK_INDEXPOSITION = 0x4000;
    static final int SIGNAL_MORE_TO_DO = 0x0020;

    static final short FIND_PARTIAL = 0x1;
    static final short FIND_CASE_INSENSITIVE = 0x2;
    static final short FIND_LAST_EQUAL = 0x80;
    static final int FIND_AND_READ_MATCHES = 0x2000;

    /** A saved document with text (String) and number (Double) items; answers its note ID. */
    static int document(TestDatabase db, Object... namesAndValues) {
        try (NotesFixtures.Note note = NotesFixtures.Note.create(db)) {
            for (int i = 0; i < namesAndValues.length; i += 2) {
                String name = (String) namesAndValues[i];
                Object value = namesAndValues[i + 1];
                if (value instanceof Double) {
                    DominoAPIImpl.NSFItemSetNumber(note.handle, name, (Double) value);
                } else {
                    DominoAPIImpl.NSFItemSetText(note.handle, name, (String) value);
                }
            }
            return note.update();
        }
    }

    /** A saved document whose readers item names only {@code reader}. */
    static int readersDocument(TestDatabase db, String name, String reader) {
        try (NotesFixtures.Note note = NotesFixtures.Note.create(db)) {
            DominoAPIImpl.NSFItemSetText(note.handle, "Name", name);
            appendText(note.handle, (short) (ITEM_SUMMARY | ITEM_READERS), "Readers", reader);
            return note.update();
        }
    }

    /**
     * A saved view: its title ("name|alias"), selection formula (null: every document) and
     * sort columns ("Item", "-Item" for descending).
     */
    static int view(TestDatabase db, String title, String formula, String... columns) {
        try (NotesFixtures.Note note = NotesFixtures.Note.create(db)) {
            long word = C.calloc(1, 2);
            try {
                C.setWORD(word, 0, NOTE_CLASS_VIEW);
                DominoAPIImpl.NSFNoteSetInfo(note.handle, NotesFixtures.NOTE_FIELD_CLASS, word);
            } finally {
                C.free(word);
            }
            DominoAPIImpl.NSFItemSetText(note.handle, "$TITLE", title);
            if (formula != null) {
                DominoAPIImpl.NSFItemSetText(note.handle, "$FORMULA", formula);
            }
            if (columns.length > 0) {
                byte[] list = NotesFixtures.textList(columns);
                long value = NotesFixtures.nativeCopy(list);
                try {
                    DominoAPIImpl.NSFItemAppend(note.handle, ITEM_SUMMARY, "$VelkoraColumns", TYPE_TEXT_LIST, value,
                            list.length);
                } finally {
                    C.free(value);
                }
            }
            return note.update();
        }
    }

    private static void appendText(long hNote, short flags, String item, String text) {
        byte[] bytes = text.getBytes(StandardCharsets.US_ASCII);
        long value = NotesFixtures.nativeCopy(bytes);
        try {
            DominoAPIImpl.NSFItemAppend(hNote, flags, item, TYPE_TEXT, value, bytes.length);
        } finally {
            C.free(value);
        }
    }

    /** A new ID table of the caller's holding {@code ids}. */
    static long table(int... ids) {
        long table = DominoAPIImpl.IDCreateTable(0);
        for (int id : ids) {
            DominoAPIImpl.IDInsert(table, id);
        }
        return table;
    }

    /** The IDs of a table, destroying it. */
    static int[] drain(long table) {
        try {
            return Standin.idTable(table);
        } finally {
            DominoAPIImpl.IDDestroyTable(table);
        }
    }

    /** A key buffer: ITEM_TABLE, one ITEM per key, then each key's (empty) name and value. */
    static byte[] key(Object... keys) {
        List<byte[]> values = new ArrayList<>();
        for (Object k : keys) {
            if (k instanceof Double) {
                values.add(le(10).putShort(TYPE_NUMBER).putDouble((Double) k).array());
            } else {
                byte[] text = ((String) k).getBytes(StandardCharsets.US_ASCII);
                values.add(le(2 + text.length).putShort(TYPE_TEXT).put(text).array());
            }
        }
        int length = 4 + 4 * keys.length + values.stream().mapToInt(v -> v.length).sum();
        ByteBuffer out = le(length).putShort((short) length).putShort((short) keys.length);
        for (byte[] v : values) {
            out.putShort((short) 0).putShort((short) v.length);
        }
        values.forEach(out::put);
        return out.array();
    }

    static ByteBuffer le(int size) {
        return ByteBuffer.allocate(size).order(ByteOrder.LITTLE_ENDIAN);
    }

    /** A position at level 0 with the given index (0: before the first entry). */
    static COLLECTIONPOSITION position(int index) {
        COLLECTIONPOSITION p = new COLLECTIONPOSITION();
        p.setTumbler(0, index);
        return p;
    }

    /** The bytes of a memory block that Java owns, read while locked, then freed. */
    static byte[] take(long handle, int length) {
        long address = DominoAPIImpl.OSLockObject(handle);
        try {
            byte[] out = new byte[length];
            C.readByteArray(out, 0, address, 0, length);
            return out;
        } finally {
            DominoAPIImpl.OSUnlockObject(handle);
            DominoAPIImpl.OSMemFree(handle);
        }
    }

    /** One entry of a buffer read with NOTEID | INDEXPOSITION | SUMMARYVALUES. */
    static final class Entry {
        final int noteId;
        final int index;
        final List<Object> values = new ArrayList<>();

        Entry(int noteId, int index) {
            this.noteId = noteId;
            this.index = index;
        }
    }

    static final int ENTRY_MASK = READ_MASK_NOTEID | READ_MASK_INDEXPOSITION | READ_MASK_SUMMARYVALUES;

    /** Parses {@code count} entries of the ENTRY_MASK layout. */
    static List<Entry> entries(byte[] buffer, int count) {
        ByteBuffer in = ByteBuffer.wrap(buffer).order(ByteOrder.LITTLE_ENDIAN);
        List<Entry> out = new ArrayList<>();
        for (int i = 0; i < count; i++) {
            int noteId = in.getInt();
            int level = in.getShort() & 0xFFFF;
            in.get();
            in.get();
            int index = in.getInt();
            for (int l = 0; l < level; l++) {
                in.getInt();
            }
            Entry e = new Entry(noteId, index);
            int start = in.position();
            int tableLength = in.getShort() & 0xFFFF;
            int items = in.getShort() & 0xFFFF;
            int[] lengths = new int[items];
            for (int v = 0; v < items; v++) {
                lengths[v] = in.getShort() & 0xFFFF;
            }
            for (int v = 0; v < items; v++) {
                short type = in.getShort();
                byte[] data = new byte[lengths[v] - 2];
                in.get(data);
                e.values.add(type == TYPE_NUMBER ? (Object) ByteBuffer.wrap(data).order(ByteOrder.LITTLE_ENDIAN)
                        .getDouble() : new String(data, StandardCharsets.ISO_8859_1));
            }
            if (in.position() - start != tableLength) {
                throw new AssertionError("summary table length " + tableLength + ", read " + (in.position() - start));
            }
            out.add(e);
        }
        if (in.hasRemaining()) {
            throw new AssertionError(in.remaining() + " bytes after " + count + " entries");
        }
        return out;
    }
}
