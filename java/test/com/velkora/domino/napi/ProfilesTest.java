package com.velkora.domino.napi;

import static com.velkora.domino.napi.FormulaFixtures.PROFILE_NOT_FOUND;
import static com.velkora.domino.napi.FormulaFixtures.TYPE_NUMBER;
import static com.velkora.domino.napi.FormulaFixtures.TYPE_TEXT;
import static com.velkora.domino.napi.FormulaFixtures.value;
import static com.velkora.domino.napi.NotesFixtures.nativeCopy;
import static com.velkora.domino.napi.NotesFixtures.noteId;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.proc.NSFPROFILEENUMPROC;
import com.velkora.domino.napi.struct.BLOCKID;
import com.velkora.standin.Standin;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;

/** Profile notes through the six profile natives, over a real database. */
@ExtendWith(StandinRuntime.class)
class ProfilesTest {
    private static final String ANN = "CN=Ann Lee/O=Velkora";
    private static final int ITEM_NOT_FOUND = 546;

    private TestDatabase db;
    /** The three out-values of NSFProfileGetField: WORD type at 0, BLOCKID at 8, DWORD length at 16. */
    private long out;

    @BeforeEach
    void createTheDatabase() {
        db = new TestDatabase();
        out = C.calloc(1, 24);
    }

    @AfterEach
    void closeEverything() {
        C.free(out);
        db.close();
    }

    private void setText(String profile, String user, String field, String text) {
        byte[] bytes = text.getBytes(StandardCharsets.US_ASCII);
        long value = nativeCopy(bytes);
        try {
            DominoAPIImpl.NSFProfileSetField(db.handle, profile, user, field, TYPE_TEXT, value, bytes.length);
        } finally {
            C.free(value);
        }
    }

    /** The field's value, read from the block the caller owns and then freed. */
    private Object get(String profile, String user, String field) {
        DominoAPIImpl.NSFProfileGetField(db.handle, profile, user, field, out, out + 8, out + 16);
        BLOCKID value = new BLOCKID(out + 8);
        int length = C.getDWORD(out, 16);
        long pool = value.getPool();
        long address = DominoAPIImpl.OSLockObject(pool) + value.getBlock();
        try {
            assertEquals(C.getWORD(out, 0), C.getWORD(address, 0), "the type is the value's first word");
            return value(address, length);
        } finally {
            DominoAPIImpl.OSUnlockObject(pool);
            DominoAPIImpl.OSMemFree(pool);
        }
    }

    @Test
    void fieldsAreStoredPerProfileAndUser() {
        setText("Prefs", ANN, "Color", "blue");
        setText("Prefs", null, "Color", "red");
        setText("prefs", ANN.toUpperCase(), "color", "green");  // names compare without regard to case
        long number = C.calloc(1, 8);
        C.setNUMBER(number, 0, 42.5);
        DominoAPIImpl.NSFProfileSetField(db.handle, "Prefs", "", "Size", TYPE_NUMBER, number, 8);
        C.free(number);

        assertEquals("green", get("Prefs", ANN, "Color"));
        assertEquals("red", get("Prefs", null, "Color"));
        assertEquals(42.5, get("Prefs", "", "Size"), "an empty user is no user");
    }

    /** The value's block is the caller's: it stays until the caller frees it. */
    @Test
    void getFieldHandsTheCallerABlockToFree() {
        setText("Prefs", null, "Color", "red");
        DominoAPIImpl.NSFProfileGetField(db.handle, "Prefs", null, "Color", 0, out + 8, 0);
        long pool = new BLOCKID(out + 8).getPool();
        assertEquals(1, Standin.openHandleCounts().get("memory"));
        long address = DominoAPIImpl.OSLockObject(pool);
        assertEquals("red", C.getLMBCSString(address, 2, 3));
        DominoAPIImpl.OSUnlockObject(pool);
        assertTrue(DominoAPIImpl.OSMemFree(pool));
        assertNull(Standin.openHandleCounts().get("memory"));
    }

    /** A missing field is an error like any other, with its stack trace: the quiet rule is the item lookups' alone. */
    @Test
    void missingFieldsAndProfilesRaise() {
        setText("Prefs", null, "Color", "red");
        DominoException e = assertThrows(DominoException.class,
                () -> DominoAPIImpl.NSFProfileGetField(db.handle, "Prefs", null, "Size", out, out + 8, out + 16));
        assertEquals(ITEM_NOT_FOUND, e.getStatus());
        assertTrue(e.getStackTrace().length > 0);
        assertEquals(PROFILE_NOT_FOUND, assertThrows(DominoException.class,
                () -> DominoAPIImpl.NSFProfileGetField(db.handle, "Prefs", ANN, "Color", out, out + 8, out + 16))
                .getStatus());
        assertNull(Standin.openHandleCounts().get("memory"), "no block for a failed read");
    }

