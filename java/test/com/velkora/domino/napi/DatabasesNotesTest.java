package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.valueBytes;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.NotesFixtures.Note;
import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.BaseLongRef;
import com.velkora.domino.napi.c.BaseShortRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BLOCKID;
import com.velkora.domino.napi.struct.OID;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.domino.napi.struct.UNIVERSALNOTEID;
import com.velkora.standin.Standin;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Random;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.api.io.TempDir;

/** The database natives that read about notes, over notes saved through the notes natives. */
@ExtendWith(StandinRuntime.class)
class DatabasesNotesTest {
    private static final short NOTE_CLASS_DOCUMENT = 0x0001;
    private static final short NOTE_CLASS_FORM = 0x0004;
    private static final short NOTE_FIELD_CLASS = 3;
    private static final short NOTE_FIELD_PARENT = 10;
    private static final short SPECIAL_ID_NOTE = (short) 0x8000;
    private static final int NOTE_DELETED = 549;
    private static final short MULTNOTE_NOTEID = 0x0001;
    private static final short MULTNOTE_MODIFIED = 0x0004;
    private static final short MULTNOTE_CLASS = 0x0008;

    @TempDir
    Path dir;

    private TestDatabase db;

    @BeforeEach
    void createTheDatabase() {
        db = new TestDatabase();
    }

    @AfterEach
    void deleteTheDatabase() {
        db.close();
    }

    private int save(String subject) {
        try (Note note = Note.create(db)) {
            DominoAPIImpl.NSFItemSetText(note.handle, "Subject", subject);
            return note.update();
        }
    }

    private long dataModified() {
        try (TIMEDATE data = new TIMEDATE()) {
            DominoAPIImpl.NSFDbModifiedTime(db.handle, data, null);
            return data.toLong();
        }
    }

    private static void setHeaderWord(long hNote, short field, int value) {
        long memory = C.calloc(1, 4);
        try {
            C.setDWORD(memory, 0, value);
            DominoAPIImpl.NSFNoteSetInfo(hNote, field, memory);
        } finally {
            C.free(memory);
        }
    }

    /** A Domino memory handle holding {@code bytes}; the caller frees it with OSMemFree. */
    private static long memoryHandle(byte[] bytes) {
        long handle = DominoAPIImpl.OSMemAlloc((short) 0, bytes.length);
        C.writeByteArray(DominoAPIImpl.OSLockObject(handle), 0, bytes, 0, bytes.length);
        DominoAPIImpl.OSUnlockObject(handle);
        return handle;
    }

    private static ByteBuffer memoryBytes(long handle, int size) {
        byte[] out = new byte[size];
        C.readByteArray(out, 0, DominoAPIImpl.OSLockObject(handle), 0, size);
        DominoAPIImpl.OSUnlockObject(handle);
        return ByteBuffer.wrap(out).order(ByteOrder.nativeOrder());
    }

