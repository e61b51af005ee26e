package com.velkora.domino.napi;

import static com.velkora.domino.napi.ViewFixtures.FOLDER_EXISTS;
import static com.velkora.domino.napi.ViewFixtures.FOLDER_INTO_ITSELF;
import static com.velkora.domino.napi.ViewFixtures.FOLDER_NOTE_MISSING;
import static com.velkora.domino.napi.ViewFixtures.FOLDER_SPLIT_DB;
import static com.velkora.domino.napi.ViewFixtures.NOTE_NOT_FOUND;
import static com.velkora.domino.napi.ViewFixtures.NOT_A_FOLDER;
import static com.velkora.domino.napi.ViewFixtures.document;
import static com.velkora.domino.napi.ViewFixtures.drain;
import static com.velkora.domino.napi.ViewFixtures.table;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.proc.NSFGETALLFOLDERCHANGESCALLBACK;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.domino.napi.struct.UNIVERSALNOTEID;
import com.velkora.standin.Standin;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/** Folders on real data: names and nesting, membership, the change log and its readers. */
@ExtendWith(StandinRuntime.class)
class FoldersTest {
    private TestDatabase db;
    private long h;

    @BeforeEach
    void open() {
        db = new TestDatabase();
        h = db.handle;
    }

    @AfterEach
    void close() {
        db.close();
    }

    private int create(String name) {
        return DominoAPIImpl.FolderCreate(h, h, 0, 0, name, 0, 0);
    }

    private static int status(Runnable call) {
        return assertThrows(DominoException.class, call::run).getStatus();
    }

    private int count(int folder) {
        return DominoAPIImpl.FolderDocCount(h, h, folder, 0);
    }

    private int[] members(int folder) {
        return drain(DominoAPIImpl.NSFFolderGetIDTable(h, h, folder, 0));
    }

    /** The whole life of a folder tree: each step's outcome, in order, on one database. */
    @Test
    void lifecycle() {
        // A non-ASCII name goes with its LMBCS length, which is not its count of Java chars.
        String office = "Büro ✓";
        Standin.record(true);
        int büro = create(office);
        int length = Integer.parseInt(Standin.lastArgs("FolderCreate").get("nameLength"));
        assertTrue(length > office.length(), "LMBCS length " + length);
        Standin.record(false);
        assertEquals(büro, DominoAPIImpl.NIFFindView(h, office));
        assertEquals(büro, DominoAPIImpl.NIFFindView(h, "BüRO ✓"));

        // A duplicate differs only in ASCII case; neither create nor rename may take it.
        assertEquals(FOLDER_EXISTS, status(() -> create("büRo ✓")));
        int a = create("A");
        assertEquals(FOLDER_EXISTS, status(() -> DominoAPIImpl.FolderRename(h, h, a, "BüRO ✓", 0)));

        // Nesting by backslash; a move takes the subfolders along.
        int b = create("A\\B");
        int c = create("A\\B\\C");
        assertEquals(FOLDER_INTO_ITSELF, status(() -> DominoAPIImpl.FolderMove(h, h, a, h, a, 0)));
        assertEquals(FOLDER_INTO_ITSELF, status(() -> DominoAPIImpl.FolderMove(h, h, a, h, c, 0)));
        assertTrue(DominoAPIImpl.FolderMove(h, h, b, h, büro, 0));
        assertEquals(c, DominoAPIImpl.NIFFindView(h, office + "\\B\\C"));
        assertEquals(NOTE_NOT_FOUND, status(() -> DominoAPIImpl.NIFFindView(h, "A\\B")));
        assertTrue(DominoAPIImpl.FolderMove(h, h, b, h, 0, 0));
        assertEquals(c, DominoAPIImpl.NIFFindView(h, "B\\C"));

        // A rename renames the subtree.
        DominoAPIImpl.FolderRename(h, h, b, "Archive", 0);
        assertEquals(c, DominoAPIImpl.NIFFindView(h, "Archive\\C"));

        // Deleting a folder deletes its subfolders; others stay.
        int doc = document(db, "Subject", "x");
        long t = table(doc);
        assertTrue(DominoAPIImpl.FolderDocAdd(h, h, c, t, 0));
        DominoAPIImpl.IDDestroyTable(t);
        assertTrue(DominoAPIImpl.FolderDelete(h, h, b, 0));
        assertEquals(NOTE_NOT_FOUND, status(() -> DominoAPIImpl.NIFFindView(h, "Archive\\C")));
        assertEquals(549, status(() -> count(c)));
        assertEquals(a, DominoAPIImpl.NIFFindView(h, "A"));
        assertEquals(büro, DominoAPIImpl.NIFFindView(h, office));

        // A document is no folder.
        assertEquals(NOT_A_FOLDER, status(() -> count(doc)));
    }

