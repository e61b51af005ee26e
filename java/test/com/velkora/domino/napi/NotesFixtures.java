package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.proc.CWF_ERROR_PROC;
import com.velkora.domino.napi.proc.LSCOMPILEERRPROC;
import com.velkora.domino.napi.proc.NOTEEXTRACTCALLBACK;
import com.velkora.domino.napi.proc.NSFITEMSCANPROC;
import com.velkora.domino.napi.struct.BLOCKID;
import com.velkora.standin.Standin;
import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.function.Supplier;
import org.junit.jupiter.api.function.Executable;

/** Shared pieces of the note and item tests: handles, BLOCKIDs, procs and recorded-call checks. */
final class NotesFixtures {
    private NotesFixtures() {}

    /** Bits above 31 that a wrapper must drop before the handle reaches Domino. */
    static final long HIGH = 0x5A5A5A5A00000000L;
    static final long DB = HIGH | 0x80000001L;
    static final long NOTE = HIGH | 0x80000002L;
    static final long FORM = HIGH | 0x80000003L;

    /** Both flag bits set on a code of our own choosing: the whole STATUS must reach Java. */
    static final int FAILURE = 0xC000 | 0x3E20;

    static final int CALLBACK_STOP = 413;
    static final int ITEM_NOT_FOUND = 546;

    static final short TYPE_OBJECT = 0x0003;
    static final short TYPE_NUMBER = 0x0300;
    static final short TYPE_TIME = 0x0400;
    static final short TYPE_TEXT = 0x0500;
    static final short TYPE_TEXT_LIST = 0x0501;
    static final short ITEM_SUMMARY = 0x0004;

    static final short NOTE_FIELD_DB = 0;
    static final short NOTE_FIELD_ID = 1;
    static final short NOTE_FIELD_OID = 2;
    static final short NOTE_FIELD_CLASS = 3;
    static final short NOTE_FIELD_MODIFIED = 4;
    static final short NOTE_FIELD_PARENT = 10;

    /** An open note of a test database, closed by try-with-resources. */
    static final class Note implements AutoCloseable {
        final long handle;

        private Note(long handle) {
            this.handle = handle;
        }

        static Note create(TestDatabase db) {
            return new Note(DominoAPIImpl.NSFNoteCreate(db.handle));
        }

        static Note open(TestDatabase db, int noteId) {
            return new Note(DominoAPIImpl.NSFNoteOpen(db.handle, noteId, (short) 0));
        }

        /** Saves the note and answers its note ID. */
        int update() {
            DominoAPIImpl.NSFNoteUpdate(handle, (short) 0);
            return noteId(handle);
        }

        @Override
        public void close() {
            DominoAPIImpl.NSFNoteClose(handle);
        }
    }

    /** Reads a header field of {@code size} bytes through NSFNoteGetInfo into C.malloc'd memory. */
    static byte[] headerField(long hNote, short field, int size) {
        long memory = C.calloc(1, size);
        try {
            DominoAPIImpl.NSFNoteGetInfo(hNote, field, memory);
            byte[] out = new byte[size];
            C.readByteArray(out, 0, memory, 0, size);
            return out;
        } finally {
            C.free(memory);
        }
    }

    static int noteId(long hNote) {
        long memory = C.calloc(1, 4);
        try {
            DominoAPIImpl.NSFNoteGetInfo(hNote, NOTE_FIELD_ID, memory);
            return C.getDWORD(memory, 0);
        } finally {
            C.free(memory);
        }
    }

    /** The bytes of a value in Domino memory (type word first), read while its pool is locked. */
    static byte[] valueBytes(BLOCKID value, int length) {
        long pool = DominoAPIImpl.OSLockObject(value.getPool());
        try {
            byte[] out = new byte[length];
            C.readByteArray(out, 0, pool, value.getBlock(), length);
            return out;
        } finally {
            DominoAPIImpl.OSUnlockObject(value.getPool());
        }
    }

    /** Java-owned native memory holding {@code bytes}; free it with C.free. */
    static long nativeCopy(byte[] bytes) {
        long memory = C.malloc(Math.max(1, bytes.length));
        C.writeByteArray(memory, 0, bytes, 0, bytes.length);
        return memory;
    }