    /**
     * The three lookups agree on a saved note; a deleted one is an answer (false, nothing
     * raised, the out-values still written); an unknown one is an error.
     */
    @Test
    void noteInformationByIdAndByUnid() {
        long before = dataModified();
        int parent = save("Parent");
        int id;
        try (Note note = Note.create(db)) {
            DominoAPIImpl.NSFItemSetText(note.handle, "Subject", "Reply");
            setHeaderWord(note.handle, NOTE_FIELD_PARENT, parent);
            id = note.update();
        }
        assertTrue(Long.compareUnsigned(dataModified(), before) > 0, "saving a note changes the data");

        try (OID oid = new OID(); TIMEDATE modified = new TIMEDATE(); OID extOid = new OID();
                TIMEDATE extModified = new TIMEDATE(); TIMEDATE added = new TIMEDATE();
                OID unidOid = new OID(); TIMEDATE unidModified = new TIMEDATE()) {
            BaseIntRef noteClass = new BaseIntRef(-7);
            assertTrue(DominoAPIImpl.NSFDbGetNoteInfo(db.handle, id, oid, modified, noteClass));
            assertEquals(NOTE_CLASS_DOCUMENT, noteClass.get());
            assertNotEquals(0, modified.toLong());
            assertNotEquals(0, oid.getUNID().getNote().toLong());

            BaseIntRef extClass = new BaseIntRef(-7);
            BaseIntRef responses = new BaseIntRef(-7);
            BaseIntRef parentId = new BaseIntRef(-7);
            assertTrue(DominoAPIImpl.NSFDbGetNoteInfoExt(db.handle, id, extOid, extModified, extClass, added,
                    responses, parentId));
            assertEquals(modified.toLong(), extModified.toLong());
            assertEquals(NOTE_CLASS_DOCUMENT, extClass.get());
            assertEquals(parent, parentId.get());
            assertEquals(0, responses.get());
            assertNotEquals(0, added.toLong());
            BaseIntRef parentResponses = new BaseIntRef(-7);
            assertTrue(DominoAPIImpl.NSFDbGetNoteInfoExt(db.handle, parent, null, null, null, null,
                    parentResponses, null));
            assertEquals(1, parentResponses.get());

            BaseIntRef foundId = new BaseIntRef(-7);
            BaseIntRef unidClass = new BaseIntRef(-7);
            assertTrue(DominoAPIImpl.NSFDbGetNoteInfoByUNID(db.handle, oid.getUNID(), foundId, unidOid,
                    unidModified, unidClass));
            assertEquals(id, foundId.get());
            assertEquals(modified.toLong(), unidModified.toLong());
            assertEquals(oid.getSequence(), unidOid.getSequence());
            assertTrue(DominoAPIImpl.NSFDbGetNoteInfoByUNID(db.handle, oid.getUNID(), null, null, null, null),
                    "every out-value is optional");

            assertTrue(DominoAPIImpl.NSFNoteDeleteExtended(db.handle, id, 0));
            BaseIntRef deletedClass = new BaseIntRef(-7);
            assertFalse(DominoAPIImpl.NSFDbGetNoteInfo(db.handle, id, null, null, deletedClass));
            assertEquals(NOTE_CLASS_DOCUMENT, deletedClass.get(), "what Domino wrote reaches Java");
            assertFalse(DominoAPIImpl.NSFDbGetNoteInfoExt(db.handle, id, null, null, null, null, null, null));
            BaseIntRef deletedId = new BaseIntRef(-7);
            assertFalse(DominoAPIImpl.NSFDbGetNoteInfoByUNID(db.handle, oid.getUNID(), deletedId, null, null, null));
            assertEquals(id, deletedId.get());

            BaseIntRef missingClass = new BaseIntRef(-7);
            DominoException e = assertThrows(DominoException.class,
                    () -> DominoAPIImpl.NSFDbGetNoteInfo(db.handle, id + 400, null, null, missingClass));
            assertNotEquals(NOTE_DELETED, e.getStatus());
            assertEquals(0, missingClass.get());
            try (UNIVERSALNOTEID unknown = new UNIVERSALNOTEID()) {
                assertThrows(DominoException.class,
                        () -> DominoAPIImpl.NSFDbGetNoteInfoByUNID(db.handle, unknown, null, null, null, null));
            }
        }
    }

