package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.ITEM_NOT_FOUND;
import static com.velkora.domino.napi.NotesFixtures.NOTE_FIELD_CLASS;
import static com.velkora.domino.napi.NotesFixtures.NOTE_FIELD_DB;
import static com.velkora.domino.napi.NotesFixtures.NOTE_FIELD_MODIFIED;
import static com.velkora.domino.napi.NotesFixtures.NOTE_FIELD_OID;
import static com.velkora.domino.napi.NotesFixtures.NOTE_FIELD_PARENT;
import static com.velkora.domino.napi.NotesFixtures.TYPE_OBJECT;
import static com.velkora.domino.napi.NotesFixtures.headerField;
import static com.velkora.domino.napi.NotesFixtures.nativeCopy;
import static com.velkora.domino.napi.NotesFixtures.noteId;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.NotesFixtures.Note;
import com.velkora.domino.napi.c.BaseShortRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.proc.NOTEEXTRACTCALLBACK;
import com.velkora.domino.napi.struct.BLOCKID;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.standin.Standin;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.api.io.TempDir;

/**
 * A document's life with real data: created, saved, reopened by note ID, its header read
 * and set, a file attached and extracted, signed and verified, deleted.
 */
@ExtendWith(StandinRuntime.class)
class NotesFlowTest {
    private static final int NOTE_DELETED = 549;
    private static final short NOTE_CLASS_DOCUMENT = 0x0001;
    private static final short NOTE_CLASS_FORM = 0x0004;
    private static final int OID_SEQUENCE = 16;
    private static final int SIGNATURE_INVALID = 0x3E27;
    private static final short TYPE_MIME_PART = 0x0019;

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

    private static int dword(byte[] bytes, int offset) {
        return ByteBuffer.wrap(bytes).order(ByteOrder.nativeOrder()).getInt(offset);
    }

    /**
     * Handles come back zero-extended with bit 31 set, and go back to Domino exactly; a
     * new note gets its ID at its first update, and a reopened copy sees what was saved.
     */
    @Test
    void createSaveReopenDelete() {
        Standin.record(true);
        int id;
        try (Note note = Note.create(db)) {
            assertTrue(note.handle > 0 && note.handle <= 0xFFFFFFFFL && (note.handle & 0x80000000L) != 0,
                    Long.toHexString(note.handle));
            assertEquals(0, noteId(note.handle), "no ID before the first update");
            DominoAPIImpl.NSFItemSetText(note.handle, "Subject", "First");
            assertEquals(String.format("0x%08X", note.handle), Standin.lastArgs("NSFItemSetText").get("hNote"));
            assertTrue(DominoAPIImpl.NSFNoteUpdate(note.handle, (short) 0));
            id = noteId(note.handle);
            assertNotEquals(0, id);
        }
        try (Note note = Note.open(db, id)) {
            assertEquals("First", DominoAPIImpl.NSFItemGetText(note.handle, "Subject", (short) 50));
            DominoAPIImpl.NSFItemSetText(note.handle, "Subject", "Second");
            assertTrue(DominoAPIImpl.NSFNoteUpdateExtended(note.handle, 0));
        }
        long hNote = DominoAPIImpl.NSFNoteOpenExt(db.handle, id, 0);
        try {
            assertEquals("Second", DominoAPIImpl.NSFItemGetText(hNote, "Subject", (short) 50));
        } finally {
            assertTrue(DominoAPIImpl.NSFNoteClose(hNote));
        }

        assertTrue(DominoAPIImpl.NSFNoteDeleteExtended(db.handle, id, 0));
        DominoException e = assertThrows(DominoException.class, () -> DominoAPIImpl.NSFNoteOpen(db.handle, id, (short) 0));
        assertEquals(NOTE_DELETED, e.getStatus());
        assertEquals(NOTE_DELETED, assertThrows(DominoException.class,
                () -> DominoAPIImpl.NSFNoteDeleteExtended(db.handle, id, 0)).getStatus());
    }

    /** Header fields read and written through C.malloc'd memory, and what an update does to them. */
    @Test
    void headerFields() {
        try (Note parent = Note.create(db); Note note = Note.create(db)) {
            int parentId = parent.update();
            long hNote = note.handle;

            assertEquals(db.handle & 0xFFFFFFFFL, dword(headerField(hNote, NOTE_FIELD_DB, 4), 0) & 0xFFFFFFFFL);
            assertEquals(NOTE_CLASS_DOCUMENT, (short) dword(headerField(hNote, NOTE_FIELD_CLASS, 4), 0));

            long memory = C.calloc(1, 8);
            try {
                C.setWORD(memory, 0, NOTE_CLASS_FORM);
                DominoAPIImpl.NSFNoteSetInfo(hNote, NOTE_FIELD_CLASS, memory);
                C.setDWORD(memory, 0, parentId);
                DominoAPIImpl.NSFNoteSetInfo(hNote, NOTE_FIELD_PARENT, memory);
            } finally {
                C.free(memory);
            }
            assertEquals(NOTE_CLASS_FORM, (short) dword(headerField(hNote, NOTE_FIELD_CLASS, 4), 0));
            assertEquals(parentId, dword(headerField(hNote, NOTE_FIELD_PARENT, 4), 0));

            note.update();
            byte[] oid = headerField(hNote, NOTE_FIELD_OID, 28);
            long modified = ByteBuffer.wrap(headerField(hNote, NOTE_FIELD_MODIFIED, 8)).order(ByteOrder.nativeOrder()).getLong();
            DominoAPIImpl.NSFItemSetText(hNote, "Subject", "changed");
            note.update();
            assertEquals(dword(oid, OID_SEQUENCE) + 1, dword(headerField(hNote, NOTE_FIELD_OID, 28), OID_SEQUENCE));
            assertNotEquals(modified,
                    ByteBuffer.wrap(headerField(hNote, NOTE_FIELD_MODIFIED, 8)).order(ByteOrder.nativeOrder()).getLong());
        }
    }

