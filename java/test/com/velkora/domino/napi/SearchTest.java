package com.velkora.domino.napi;

import static com.velkora.domino.napi.FormulaFixtures.CLASS_ALL;
import static com.velkora.domino.napi.FormulaFixtures.CLASS_DOCUMENT;
import static com.velkora.domino.napi.FormulaFixtures.CLASS_FORM;
import static com.velkora.domino.napi.FormulaFixtures.SEARCH_FILTER_EXCLUDE;
import static com.velkora.domino.napi.FormulaFixtures.SEARCH_NOTIFYDELETIONS;
import static com.velkora.domino.napi.FormulaFixtures.SEARCH_SUMMARY;
import static com.velkora.domino.napi.FormulaFixtures.SE_FMATCH;
import static com.velkora.domino.napi.FormulaFixtures.SE_FSTUB;
import static com.velkora.domino.napi.FormulaFixtures.TYPE_TEXT_LIST;
import static com.velkora.domino.napi.FormulaFixtures.compile;
import static com.velkora.domino.napi.FormulaFixtures.summary;
import static com.velkora.domino.napi.NotesFixtures.nativeCopy;
import static com.velkora.domino.napi.NotesFixtures.textList;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.NotesFixtures.Note;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.proc.NSFSEARCHPROC;
import com.velkora.domino.napi.struct.OID;
import com.velkora.domino.napi.struct.SEARCH_MATCH;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.standin.Standin;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * Searches over a real database: which notes are found and why (class, formula, time,
 * deletion, filter table, readers), what their SEARCH_MATCH and summary say, and how a
 * callback stops a search.
 */
@ExtendWith(StandinRuntime.class)
class SearchTest {
    private static final String ANN = "CN=Ann Lee/O=Velkora";
    private static final short ITEM_SUMMARY = 0x0004;
    private static final short ITEM_READERS = 0x0400;

    private TestDatabase db;
    private final List<Long> formulas = new ArrayList<>();

    // The fixture: memo, then a form, then `middle`, then a second memo, a deleted note and
    // a memo that only Ann may read.
    private int memo;
    private int form;
    private TIMEDATE middle;
    private int second;
    private int stub;
    private int secret;

    /** What the callback saw for one note, copied during the call. */
    static final class Found {
        final int noteId;
        final int noteClass;
        final int flags;
        final int summaryLength;
        final String originator;  // the UNID of the note's OID
        final Map<String, Object> summary;

        Found(long matchAddress, long summaryAddress) {
            SEARCH_MATCH match = new SEARCH_MATCH(matchAddress);
            noteId = match.getID().getNoteID();
            noteClass = match.getNoteClass();
            flags = match.getSERetFlags();
            summaryLength = match.getSummaryLength();
            originator = match.getOriginatorID().getUNID().toString();
            summary = summaryAddress != 0 ? summary(summaryAddress) : null;
            if (summaryAddress != 0) {
                assertEquals(C.getWORD(summaryAddress, 0) & 0xFFFF, summaryLength, "SummaryLength is the table's");
            }
        }
    }

    /** Collects every note and answers 0. */
    static final class Collector extends NSFSEARCHPROC {
        final List<Found> found = new ArrayList<>();

        @Override
        public short callback(long searchMatchPtr, long summaryBufferPtr) {
            found.add(new Found(searchMatchPtr, summaryBufferPtr));
            return 0;
        }

        List<Integer> ids() {
            List<Integer> out = new ArrayList<>();
            found.forEach(f -> out.add(f.noteId));
            return out;
        }
    }

    private int save(short noteClass, String form, String subject, double count) {
        try (Note note = Note.create(db)) {
            C.setWORD(words, 0, noteClass);
            DominoAPIImpl.NSFNoteSetInfo(note.handle, NotesFixtures.NOTE_FIELD_CLASS, words);
            DominoAPIImpl.NSFItemSetText(note.handle, "Form", form);
            DominoAPIImpl.NSFItemSetText(note.handle, "Subject", subject);
            DominoAPIImpl.NSFItemSetNumber(note.handle, "Count", count);
            return note.update();
        }
    }

    private long words;