    /** A text list value as Domino stores it (without its type word): count, lengths, texts. */
    static byte[] textList(String... entries) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        writeWord(out, entries.length);
        for (String e : entries) {
            writeWord(out, e.length());
        }
        for (String e : entries) {
            out.writeBytes(e.getBytes(StandardCharsets.US_ASCII));
        }
        return out.toByteArray();
    }

    private static void writeWord(ByteArrayOutputStream out, int value) {
        out.write(value & 0xFF);  // little-endian, as on the platform
        out.write((value >>> 8) & 0xFF);
    }

    /** A BLOCKID whose pool has bit 31 set and whose block needs all 16 bits. */
    static BLOCKID blockId() {
        BLOCKID id = new BLOCKID();
        id.setPool(0x80000021L);
        id.setBlock(0xFEDC);
        return id;
    }

    /** A structure object whose memory is gone. */
    static BLOCKID closedBlockId() {
        BLOCKID id = blockId();
        id.close();
        return id;
    }

    static final String BLOCKID_ARGS = "bhItem.pool=0x80000021 bhItem.block=65244";

    /** Asserts that the last recorded call of {@code function} had these arguments ("k=v k=v"). */
    // ---- Frame tables: what Domino received, an injected failure ----

    /** Alternating keys and values: the arguments a row expects Domino to have been given. */
    static Map<String, String> expect(String... keysAndValues) {
        Map<String, String> out = new LinkedHashMap<>();
        for (int i = 0; i < keysAndValues.length; i += 2) {
            out.put(keysAndValues[i], keysAndValues[i + 1]);
        }
        return out;
    }

    /** A void native as a row's call, answering null. */
    static Supplier<Object> run(Runnable r) {
        return () -> {
            r.run();
            return null;
        };
    }

    /**
     * Fails the next call of {@code function} with {@link #FAILURE}, makes {@code call}, and
     * checks that it raised that status and that Domino was called once with {@code seen}.
     */
    static void assertFailureRaisedAfter(String function, Supplier<Object> call, Map<String, String> seen) {
        Standin.record(true);
        Standin.fail(function, 1, FAILURE);
        DominoException e = assertThrows(DominoException.class, call::get);
        assertEquals(FAILURE, e.getStatus());
        String[] lines = Standin.calls(function);
        assertEquals(1, lines.length, String.join("\n", lines));
        Map<String, String> args = Standin.args(lines[0]);
        seen.forEach((key, v) -> {
            assertTrue(args.containsKey(key), key + " in " + lines[0]);
            assertEquals(v, args.get(key), key + " in " + lines[0]);
        });
    }

    /**
     * Fails the next call of {@code function} with {@link #FAILURE}, makes {@code call}, and
     * checks that it raised that status (or, for a function whose answer carries no status,
     * nothing) and that Domino was called once with {@code expected} ({@link #assertRecorded}).
     */
    static void assertHandedOver(String function, boolean raises, Executable call, String expected) {
        Standin.record(true);
        Standin.fail(function, 1, FAILURE);
        if (raises) {
            assertEquals(FAILURE, assertThrows(DominoException.class, call).getStatus());
        } else {
            assertDoesNotThrow(call);
        }
        assertEquals(1, Standin.callCount(function));
        assertRecorded(function, expected);
    }

    static void assertRecorded(String function, String expected) {
        Map<String, String> actual = Standin.lastArgs(function);
        Standin.args(function + " " + expected).forEach((key, value) -> {
            assertTrue(actual.containsKey(key), () -> function + " recorded no " + key + ": " + actual);
            assertEquals(value, actual.get(key), () -> function + " " + key + ": " + actual);
        });
    }

    /** Procs that answer a fixed code; tests that need more write their own. */
    static NSFITEMSCANPROC scanAnswering(short code) {
        return new NSFITEMSCANPROC() {
            @Override
            public short callback(short itemFlags, String itemName, long valuePointer, int valueLength) {
                return code;
            }
        };
    }

    static NOTEEXTRACTCALLBACK extractAnswering(short code) {
        return new NOTEEXTRACTCALLBACK() {
            @Override
            public short callback(long data, int length) {
                return code;
            }
        };
    }

    static CWF_ERROR_PROC computeAnswering(short code) {
        return new CWF_ERROR_PROC() {
            @Override
            public short callback(long fieldPtr, short phase, short error, long errorTextHandle,
                    short errorTextSize) {
                return code;
            }
        };
    }

    static LSCOMPILEERRPROC compileAnswering(short code) {
        return new LSCOMPILEERRPROC() {
            @Override
            public short callback(long errorInfoPtr) {
                return code;
            }
        };
    }
}