    /** One entry per input, in order: live, deleted and unknown notes, by ID and by UNID. */
    @Test
    void multipleNoteInfo() {
        int first = save("one");
        int second = save("two");
        assertTrue(DominoAPIImpl.NSFNoteDeleteExtended(db.handle, second, 0));
        int unknown = second + 400;

        ByteBuffer ids = ByteBuffer.allocate(12).order(ByteOrder.nativeOrder());
        ids.putInt(first).putInt(second).putInt(unknown);
        long in = memoryHandle(ids.array());
        BaseIntRef size = new BaseIntRef(-7);
        BaseLongRef out = new BaseLongRef(-7);
        try {
            DominoAPIImpl.NSFDbGetMultNoteInfo(db.handle, (short) 3, (short) (MULTNOTE_NOTEID | MULTNOTE_CLASS), in,
                    size, out);
            assertEquals(3 * 12, size.get());
            assertTrue(out.get() >= 0x8000_0000L && out.get() <= 0xFFFF_FFFFL, Long.toHexString(out.get()));
            ByteBuffer entries = memoryBytes(out.get(), size.get());
            assertEquals(0, entries.getShort(0));
            assertEquals(first, entries.getInt(4));
            assertEquals(NOTE_CLASS_DOCUMENT, entries.getShort(8));
            assertEquals(NOTE_DELETED, entries.getShort(12));
            assertNotEquals(0, entries.getShort(24), "unknown");
        } finally {
            DominoAPIImpl.OSMemFree(in);
            DominoAPIImpl.OSMemFree(out.get());
        }

        try (OID oid = new OID()) {
            DominoAPIImpl.NSFDbGetNoteInfo(db.handle, first, oid, null, null);
            byte[] unid = new byte[16];
            C.readByteArray(unid, 0, oid.getUNID().getData(), 0, 16);
            long byUnid = memoryHandle(unid);
            try {
                DominoAPIImpl.NSFDbGetMultNoteInfoByUNID(db.handle, (short) 1,
                        (short) (MULTNOTE_NOTEID | MULTNOTE_MODIFIED), byUnid, size, out);
                assertEquals(16, size.get());
                ByteBuffer entry = memoryBytes(out.get(), size.get());
                assertEquals(0, entry.getShort(0));
                assertEquals(first, entry.getInt(4));
            } finally {
                DominoAPIImpl.OSMemFree(byUnid);
                DominoAPIImpl.OSMemFree(out.get());
            }
        }

        out.set(-7);
        size.set(-7);
        assertThrows(DominoException.class,
                () -> DominoAPIImpl.NSFDbGetMultNoteInfo(db.handle, (short) 1, (short) 0, 0, size, out));
        assertEquals(0, out.get(), "written back with the exception pending");
        assertEquals(0, size.get());
    }

    @Test
    void specialNoteIdNamesTheFirstNoteOfAClass() {
        assertThrows(DominoException.class,
                () -> DominoAPIImpl.NSFDbGetSpecialNoteID(db.handle, (short) (SPECIAL_ID_NOTE | 2)), "no form yet");
        int form;
        try (Note note = Note.create(db)) {
            setHeaderWord(note.handle, NOTE_FIELD_CLASS, NOTE_CLASS_FORM);
            form = note.update();
        }
        assertEquals(form, DominoAPIImpl.NSFDbGetSpecialNoteID(db.handle, (short) (SPECIAL_ID_NOTE | 2)));
    }

    /** A rollback undoes the notes saved and deleted since the begin; a commit keeps them. */
    @Test
    void transactionRollbackUndoesNoteChanges() {
        int kept = save("kept");
        long dataBefore = dataModified();

        assertTrue(DominoAPIImpl.NSFTransactionBegin(db.handle, 0));
        int added = save("added");
        assertTrue(DominoAPIImpl.NSFNoteDeleteExtended(db.handle, kept, 0));
        assertTrue(DominoAPIImpl.NSFDbGetNoteInfo(db.handle, added, null, null, null));
        assertFalse(DominoAPIImpl.NSFDbGetNoteInfo(db.handle, kept, null, null, null));
        assertTrue(DominoAPIImpl.NSFTransactionRollback(db.handle));

        assertThrows(DominoException.class, () -> DominoAPIImpl.NSFDbGetNoteInfo(db.handle, added, null, null, null));
        assertTrue(DominoAPIImpl.NSFDbGetNoteInfo(db.handle, kept, null, null, null));
        assertEquals(dataBefore, dataModified());

        assertTrue(DominoAPIImpl.NSFTransactionBegin(db.handle, 0));
        int committed = save("committed");
        assertTrue(DominoAPIImpl.NSFTransactionCommit(db.handle, 0));
        assertTrue(DominoAPIImpl.NSFDbGetNoteInfo(db.handle, committed, null, null, null));
    }