    @BeforeEach
    void createTheFixture() {
        db = new TestDatabase();
        words = C.calloc(1, 8);
        memo = save(CLASS_DOCUMENT, "Memo", "alpha", 1);
        form = save(CLASS_FORM, "Memo", "a form", 0);
        middle = new TIMEDATE();
        search(0, (short) 0, CLASS_ALL, null, middle);
        second = save(CLASS_DOCUMENT, "Memo", "beta", 2);
        stub = save(CLASS_DOCUMENT, "Memo", "gone", 3);
        DominoAPIImpl.NSFNoteDeleteExtended(db.handle, stub, 0);
        try (Note note = Note.create(db)) {
            DominoAPIImpl.NSFItemSetText(note.handle, "Form", "Memo");
            DominoAPIImpl.NSFItemSetText(note.handle, "Subject", "secret");
            byte[] readers = textList(ANN);
            long value = nativeCopy(readers);
            DominoAPIImpl.NSFItemAppend(note.handle, (short) (ITEM_READERS | ITEM_SUMMARY), "Readers", TYPE_TEXT_LIST,
                    value, readers.length);
            C.free(value);
            secret = note.update();
        }
    }

    @AfterEach
    void closeEverything() {
        formulas.forEach(DominoAPIImpl::OSMemFree);
        C.free(words);
        db.close();
    }

    private long formula(String text) {
        long h = compile(text);
        formulas.add(h);
        return h;
    }

    private Collector search(long hFormula, short flags, short mask, TIMEDATE since, TIMEDATE until) {
        Collector c = new Collector();
        DominoAPIImpl.NSFSearch(db.handle, hFormula, null, flags, mask, since, c, until);
        return c;
    }

    private OID oidOf(int noteId) {
        OID oid = new OID();
        DominoAPIImpl.NSFDbGetNoteInfo(db.handle, noteId, oid, null, null);
        return oid;
    }

    @Test
    void findsTheSelectedNotesWithTheirMatchAndSummary() {
        Collector c = search(formula("SELECT Form = \"Memo\""), SEARCH_SUMMARY, CLASS_DOCUMENT, null, null);
        assertEquals(List.of(memo, second), c.ids(), "the form is of another class, the stub deleted, "
                + "and the stand-in's user may not read the secret");
        Found first = c.found.get(0);
        assertEquals(CLASS_DOCUMENT, first.noteClass);
        assertEquals(SE_FMATCH, first.flags);
        assertEquals(oidOf(memo).getUNID().toString(), first.originator);
        assertEquals(Map.of("Form", "Memo", "Subject", "alpha", "Count", 1.0), first.summary);
        assertEquals(List.of("Form", "Subject", "Count"), new ArrayList<>(first.summary.keySet()), "note order");
        assertEquals("beta", c.found.get(1).summary.get("Subject"));

        assertEquals(List.of(memo, form, second), search(0, (short) 0, CLASS_ALL, null, null).ids(),
                "no formula selects every note");
        assertEquals(List.of(memo), search(formula("Count < 2 & Subject != \"a form\""), (short) 0, CLASS_ALL, null,
                null).ids());
        assertNull(search(0, (short) 0, CLASS_ALL, null, null).found.get(0).summary,
                "no summary buffer unless asked for");
    }

    /** A formula's summary names pick the columns, computed values included. */
    @Test
    void summaryNamesTakeComputedValues() {
        long h = formula("Upper := @UpperCase(Subject); SELECT Count > 1");
        DominoAPIImpl.NSFFormulaSummaryItem(h, "Upper");
        DominoAPIImpl.NSFFormulaSummaryItem(h, "Count");
        Collector c = search(h, SEARCH_SUMMARY, CLASS_DOCUMENT, null, null);
        assertEquals(List.of(second), c.ids());
        assertEquals(Map.of("Upper", "BETA", "Count", 2.0), c.found.get(0).summary);
    }

    @Test
    void sinceLimitsTheWalkToLaterChangesAndUntilMovesOn() {
        TIMEDATE until = new TIMEDATE();
        assertEquals(List.of(second), search(0, (short) 0, CLASS_ALL, middle, until).ids());
        assertTrue(Long.compareUnsigned(until.toLong(), middle.toLong()) > 0, "a fresh time");
        assertEquals(List.of(), search(0, (short) 0, CLASS_ALL, until, null).ids(), "nothing changed since");
    }

    @Test
    void deletionStubsOnlyWhenAsked() {
        Collector c = search(formula("SELECT Subject = \"beta\""),
                (short) (SEARCH_SUMMARY | SEARCH_NOTIFYDELETIONS), CLASS_DOCUMENT, middle, null);
        assertEquals(List.of(second, stub), c.ids());
        assertEquals(SE_FMATCH, c.found.get(0).flags);
        Found deleted = c.found.get(1);
        assertEquals(SE_FSTUB, deleted.flags);
        assertEquals(CLASS_DOCUMENT, deleted.noteClass);
        assertEquals(Map.of(), deleted.summary, "a stub has no items");
        assertEquals(List.of(second), search(0, (short) 0, CLASS_DOCUMENT, middle, null).ids());
    }