    @Test
    void openAnswersACopyOrANewNoteThatUpdateSaves() {
        setText("Prefs", null, "Color", "red");
        long copy = DominoAPIImpl.NSFProfileOpen(db.handle, "Prefs", null, true);
        try {
            assertEquals("red", DominoAPIImpl.NSFItemGetText(copy, "Color", (short) 100));
            DominoAPIImpl.NSFItemSetText(copy, "Color", "unsaved");
            assertEquals("red", get("Prefs", null, "Color"), "a copy: nothing stored until it is saved");
        } finally {
            DominoAPIImpl.NSFNoteClose(copy);
        }

        long fresh = DominoAPIImpl.NSFProfileOpen(db.handle, "Setup", ANN, false);
        try {
            assertEquals(0, noteId(fresh), "not saved yet");
            DominoAPIImpl.NSFItemSetText(fresh, "Step", "2");
            DominoAPIImpl.NSFProfileUpdate(fresh, "Setup", ANN);
            assertNotEquals(0, noteId(fresh));
        } finally {
            DominoAPIImpl.NSFNoteClose(fresh);
        }
        assertEquals("2", get("Setup", ANN, "Step"));
    }

    /** One call per profile of the name (every profile for null), a null user name for a database-wide one. */
    @Test
    void enumerationNamesEveryProfile() {
        setText("Prefs", ANN, "Color", "blue");
        setText("Prefs", null, "Color", "red");
        setText("Setup", null, "Step", "1");
        List<String> seen = new ArrayList<>();
        NSFPROFILEENUMPROC list = new NSFPROFILEENUMPROC() {
            @Override
            public short callback(long hDb, String profileName, String userName, int profileNoteId) {
                assertEquals(db.handle, hDb);
                assertNotEquals(0, profileNoteId);
                seen.add(profileName + "/" + userName);
                return 0;
            }
        };
        DominoAPIImpl.NSFProfileEnum(db.handle, null, list, 0);
        assertEquals(List.of("Prefs/" + ANN, "Prefs/null", "Setup/null"), seen);
        seen.clear();
        DominoAPIImpl.NSFProfileEnum(db.handle, "PREFS", list, 0);
        assertEquals(List.of("Prefs/" + ANN, "Prefs/null"), seen);
    }

    @Test
    void enumerationStopsAtTheCallbacksAnswer() {
        setText("Prefs", ANN, "Color", "blue");
        setText("Prefs", null, "Color", "red");
        for (int answer : new int[] {413, 0x4000 | 413, 7, -1}) {
            int[] calls = {0};
            NSFPROFILEENUMPROC stop = new NSFPROFILEENUMPROC() {
                @Override
                public short callback(long hDb, String profileName, String userName, int profileNoteId) {
                    calls[0]++;
                    if (answer < 0) {
                        throw new IllegalArgumentException("from the callback");
                    }
                    return (short) answer;
                }
            };
            if (answer < 0) {
                assertThrows(IllegalArgumentException.class, () -> DominoAPIImpl.NSFProfileEnum(db.handle, null, stop, 0));
            } else if ((answer & 0x3FFF) == 413) {
                DominoAPIImpl.NSFProfileEnum(db.handle, null, stop, 0);
            } else {
                assertEquals(answer, assertThrows(DominoException.class,
                        () -> DominoAPIImpl.NSFProfileEnum(db.handle, null, stop, 0)).getStatus());
            }
            assertEquals(1, calls[0], "answer " + answer);
        }
    }

    @Test
    void deleteRemovesTheProfile() {
        setText("Prefs", null, "Color", "red");
        DominoAPIImpl.NSFProfileDelete(db.handle, "Prefs", null);
        assertEquals(PROFILE_NOT_FOUND, assertThrows(DominoException.class,
                () -> DominoAPIImpl.NSFProfileGetField(db.handle, "Prefs", null, "Color", out, out + 8, out + 16))
                .getStatus());
        assertEquals(PROFILE_NOT_FOUND, assertThrows(DominoException.class,
                () -> DominoAPIImpl.NSFProfileDelete(db.handle, "Prefs", null)).getStatus());
    }
}