    @Test
    void copyTakesTheMembersUnderTheNewName() {
        int f = create("Inbox");
        int d1 = document(db, "Subject", "1");
        int d2 = document(db, "Subject", "2");
        long t = table(d1, d2);
        DominoAPIImpl.FolderDocAdd(h, h, f, t, 0);
        DominoAPIImpl.IDDestroyTable(t);
        int copy = DominoAPIImpl.FolderCopy(h, h, f, "Inbox copy", 0);
        assertNotEquals(f, copy);
        assertArrayEquals(new int[] {d1, d2}, members(copy));
        assertEquals(copy, DominoAPIImpl.NIFFindView(h, "Inbox copy"));
        assertEquals(FOLDER_EXISTS, status(() -> DominoAPIImpl.FolderCopy(h, h, f, "INBOX", 0)));
    }

    /**
     * A name of more than 65535 LMBCS bytes, or with U+0000 in it, would reach Domino as
     * another name: refused before any call.
     */
    @ParameterizedTest
    @ValueSource(strings = {"long", "nul"})
    void aNameThatWouldChangeOnTheWayIsRefused(String kind) {
        String name = kind.equals("long") ? "x".repeat(65536) : "Inbox\u0000Secret";
        Standin.record(true);
        assertThrows(IllegalArgumentException.class, () -> create(name));
        assertThrows(IllegalArgumentException.class, () -> DominoAPIImpl.FolderCopy(h, h, 4, name, 0));
        assertThrows(IllegalArgumentException.class, () -> DominoAPIImpl.FolderRename(h, h, 4, name, 0));
        assertThrows(IllegalArgumentException.class, () -> DominoAPIImpl.NIFFindView(h, name));
        assertThrows(IllegalArgumentException.class,
                () -> DominoAPIImpl.NIFFindDesignNoteExt(h, name, (short) 8, null, 0));
        // Only the conversion itself ran: no folder or view function.
        String[] calls = Arrays.stream(Standin.calls(null)).filter(l -> !Standin.name(l).equals("OSTranslate"))
                .toArray(String[]::new);
        assertArrayEquals(new String[0], calls);
    }

    @Test
    void membershipThroughAddRemoveAndCount() {
        int f = create("Work");
        int d1 = document(db, "Subject", "1");
        int d2 = document(db, "Subject", "2");
        int d3 = document(db, "Subject", "3");
        long t = table(d1, d2, d3);
        assertTrue(DominoAPIImpl.FolderDocAdd(h, h, f, t, 0));
        assertTrue(DominoAPIImpl.FolderDocAdd(h, h, f, t, 0));  // members already: no change
        assertEquals(3, count(f));
        DominoAPIImpl.IDDestroyTable(t);

        long some = table(d2, 0x7FFF_FFFC);  // a note that is no member is ignored
        assertTrue(DominoAPIImpl.FolderDocRemove(h, h, f, some, 0));
        DominoAPIImpl.IDDestroyTable(some);
        assertArrayEquals(new int[] {d1, d3}, members(f));

        // One missing note and nothing is added.
        long mixed = table(d2, 0x7FFF_FFFC);
        assertEquals(FOLDER_NOTE_MISSING, status(() -> DominoAPIImpl.FolderDocAdd(h, h, f, mixed, 0)));
        DominoAPIImpl.IDDestroyTable(mixed);
        assertArrayEquals(new int[] {d1, d3}, members(f));

        assertTrue(DominoAPIImpl.FolderDocRemoveAll(h, h, f, 0));
        assertEquals(0, count(f));
        assertArrayEquals(new int[0], members(f));
    }