    /**
     * A real file attached, found as the note's first object, extracted to a file and through
     * the callback in chunks (the same bytes both ways), then detached.
     */
    @Test
    void attachExtractAndDetach() throws IOException {
        byte[] content = new byte[40_000];  // more than two chunks of the extraction
        new Random(42).nextBytes(content);
        Path source = Files.write(dir.resolve("report.bin"), content);
        Path extracted = dir.resolve("extracted.bin");

        try (Note note = Note.create(db); BLOCKID attachment = new BLOCKID()) {
            long h = note.handle;
            assertFalse(DominoAPIImpl.NSFNoteHasObjects(h, null));
            DominoAPIImpl.NSFNoteAttachFile(h, null, source.toString(), "C:\\reports\\q4.bin", (short) 0);
            int id = note.update();
            assertTrue(DominoAPIImpl.NSFNoteHasObjects(h, attachment));
            assertFalse(attachment.isNull());

            BaseShortRef type = new BaseShortRef();
            DominoAPIImpl.NSFItemInfo(h, "$FILE", null, type, null, null);
            assertEquals(TYPE_OBJECT, type.get());

            DominoAPIImpl.NSFNoteCipherExtractFile(h, attachment, 0, 0, extracted.toString());
            assertArrayEquals(content, Files.readAllBytes(extracted));

            List<Integer> chunks = new ArrayList<>();
            ByteArrayOutputStream collected = new ByteArrayOutputStream();
            DominoAPIImpl.NSFNoteCipherExtractWithCallback(h, attachment, 0, 0, new NOTEEXTRACTCALLBACK() {
                @Override
                public short callback(long data, int length) {
                    byte[] chunk = new byte[length];
                    C.readByteArray(chunk, 0, data, 0, length);
                    collected.writeBytes(chunk);
                    chunks.add(length);
                    return 0;
                }
            }, 0, 0);
            assertArrayEquals(content, collected.toByteArray());
            assertEquals(List.of(16384, 16384, 40_000 - 32768), chunks);

            DominoAPIImpl.NSFNoteDetachFile(h, attachment);
            assertFalse(DominoAPIImpl.NSFNoteHasObjects(h, null));
            DominoException e = assertThrows(DominoException.class,
                    () -> DominoAPIImpl.NSFItemInfo(h, "$FILE", null, null, null, null));
            assertEquals(ITEM_NOT_FOUND, e.getCode());
            note.update();
            try (Note reopened = Note.open(db, id)) {
                assertFalse(DominoAPIImpl.NSFNoteHasObjects(reopened.handle, null));
            }
        }
    }

    /** The stand-in encrypts nothing: decryption succeeds and leaves the time alone. */
    @Test
    void decryptSucceedsOnAPlainNote() {
        try (Note note = Note.create(db); TIMEDATE time = new TIMEDATE(7, 9)) {
            assertTrue(DominoAPIImpl.NSFNoteCipherDecrypt(note.handle, 0, 0, time.getData()));
            assertEquals(7, time.getInnards(0));
        }
    }

    /** A MIME part item makes the note a MIME note. */
    @Test
    void hasMime() {
        try (Note note = Note.create(db)) {
            assertFalse(DominoAPIImpl.NSFNoteHasMIME(note.handle));
            long part = nativeCopy(new byte[] {'x'});
            try {
                DominoAPIImpl.NSFItemAppend(note.handle, (short) 0, "Body", TYPE_MIME_PART, part, 1);
            } finally {
                C.free(part);
            }
            assertTrue(DominoAPIImpl.NSFNoteHasMIME(note.handle));
        }
    }

    /** Signed, verified into Java's buffers; a change after signing fails the verification. */
    @Test
    void signAndVerify() {
        long signer = C.calloc(1, 256);
        long certifier = C.calloc(1, 256);
        try (Note note = Note.create(db); TIMEDATE when = new TIMEDATE()) {
            long h = note.handle;
            DominoAPIImpl.NSFItemSetText(h, "Subject", "Contract");
            assertTrue(DominoAPIImpl.NSFNoteCheck(h));
            assertTrue(DominoAPIImpl.NSFNoteSign(h));
            DominoAPIImpl.NSFNoteVerifySignature(h, null, when, signer, certifier);

            String signerName = C.getLMBCSString(signer, 0);
            String certifierName = C.getLMBCSString(certifier, 0);
            assertFalse(signerName.isEmpty());
            assertTrue(signerName.endsWith("/" + certifierName), signerName + " / " + certifierName);
            assertNotEquals(0L, when.toLong());

            DominoAPIImpl.NSFItemSetText(h, "Subject", "Forged");
            DominoException e = assertThrows(DominoException.class,
                    () -> DominoAPIImpl.NSFNoteVerifySignature(h, "$Signature", null, 0, 0));
            assertEquals(SIGNATURE_INVALID, e.getStatus());
        } finally {
            C.free(signer);
            C.free(certifier);
        }
    }
}