    /** An attachment's file data is a database object: its size, and any range of it. */
    @Test
    void attachmentObjectSizeAndRead() throws IOException {
        byte[] data = new byte[3000];
        new Random(42).nextBytes(data);
        Path file = Files.write(dir.resolve("data.bin"), data);
        int objectId;
        try (Note note = Note.create(db); BLOCKID value = new BLOCKID()) {
            DominoAPIImpl.NSFNoteAttachFile(note.handle, null, file.toString(), "data.bin", (short) 0);
            note.update();
            BaseIntRef length = new BaseIntRef();
            DominoAPIImpl.NSFItemInfo(note.handle, "$FILE", null, null, value, length);
            // The value: its type word, then the object's ID.
            objectId = ByteBuffer.wrap(valueBytes(value, 6)).order(ByteOrder.nativeOrder()).getInt(2);
        }

        BaseIntRef size = new BaseIntRef(-7);
        BaseShortRef objectClass = new BaseShortRef((short) -7);
        BaseShortRef privileges = new BaseShortRef((short) -7);
        DominoAPIImpl.NSFDbGetObjectSize(db.handle, objectId, (short) 0, size, objectClass, privileges);
        assertEquals(data.length, size.get());
        assertEquals(NOTE_CLASS_DOCUMENT, objectClass.get());
        assertEquals(0, privileges.get());
        DominoAPIImpl.NSFDbGetObjectSize(db.handle, objectId, (short) 0, null, null, null);

        long buffer = DominoAPIImpl.NSFDbReadObject(db.handle, objectId, 1000, 1500);
        assertTrue(buffer >= 0x8000_0000L && buffer <= 0xFFFF_FFFFL, Long.toHexString(buffer));
        try {
            byte[] part = new byte[1500];
            C.readByteArray(part, 0, DominoAPIImpl.OSLockObject(buffer), 0, part.length);
            DominoAPIImpl.OSUnlockObject(buffer);
            byte[] expected = new byte[1500];
            System.arraycopy(data, 1000, expected, 0, expected.length);
            assertArrayEquals(expected, part);
        } finally {
            DominoAPIImpl.OSMemFree(buffer);
        }
        assertThrows(DominoException.class, () -> DominoAPIImpl.NSFDbReadObject(db.handle, objectId, 2000, 1001),
                "beyond the end");
    }

    /** With nothing newer than the last change, the modified-note table is 0 and nothing raises. */
    @Test
    void noModifiedNotesSinceTheLastChange() {
        save("one");
        try (TIMEDATE since = new TIMEDATE(); TIMEDATE until = new TIMEDATE()) {
            DominoAPIImpl.NSFDbModifiedTime(db.handle, since, null);
            assertEquals(0, DominoAPIImpl.NSFDbGetModifiedNoteTable(db.handle, (short) 0x7FFF, since, until));
            assertTrue(Long.compareUnsigned(until.toLong(), since.toLong()) > 0);
            assertEquals(0, DominoAPIImpl.NSFDbGetModifiedNoteTable(db.handle, (short) 0x7FFF, until, until));
        }
    }

    /**
     * A change feed: the modified-note table lists what changed since a point in time, a
     * deleted note with the deletion marker on its ID, and leaves out older changes.
     */
    @Test
    void modifiedNoteTableListsChangesAndDeletions() {
        int kept = save("kept");
        int deleted = save("deleted");
        try (TIMEDATE since = new TIMEDATE(); TIMEDATE until = new TIMEDATE()) {
            DominoAPIImpl.NSFDbModifiedTime(db.handle, since, null);
            int added = save("added");
            assertTrue(DominoAPIImpl.NSFNoteDeleteExtended(db.handle, deleted, 0));

            long table = DominoAPIImpl.NSFDbGetModifiedNoteTable(db.handle, (short) 0x7FFF, since, until);
            assertTrue(table >= 0x8000_0000L && table <= 0xFFFF_FFFFL, Long.toHexString(table));
            try {
                int[] ids = Standin.idTable(table);
                Arrays.sort(ids);
                int[] expected = {deleted | 0x8000_0000, added};
                Arrays.sort(expected);
                assertArrayEquals(expected, ids, "changed since: " + Arrays.toString(ids)
                        + ", kept was " + kept);
            } finally {
                assertTrue(Standin.destroyIdTable(table));
            }

            // nothing newer than `until`: no table, no exception
            assertEquals(0, DominoAPIImpl.NSFDbGetModifiedNoteTable(db.handle, (short) 0x7FFF, until, until));
        }
    }
}