    @Test
    void deletingANoteTakesItOutOfEveryFolderAndLogsIt() {
        int f1 = create("One");
        int f2 = create("Two");
        int d1 = document(db, "Subject", "1");
        int d2 = document(db, "Subject", "2");
        long t = table(d1, d2);
        DominoAPIImpl.FolderDocAdd(h, h, f1, t, 0);
        DominoAPIImpl.FolderDocAdd(h, h, f2, t, 0);
        DominoAPIImpl.IDDestroyTable(t);
        try (TIMEDATE before = now()) {
            assertTrue(DominoAPIImpl.NSFNoteDeleteExtended(h, d1, 0));
            assertArrayEquals(new int[] {d2}, members(f1));
            assertArrayEquals(new int[] {d2}, members(f2));
            int[][] changes = changes(f1, before);
            assertArrayEquals(new int[0], changes[0]);
            assertArrayEquals(new int[] {d1}, changes[1]);
        }
    }

    @Test
    void aRollbackRestoresMembership() {
        int f = create("Kept");
        int d1 = document(db, "Subject", "1");
        int d2 = document(db, "Subject", "2");
        long t = table(d1);
        DominoAPIImpl.FolderDocAdd(h, h, f, t, 0);
        DominoAPIImpl.IDDestroyTable(t);
        DominoAPIImpl.NSFTransactionBegin(h, 0);
        long t2 = table(d2);
        DominoAPIImpl.FolderDocAdd(h, h, f, t2, 0);
        DominoAPIImpl.IDDestroyTable(t2);
        DominoAPIImpl.NSFNoteDeleteExtended(h, d1, 0);
        assertArrayEquals(new int[] {d2}, members(f));
        DominoAPIImpl.NSFTransactionRollback(h);
        assertArrayEquals(new int[] {d1}, members(f));
    }

    private static TIMEDATE now() {
        TIMEDATE t = new TIMEDATE();
        DominoAPIImpl.OSCurrentTIMEDATE(t);
        return t;
    }

    /** Added and removed since {@code since}, through NSFGetFolderChanges. */
    private int[][] changes(int folder, TIMEDATE since) {
        long slots = C.calloc(2, 4);
        try {
            DominoAPIImpl.NSFGetFolderChanges(h, h, folder, since, 0, slots, C.ptrAdd(slots, 4));
            return new int[][] {drain(C.getDWORD(slots, 0) & 0xFFFF_FFFFL), drain(C.getDWORD(slots, 4) & 0xFFFF_FFFFL)};
        } finally {
            C.free(slots);
        }
    }

    /** Net change since T: what came and went again is no change; null since is everything. */
    @Test
    void netChangesSinceATime() throws Exception {
        int f = create("Net");
        int a = document(db, "Subject", "a");
        int b = document(db, "Subject", "b");
        int c = document(db, "Subject", "c");
        int d = document(db, "Subject", "d");
        long ab = table(a, b);
        DominoAPIImpl.FolderDocAdd(h, h, f, ab, 0);
        DominoAPIImpl.IDDestroyTable(ab);
        try (TIMEDATE t1 = now()) {
            long ta = table(a);
            long tcd = table(c, d);
            long td = table(d);
            DominoAPIImpl.FolderDocRemove(h, h, f, ta, 0);
            DominoAPIImpl.FolderDocAdd(h, h, f, tcd, 0);
            DominoAPIImpl.FolderDocRemove(h, h, f, td, 0);
            DominoAPIImpl.IDDestroyTable(ta);
            DominoAPIImpl.IDDestroyTable(tcd);
            DominoAPIImpl.IDDestroyTable(td);

            int[][] since = changes(f, t1);
            assertArrayEquals(new int[] {c}, since[0]);
            assertArrayEquals(new int[] {a}, since[1]);
            int[][] all = changes(f, null);
            assertArrayEquals(new int[] {b, c}, all[0]);
            assertArrayEquals(new int[0], all[1]);

            // Null addresses ask for no table: only the other one is made.
            long slot = C.calloc(1, 4);
            try {
                DominoAPIImpl.NSFGetFolderChanges(h, h, f, t1, 0, 0, slot);
                assertArrayEquals(new int[] {a}, drain(C.getDWORD(slot, 0) & 0xFFFF_FFFFL));
                DominoAPIImpl.NSFGetFolderChanges(h, h, f, t1, 0, 0, 0);
            } finally {
                C.free(slot);
            }
            assertEquals(0, Standin.openHandleCounts().getOrDefault("idtable", 0));
        }
    }