    @Test
    void readersItemsHideNotesFromOtherNames() {
        for (String user : new String[] {ANN, "CN=Bo/O=Velkora"}) {
            long names = DominoAPIImpl.NSFBuildNamesList(user, 0);
            try {
                Collector c = new Collector();
                DominoAPIImpl.NSFSearchWithUserNameList(db.handle, 0, null, SEARCH_SUMMARY, CLASS_DOCUMENT, middle, c,
                        null, names);
                assertEquals(user.equals(ANN) ? List.of(second, secret) : List.of(second), c.ids(), user);
            } finally {
                DominoAPIImpl.OSMemFree(names);
            }
        }
    }

    /** The filter table here is the database's own table of notes modified since `middle`. */
    @Test
    void aFilterTableLimitsTheWalk() {
        long table = DominoAPIImpl.NSFDbGetModifiedNoteTable(db.handle, CLASS_ALL, middle, new TIMEDATE());
        long names = DominoAPIImpl.NSFBuildNamesList(ANN, 0);
        try {
            assertEquals(3, Standin.idTable(table).length, "second, stub and secret");
            Collector in = new Collector();
            DominoAPIImpl.NSFSearchExtended3(db.handle, 0, table, 0, null, 0, 0, 0, 0, 0, CLASS_ALL, null, in, null,
                    names);
            assertEquals(List.of(second, secret), in.ids());
            Collector out = new Collector();
            DominoAPIImpl.NSFSearchExtended3(db.handle, 0, table, SEARCH_FILTER_EXCLUDE, null, SEARCH_NOTIFYDELETIONS,
                    0, 0, 0, 0, CLASS_ALL, null, out, null, names);
            assertEquals(List.of(memo, form), out.ids());
        } finally {
            DominoAPIImpl.OSMemFree(names);
            Standin.destroyIdTable(table);
        }
    }

    /** The callback's answer after the first note: 413 (flag bits or not) stops quietly, others raise. */
    @ParameterizedTest
    @ValueSource(ints = {413, 0x8000 | 413, 1, -1})
    void theFirstNonZeroAnswerStopsTheSearch(int answer) {
        int[] calls = {0};
        NSFSEARCHPROC stop = new NSFSEARCHPROC() {
            @Override
            public short callback(long searchMatchPtr, long summaryBufferPtr) {
                calls[0]++;
                if (answer < 0) {
                    throw new IllegalStateException("from the callback");
                }
                return (short) answer;
            }
        };
        TIMEDATE until = new TIMEDATE();
        Runnable call = () -> DominoAPIImpl.NSFSearch(db.handle, 0, null, (short) 0, CLASS_ALL, null, stop, until);
        if (answer < 0) {
            assertEquals("from the callback", assertThrows(IllegalStateException.class, call::run).getMessage());
        } else if ((answer & 0x3FFF) == 413) {
            call.run();
        } else {
            assertEquals(answer, assertThrows(DominoException.class, call::run).getStatus());
        }
        assertEquals(1, calls[0]);
        assertTrue(until.toLong() != 0, "the time to go on from is written after a stop too");
    }

    /**
     * The summary table is the search's own and valid only during each call: the address
     * Java saw for one note holds the next note's summary by the next call.
     */
    @Test
    void summariesAreOnlyValidDuringTheirCall() {
        long[] first = {0};
        List<Object> seenAtFirstAddress = new ArrayList<>();
        NSFSEARCHPROC keep = new NSFSEARCHPROC() {
            @Override
            public short callback(long searchMatchPtr, long summaryBufferPtr) {
                if (first[0] == 0) {
                    first[0] = summaryBufferPtr;
                }
                seenAtFirstAddress.add(summary(first[0]).get("Subject"));
                return 0;
            }
        };
        DominoAPIImpl.NSFSearch(db.handle, 0, null, SEARCH_SUMMARY, CLASS_DOCUMENT, null, keep, null);
        assertEquals(List.of("alpha", "beta"), seenAtFirstAddress);
    }

    /** A search's callback may itself call Domino: no store lock is held while it runs. */
    @Test
    void theCallbackMayCallBackIntoDomino() {
        List<String> subjects = new ArrayList<>();
        NSFSEARCHPROC open = new NSFSEARCHPROC() {
            @Override
            public short callback(long searchMatchPtr, long summaryBufferPtr) {
                int id = new SEARCH_MATCH(searchMatchPtr).getID().getNoteID();
                try (Note note = Note.open(db, id)) {
                    subjects.add(DominoAPIImpl.NSFItemGetText(note.handle, "Subject", (short) 100));
                }
                return 0;
            }
        };
        DominoAPIImpl.NSFSearch(db.handle, 0, null, (short) 0, CLASS_DOCUMENT, null, open, null);
        assertEquals(List.of("alpha", "beta"), subjects);
    }
}