    /** A callback that records each folder's UNID and tables, answering {@code answer}. */
    private static final class Recorder extends NSFGETALLFOLDERCHANGESCALLBACK {
        final List<String> unids = new ArrayList<>();
        final Map<String, int[][]> tables = new LinkedHashMap<>();
        final List<Long> handles = new ArrayList<>();
        final short answer;

        Recorder(int answer) {
            this.answer = (short) answer;
        }

        @Override
        public short callback(long folderUnidPtr, long addedNoteTable, long removedNoteTable) {
            String unid = new UNIVERSALNOTEID(folderUnidPtr).toString();
            unids.add(unid);
            handles.add(addedNoteTable);
            handles.add(removedNoteTable);
            // Valid during the call: read them here.
            tables.put(unid, new int[][] {Standin.idTable(addedNoteTable), Standin.idTable(removedNoteTable)});
            return answer;
        }
    }

    private String unidOf(int noteId) {
        try (NotesFixtures.Note note = NotesFixtures.Note.open(db, noteId)) {
            byte[] oid = NotesFixtures.headerField(note.handle, NotesFixtures.NOTE_FIELD_OID, 28);
            long memory = NotesFixtures.nativeCopy(oid);
            try {
                return new UNIVERSALNOTEID(memory).toString();
            } finally {
                C.free(memory);
            }
        }
    }

    @Test
    void allFolderChangesGoToTheCallbackWithTablesValidOnlyDuringIt() {
        int f1 = create("F1");
        create("Unchanged");
        int f2 = create("F2");
        int d1 = document(db, "Subject", "1");
        int d2 = document(db, "Subject", "2");
        long t1 = table(d1);
        long t2 = table(d2);
        DominoAPIImpl.FolderDocAdd(h, h, f1, t1, 0);
        DominoAPIImpl.FolderDocAdd(h, h, f2, t2, 0);
        DominoAPIImpl.IDDestroyTable(t1);
        DominoAPIImpl.IDDestroyTable(t2);

        Recorder all = new Recorder(0);
        try (TIMEDATE until = new TIMEDATE()) {
            DominoAPIImpl.NSFGetAllFolderChanges(h, h, null, 0, all, until);
            assertNotEquals(0L, until.toLong());
            assertEquals(List.of(unidOf(f1), unidOf(f2)), all.unids);
            assertArrayEquals(new int[] {d1}, all.tables.get(unidOf(f1))[0]);
            assertArrayEquals(new int[] {d2}, all.tables.get(unidOf(f2))[0]);
            for (long table : all.handles) {
                assertTrue(table > 0, "zero-extended: " + table);
                assertFalse(Standin.destroyIdTable(table), "table still alive after the call");
            }
            // Nothing since `until`.
            Recorder none = new Recorder(0);
            DominoAPIImpl.NSFGetAllFolderChanges(h, h, until, 0, none, null);
            assertEquals(List.of(), none.unids);
        }

        Recorder stop = new Recorder(413);
        DominoAPIImpl.NSFGetAllFolderChanges(h, h, null, 0, stop, null);
        assertEquals(1, stop.unids.size());
        Recorder fail = new Recorder(0x3E99);
        assertEquals(0x3E99, status(() -> DominoAPIImpl.NSFGetAllFolderChanges(h, h, null, 0, fail, null)));
        assertEquals(1, fail.unids.size());
        assertThrows(NullPointerException.class, () -> DominoAPIImpl.NSFGetAllFolderChanges(h, h, null, 0, null, null));
    }

    @Test
    void aSeparateDesignDatabaseIsRefused() {
        try (TestDatabase other = new TestDatabase()) {
            assertEquals(FOLDER_SPLIT_DB, status(() -> DominoAPIImpl.FolderCreate(h, other.handle, 0, 0, "X", 0, 0)));
            int f = create("Here");
            assertEquals(FOLDER_SPLIT_DB, status(() -> DominoAPIImpl.NSFFolderGetIDTable(other.handle, h, f, 0)));
            // Another handle to the same database is the same database.
            long again = DominoAPIImpl.NSFDbOpen(db.path);
            try {
                assertEquals(0, DominoAPIImpl.FolderDocCount(h, again, f, 0));
            } finally {
                DominoAPIImpl.NSFDbClose(again);
            }
        }
    }
}
