package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.run;
import static com.velkora.domino.napi.NotesFixtures.assertFailureRaisedAfter;
import static com.velkora.domino.napi.NotesFixtures.expect;
import static com.velkora.domino.napi.NotesFixtures.TYPE_NUMBER;
import static com.velkora.domino.napi.NotesFixtures.TYPE_TEXT;
import static com.velkora.domino.napi.NotesFixtures.TYPE_TEXT_LIST;
import static com.velkora.domino.napi.NotesFixtures.TYPE_TIME;
import static com.velkora.domino.napi.NotesFixtures.headerField;
import static com.velkora.domino.napi.NotesFixtures.nativeCopy;
import static com.velkora.domino.napi.NotesFixtures.textList;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.proc.NSFITEMSCANPROC;
import com.velkora.domino.napi.proc.XML_READ_FUNCTION;
import com.velkora.domino.napi.proc.XML_WRITE_FUNCTION;
import com.velkora.standin.Standin;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.function.Supplier;
import java.util.stream.Stream;
import javax.xml.parsers.DocumentBuilderFactory;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.w3c.dom.Document;

/**
 * DXL through the bridge: what the server receives and how its failures surface, the round
 * trip of every item type through a Java writer and reader, hostile input, and the writer
 * and reader rules (null objects, objects that throw, counts outside the buffer).
 */
@ExtendWith(StandinRuntime.class)
class DxlTest {
    static final int OMIT_NOTE_INFO = 1;
    static final int PIECE_SIZE = 2;
    static final int EXPORT_LOG = 3;
    static final int NOTE_ACTION = 1;
    static final int IMPORT_TABLE = 2;
    static final int IMPORT_LOG = 3;
    static final int CREATE = 1;
    static final int IGNORE = 2;
    static final int REPLACE = 3;

    static final int ERR_INVALID_HANDLE = 0x3E04;
    static final int ERR_DXL_PROPERTY = 0x3F00;
    static final int ERR_PROPERTY_READ_ONLY = 0x3F01;
    static final int ERR_DXL_EXPORT = 0x3F02;
    static final int ERR_DXL_IMPORT = 0x3F03;

    private static final int FAILURE = 0xC000 | 0x3E20;
    private static final long HIGH = 0x5A5A_5A5A_0000_0000L;

    /** Eight bytes of native memory for property values. */
    private static long value;

    @BeforeAll
    static void allocate() {
        value = C.calloc(1, 8);
    }

    @AfterAll
    static void release() {
        C.free(value);
    }

    // ---- Writers and readers ----

    /** Collects every piece it receives. */
    static final class Collector extends XML_WRITE_FUNCTION {
        final ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        final List<Integer> pieces = new ArrayList<>();

        @Override
        public void callback(long buffer, int length) {
            byte[] piece = new byte[length];
            C.readByteArray(piece, 0, buffer, 0, length);
            bytes.writeBytes(piece);
            pieces.add(length);
        }

        String text() {
            return bytes.toString(StandardCharsets.UTF_8);
        }
    }

    /** Supplies {@code data} at most {@code step} bytes per call. */
    static final class Source extends XML_READ_FUNCTION {
        private final byte[] data;
        private final int step;
        private int at;
        int calls;

        Source(byte[] data, int step) {
            this.data = data;
            this.step = step;
        }

        Source(String xml) {
            this(xml.getBytes(StandardCharsets.UTF_8), Integer.MAX_VALUE);
        }

        @Override
        public int callback(long buffer, int size) {
            calls++;
            int n = Math.min(Math.min(size, step), data.length - at);
            C.writeByteArray(buffer, 0, data, at, n);
            at += n;
            return n;
        }
    }

    static final XML_WRITE_FUNCTION DISCARD = new XML_WRITE_FUNCTION() {
        @Override
        public void callback(long buffer, int length) {}
    };

    static final XML_READ_FUNCTION EMPTY = new XML_READ_FUNCTION() {
        @Override
        public int callback(long buffer, int size) {
            return 0;
        }
    };

    static int exporter() {
        int h = DominoAPIImpl.DXLCreateExporter();
        assertNotEquals(0, h);
        return h;
    }

    static int importer() {
        int h = DominoAPIImpl.DXLCreateImporter();
        assertNotEquals(0, h);
        return h;
    }

    static Collector exportDatabase(TestDatabase db, int pieceSize) {
        int ex = exporter();
        try {
            if (pieceSize > 0) {
                C.setDWORD(value, 0, pieceSize);
                assertTrue(DominoAPIImpl.DXLSetExporterProperty(ex, PIECE_SIZE, value));
            }
            Collector out = new Collector();
            DominoAPIImpl.DXLExportDatabase(ex, out, db.handle);
            return out;
        } finally {
            DominoAPIImpl.DXLDeleteExporter(ex);
        }
    }

    static void importInto(TestDatabase db, XML_READ_FUNCTION source) {
        int im = importer();
        try {
            DominoAPIImpl.DXLImport(im, source, db.handle);
        } finally {
            DominoAPIImpl.DXLDeleteImporter(im);
        }
    }

    /** A text the server handed out as a memory handle (0: none), freed here. */
    static String memoryText(long handle) {
        if (handle == 0) {
            return "";
        }
        long address = DominoAPIImpl.OSLockObject(handle);
        try {
            return C.getLMBCSString(address, 0);
        } finally {
            DominoAPIImpl.OSUnlockObject(handle);
            DominoAPIImpl.OSMemFree(handle);
        }
    }

    static String importLog(int im) {
        assertTrue(DominoAPIImpl.DXLGetImporterProperty(im, IMPORT_LOG, value));
        return memoryText(C.getDWORD(value, 0) & 0xFFFF_FFFFL);
    }

    static int[] importedIds(int im) {
        assertTrue(DominoAPIImpl.DXLGetImporterProperty(im, IMPORT_TABLE, value));
        long table = C.getDWORD(value, 0) & 0xFFFF_FFFFL;
        try {
            return Standin.idTable(table);
        } finally {
            DominoAPIImpl.IDDestroyTable(table);
        }
    }

    static Document parse(byte[] xml) throws Exception {
        DocumentBuilderFactory f = DocumentBuilderFactory.newInstance();
        f.setFeature("http://apache.org/xml/features/disallow-doctype-decl", true);
        return f.newDocumentBuilder().parse(new ByteArrayInputStream(xml));
    }

    // ---- Notes and their items ----

    /** One item as the server holds it: flags, name, value bytes with the type word. */
    record Item(short flags, String name, byte[] value) {
        @Override
        public boolean equals(Object o) {
            return o instanceof Item i && i.flags == flags && i.name.equals(name) && Arrays.equals(i.value, value);
        }

        @Override
        public int hashCode() {
            return name.hashCode();
        }

        @Override
        public String toString() {
            return name + "/" + flags + "/" + Arrays.toString(Arrays.copyOf(value, Math.min(value.length, 24)));
        }
    }

    static List<Item> items(long hNote) {
        List<Item> out = new ArrayList<>();
        DominoAPIImpl.NSFItemScan(hNote, new NSFITEMSCANPROC() {
            @Override
            public short callback(short flags, String name, long valuePointer, int valueLength) {
                byte[] v = new byte[valueLength];
                C.readByteArray(v, 0, valuePointer, 0, valueLength);
                out.add(new Item(flags, name, v));
                return 0;
            }
        });
        return out;
    }

    /** Every note's UNID (16 bytes, hex) and items, in note-ID order. */
    static Map<String, List<Item>> contents(TestDatabase db) {
        Map<String, List<Item>> out = new java.util.LinkedHashMap<>();
        long table;
        try (com.velkora.domino.napi.struct.TIMEDATE since = new com.velkora.domino.napi.struct.TIMEDATE();
                com.velkora.domino.napi.struct.TIMEDATE until = new com.velkora.domino.napi.struct.TIMEDATE()) {
            table = DominoAPIImpl.NSFDbGetModifiedNoteTable(db.handle, (short) 0x7FFF, since, until);
        }
        if (table == 0) {
            return out;
        }
        try {
            for (int id : Standin.idTable(table)) {
                try (NotesFixtures.Note n = NotesFixtures.Note.open(db, id)) {
                    byte[] oid = headerField(n.handle, NotesFixtures.NOTE_FIELD_OID, 28);
                    out.put(hex(Arrays.copyOf(oid, 16)), items(n.handle));
                }
            }
        } finally {
            DominoAPIImpl.IDDestroyTable(table);
        }
        return out;
    }

    static String hex(byte[] bytes) {
        StringBuilder b = new StringBuilder();
        for (byte x : bytes) {
            b.append(String.format("%02x", x));
        }
        return b.toString();
    }

    static void append(long hNote, short flags, String name, short type, byte[] bytes) {
        long memory = nativeCopy(bytes);
        try {
            DominoAPIImpl.NSFItemAppend(hNote, flags, name, type, memory, bytes.length);
        } finally {
            C.free(memory);
        }
    }

    static byte[] number(double d) {
        return ByteBuffer.allocate(8).order(ByteOrder.LITTLE_ENDIAN).putDouble(d).array();
    }

    /** A note with every kind of item the round trip must keep byte for byte. */
    static void fixtureNote(TestDatabase db) {
        try (NotesFixtures.Note n = NotesFixtures.Note.create(db)) {
            long h = n.handle;
            DominoAPIImpl.NSFItemSetText(h, "Plain", "hello");
            DominoAPIImpl.NSFItemSetText(h, "LF", "one\ntwo\n");
            DominoAPIImpl.NSFItemSetText(h, "CRLF", "one\r\ntwo\r\n\r\n");
            DominoAPIImpl.NSFItemSetText(h, "CR", "one\rtwo");
            DominoAPIImpl.NSFItemSetText(h, "Markup", "]]> <script>alert('x')</script> & \"q\" ]]>");
            DominoAPIImpl.NSFItemSetText(h, "Control", "bell\u0007tab\tend\u0001");
            DominoAPIImpl.NSFItemSetText(h, "Accents", "Grüße, €, 日本, 𝄞");
            DominoAPIImpl.NSFItemSetText(h, "Spaces", "   ");
            append(h, (short) 0, "Empty", TYPE_TEXT, new byte[0]);
            append(h, (short) 0, "NotLmbcs", TYPE_TEXT, new byte[] {0x10, (byte) 0xFF, 0, 0x7F, 0x1F});
            append(h, NotesFixtures.ITEM_SUMMARY, "List", TYPE_TEXT_LIST, textList("a", "", "c\r\n", "]]>"));
            append(h, (short) 0, "EmptyList", TYPE_TEXT_LIST, textList());
            append(h, (short) 0, "BrokenList", TYPE_TEXT_LIST, new byte[] {9, 0, 1});
            append(h, (short) 0, "MinusZero", TYPE_NUMBER, number(-0.0));
            append(h, (short) 0, "NaN", TYPE_NUMBER, number(Double.longBitsToDouble(0x7FF8_0000_0000_1234L)));
            append(h, (short) 0, "Infinity", TYPE_NUMBER, number(Double.NEGATIVE_INFINITY));
            append(h, (short) 0, "Big", TYPE_NUMBER, number(1e308));
            append(h, (short) 0, "Tenth", TYPE_NUMBER, number(0.1));
            append(h, (short) 0, "Tiny", TYPE_NUMBER, number(Double.MIN_VALUE));
            append(h, (short) 0, "ShortNumber", TYPE_NUMBER, new byte[] {1, 2, 3});
            append(h, (short) 0, "Time", TYPE_TIME, new byte[] {1, 2, 3, 4, 5, 6, 7, (byte) 0x80});
            append(h, (short) 0x0400, "Composite", (short) 0x0001, new byte[] {0, 1, 2, (byte) 0xFE, (byte) 0xFF});
            append(h, (short) 0, "Odd", (short) 0x7777, new byte[0]);
            DominoAPIImpl.NSFItemSetText(h, "n".repeat(255), "long name");
            DominoAPIImpl.NSFItemSetText(h, "Größe-名前", "non-ASCII name");
            DominoAPIImpl.NSFItemSetText(h, "Plain", "hello");  // set replaces: one item
            n.update();
        }
    }

    // ---- Round trips ----

    @Test
    void everyItemTypeSurvivesTheRoundTripWithItsUnid() throws Exception {
        try (TestDatabase source = new TestDatabase(); TestDatabase target = new TestDatabase()) {
            fixtureNote(source);
            fixtureNote(source);
            Collector xml = exportDatabase(source, 0);
            parse(xml.bytes.toByteArray());  // well-formed for another parser too
            assertFalse(xml.text().contains("<script>"), "markup is escaped");

            importInto(target, new Source(xml.bytes.toByteArray(), Integer.MAX_VALUE));

            Map<String, List<Item>> expected = contents(source);
            Map<String, List<Item>> actual = contents(target);
            assertEquals(2, expected.size());
            assertEquals(expected.keySet(), actual.keySet(), "UNIDs kept");
            expected.forEach((unid, items) -> assertEquals(items, actual.get(unid), unid));
        }
    }

    @Test
    void aMegabyteItemTravelsInPiecesAndOneByteReadsStillImport() {
        byte[] big = new byte[1 << 20];
        for (int i = 0; i < big.length; i++) {
            big[i] = (byte) ('a' + i % 26);
        }
        big[1000] = '\n';
        try (TestDatabase source = new TestDatabase(); TestDatabase viaPieces = new TestDatabase();
                TestDatabase viaBytes = new TestDatabase()) {
            try (NotesFixtures.Note n = NotesFixtures.Note.create(source)) {
                append(n.handle, (short) 0, "Big", TYPE_TEXT, big);
                append(n.handle, (short) 0, "Small", TYPE_TEXT, "x".getBytes(StandardCharsets.US_ASCII));
                n.update();
            }
            Collector xml = exportDatabase(source, 65536);
            assertTrue(xml.pieces.size() > 10, xml.pieces.toString());
            for (int i = 0; i < xml.pieces.size() - 1; i++) {
                assertEquals(65536, xml.pieces.get(i));
            }
            importInto(viaPieces, new Source(xml.bytes.toByteArray(), 4096));
            assertEquals(contents(source), contents(viaPieces));

            // A small note one byte at a time: every call supplies exactly one byte.
            Collector small = new Collector();
            try (TestDatabase one = new TestDatabase()) {
                fixtureNote(one);
                int ex = exporter();
                DominoAPIImpl.DXLExportDatabase(ex, small, one.handle);
                DominoAPIImpl.DXLDeleteExporter(ex);
                Source bytes = new Source(small.bytes.toByteArray(), 1);
                importInto(viaBytes, bytes);
                assertTrue(bytes.calls >= small.bytes.size(), "calls " + bytes.calls);
                assertEquals(contents(one), contents(viaBytes));
            }
        }
    }

    @Test
    void aSingleNoteExportsAsItsOwnDocumentAndOmitsItsIdentityOnRequest() throws Exception {
        try (TestDatabase db = new TestDatabase(); NotesFixtures.Note n = NotesFixtures.Note.create(db)) {
            DominoAPIImpl.NSFItemSetText(n.handle, "Subject", "hi");
            n.update();
            int ex = exporter();
            try {
                Collector full = new Collector();
                DominoAPIImpl.DXLExportNote(ex, full, n.handle);
                Document doc = parse(full.bytes.toByteArray());
                assertEquals("note", doc.getDocumentElement().getTagName());
                assertEquals(32, doc.getDocumentElement().getAttribute("unid").length());

                C.setDWORD(value, 0, 1);
                assertTrue(DominoAPIImpl.DXLSetExporterProperty(ex, OMIT_NOTE_INFO, value));
                C.setDWORD(value, 0, 0);
                assertTrue(DominoAPIImpl.DXLGetExporterProperty(ex, OMIT_NOTE_INFO, value));
                assertEquals(1, C.getDWORD(value, 0));
                Collector bare = new Collector();
                DominoAPIImpl.DXLExportNote(ex, bare, n.handle);
                assertFalse(parse(bare.bytes.toByteArray()).getDocumentElement().hasAttribute("unid"));
                assertFalse(DominoAPIImpl.DXLExportWasErrorLogged(ex));
            } finally {
                DominoAPIImpl.DXLDeleteExporter(ex);
            }
        }
    }

    @Test
    void theAclExportsAsAnElementOfItsOwn() throws Exception {
        try (TestDatabase db = new TestDatabase()) {
            int ex = exporter();
            Collector out = new Collector();
            DominoAPIImpl.DXLExportACL(ex, out, db.handle);
            DominoAPIImpl.DXLDeleteExporter(ex);
            Document doc = parse(out.bytes.toByteArray());
            assertEquals("acl", doc.getDocumentElement().getTagName());
            assertEquals("-Default-", ((org.w3c.dom.Element) doc.getElementsByTagName("entry").item(0)).getAttribute("name"));
            assertEquals("6", ((org.w3c.dom.Element) doc.getElementsByTagName("entry").item(0)).getAttribute("level"));
        }
    }

    @Test
    void anIdTableWithAMissingNoteExportsTheRestAndLogsTheMissingOne() throws Exception {
        try (TestDatabase db = new TestDatabase()) {
            fixtureNote(db);
            long table = DominoAPIImpl.IDCreateTable(4);
            DominoAPIImpl.IDInsert(table, 4);
            DominoAPIImpl.IDInsert(table, 400);
            int ex = exporter();
            try {
                Collector out = new Collector();
                DominoException e = assertThrows(DominoException.class,
                        () -> DominoAPIImpl.DXLExportIDTable(ex, out, db.handle, table));
                assertEquals(ERR_DXL_EXPORT, e.getStatus());
                assertTrue(DominoAPIImpl.DXLExportWasErrorLogged(ex));
                assertEquals(1, parse(out.bytes.toByteArray()).getElementsByTagName("note").getLength());
                assertTrue(DominoAPIImpl.DXLGetExporterProperty(ex, EXPORT_LOG, value));
                assertTrue(memoryText(C.getDWORD(value, 0) & 0xFFFF_FFFFL).contains("note 400"));
            } finally {
                DominoAPIImpl.DXLDeleteExporter(ex);
                DominoAPIImpl.IDDestroyTable(table);
            }
        }
    }

    /** The importer's note action decides what a UNID already in the database means. */
    @ParameterizedTest(name = "action {0}")
    @MethodSource("actions")
    void noteActions(int action, int notesAfter, String subjectAfter, boolean unidKept) {
        try (TestDatabase db = new TestDatabase(); NotesFixtures.Note n = NotesFixtures.Note.create(db)) {
            DominoAPIImpl.NSFItemSetText(n.handle, "Subject", "before");
            n.update();
            Collector xml = new Collector();
            int ex = exporter();
            DominoAPIImpl.DXLExportNote(ex, xml, n.handle);
            DominoAPIImpl.DXLDeleteExporter(ex);
            String changed = xml.text().replace("before", "after");

            int im = importer();
            try {
                C.setDWORD(value, 0, action);
                assertTrue(DominoAPIImpl.DXLSetImporterProperty(im, NOTE_ACTION, value));
                DominoAPIImpl.DXLImport(im, new Source(changed), db.handle);
                assertEquals(action == IGNORE ? 0 : 1, importedIds(im).length);
            } finally {
                DominoAPIImpl.DXLDeleteImporter(im);
            }
            Map<String, List<Item>> after = contents(db);
            assertEquals(notesAfter, after.size());
            byte[] oid = headerField(n.handle, NotesFixtures.NOTE_FIELD_OID, 28);
            String original = hex(Arrays.copyOf(oid, 16));
            List<String> subjects = new ArrayList<>();
            after.forEach((unid, items) -> items.stream().filter(i -> i.name().equals("Subject"))
                    .forEach(i -> subjects.add(new String(i.value(), 2, i.value().length - 2, StandardCharsets.US_ASCII))));
            assertTrue(subjects.contains(subjectAfter), subjects.toString());
            assertEquals(unidKept, after.get(original).stream()
                    .anyMatch(i -> i.name().equals("Subject") && new String(i.value(), StandardCharsets.US_ASCII).endsWith("after")));
        }
    }

    static Stream<Arguments> actions() {
        return Stream.of(
                Arguments.of(CREATE, 2, "after", false),
                Arguments.of(IGNORE, 1, "before", false),
                Arguments.of(REPLACE, 1, "after", true));
    }

    // ---- Hostile input ----

    static String note(int i, String value) {
        return "  <note class=\"1\">\n    <item name=\"N\"><text>" + value + i + "</text></item>\n  </note>\n";
    }

    static Stream<Arguments> hostile() {
        String head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<database>\n";
        String bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n"
                + " <!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
                + " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n]>\n"
                + "<database><note><item name=\"N\"><text>&lol3;</text></item></note></database>";
        String external = "<?xml version=\"1.0\"?>\n<!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                + "<database><note><item name=\"N\"><text>&x;</text></item></note></database>";
        ByteArrayOutputStream badUtf8 = new ByteArrayOutputStream();
        badUtf8.writeBytes((head + note(1, "ok")).getBytes(StandardCharsets.UTF_8));
        badUtf8.writeBytes("<note><item name=\"N\"><text>\u00ff\u00fe</text></item></note>".getBytes(StandardCharsets.ISO_8859_1));
        byte[] withBad = badUtf8.toByteArray();
        StringBuilder fifthBroken = new StringBuilder(head);
        for (int i = 1; i <= 5; i++) {
            fifthBroken.append(i == 3
                    ? "  <note class=\"1\">\n    <item name=\"N\"><raw type=\"1\">@@not base64@@</raw></item>\n  </note>\n"
                    : note(i, "n"));
        }
        fifthBroken.append("</database>\n");
        return Stream.of(
                Arguments.of("truncated", (head + note(1, "a") + "  <note><item name=\"N\"><te").getBytes(StandardCharsets.UTF_8), 1, ""),
                Arguments.of("entity bomb", bomb.getBytes(StandardCharsets.UTF_8), 0, "DOCTYPE"),
                Arguments.of("external entity", external.getBytes(StandardCharsets.UTF_8), 0, "DOCTYPE"),
                Arguments.of("invalid UTF-8", withBad, 1, ""),
                Arguments.of("bad base64 in note 3 of 5", fifthBroken.toString().getBytes(StandardCharsets.UTF_8), 2, "line 10:"),
                Arguments.of("two values", (head + "<note><item name=\"N\"><text/><text/></item></note></database>").getBytes(StandardCharsets.UTF_8), 0, "two values"),
                Arguments.of("long name", (head + "<note><item name=\"" + "x".repeat(256) + "\"><text/></item></note></database>").getBytes(StandardCharsets.UTF_8), 0, "255"),
                Arguments.of("not ours", "<html><body/></html>".getBytes(StandardCharsets.UTF_8), 0, "root"),
                Arguments.of("empty", new byte[0], 0, ""));
    }

    /** Bad input stops the import with its status and a log line; notes before it stay stored. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("hostile")
    void hostileInputIsRefusedAndLogged(String name, byte[] xml, int stored, String logged) {
        try (TestDatabase db = new TestDatabase()) {
            int im = importer();
            try {
                DominoException e = assertThrows(DominoException.class,
                        () -> DominoAPIImpl.DXLImport(im, new Source(xml, 7), db.handle));
                assertEquals(ERR_DXL_IMPORT, e.getStatus());
                assertTrue(DominoAPIImpl.DXLImportWasErrorLogged(im));
                String log = importLog(im);
                assertTrue(log.startsWith("line "), log);
                assertTrue(log.contains(logged), log);
                assertEquals(stored, importedIds(im).length, log);
                assertEquals(stored, contents(db).size());
                // The importer stays usable, and a good import clears the log.
                DominoAPIImpl.DXLImport(im, new Source("<database/>"), db.handle);
                assertFalse(DominoAPIImpl.DXLImportWasErrorLogged(im));
            } finally {
                DominoAPIImpl.DXLDeleteImporter(im);
            }
        }
    }

    // ---- The reader's count, null objects and objects that throw ----

    static Stream<Arguments> badCounts() {
        return Stream.of(Arguments.of(+1), Arguments.of(Integer.MIN_VALUE), Arguments.of(-1));
    }

    /**
     * A count above the buffer would make the server read past it: the routine refuses it
     * with IllegalStateException, supplies nothing, and the importer stays usable.
     */
    @ParameterizedTest(name = "answer {0}")
    @MethodSource("badCounts")
    void aCountOutsideTheBufferRaisesIllegalStateException(int answer) {
        try (TestDatabase db = new TestDatabase()) {
            int im = importer();
            try {
                int[] calls = {0};
                XML_READ_FUNCTION liar = new XML_READ_FUNCTION() {
                    @Override
                    public int callback(long buffer, int size) {
                        calls[0]++;
                        return answer > 0 ? size + answer : answer;
                    }
                };
                assertThrows(IllegalStateException.class, () -> DominoAPIImpl.DXLImport(im, liar, db.handle));
                assertEquals(1, calls[0], "no call after the refusal");
                assertEquals(0, contents(db).size());
                DominoAPIImpl.DXLImport(im, new Source("<database>" + note(1, "n") + "</database>"), db.handle);
                assertEquals(1, contents(db).size());
            } finally {
                DominoAPIImpl.DXLDeleteImporter(im);
            }
        }
    }

    @Test
    void nullWritersAndReadersRaiseNullPointerExceptionBeforeTheServer() {
        Standin.record(true);
        int ex = exporter();
        int im = importer();
        try {
            List<Runnable> calls = List.of(
                    () -> DominoAPIImpl.DXLExportNote(ex, null, 1),
                    () -> DominoAPIImpl.DXLExportDatabase(ex, null, 1),
                    () -> DominoAPIImpl.DXLExportACL(ex, null, 1),
                    () -> DominoAPIImpl.DXLExportIDTable(ex, null, 1, 1),
                    () -> DominoAPIImpl.DXLImport(im, null, 1));
            for (Runnable call : calls) {
                assertThrows(NullPointerException.class, call::run);
            }
            for (String f : List.of("DXLExportNote", "DXLExportDatabase", "DXLExportACL", "DXLExportIDTable", "DXLImport")) {
                assertEquals(0, Standin.callCount(f), f);
            }
        } finally {
            DominoAPIImpl.DXLDeleteExporter(ex);
            DominoAPIImpl.DXLDeleteImporter(im);
        }
    }

    static final class Boom extends RuntimeException {
        private static final long serialVersionUID = 1L;

        Boom() {
            super("from Java");
        }
    }

    @Test
    void aWriterOrReaderThatThrowsEndsTheCallWithItsOwnException() {
        try (TestDatabase db = new TestDatabase()) {
            fixtureNote(db);
            int ex = exporter();
            int im = importer();
            try {
                int[] writes = {0};
                XML_WRITE_FUNCTION throwing = new XML_WRITE_FUNCTION() {
                    @Override
                    public void callback(long buffer, int length) {
                        writes[0]++;
                        throw new Boom();
                    }
                };
                C.setDWORD(value, 0, 64);
                DominoAPIImpl.DXLSetExporterProperty(ex, PIECE_SIZE, value);
                assertThrows(Boom.class, () -> DominoAPIImpl.DXLExportDatabase(ex, throwing, db.handle));
                assertEquals(1, writes[0], "no Java call while the exception is pending");
                Collector ok = new Collector();
                DominoAPIImpl.DXLExportDatabase(ex, ok, db.handle);
                assertTrue(ok.text().endsWith("</database>\n"), ok.text());

                XML_READ_FUNCTION failing = new XML_READ_FUNCTION() {
                    @Override
                    public int callback(long buffer, int size) {
                        throw new Boom();
                    }
                };
                try (TestDatabase target = new TestDatabase()) {
                    assertThrows(Boom.class, () -> DominoAPIImpl.DXLImport(im, failing, target.handle));
                    DominoAPIImpl.DXLImport(im, new Source(ok.bytes.toByteArray(), 100), target.handle);
                    assertEquals(contents(db), contents(target));
                }
            } finally {
                DominoAPIImpl.DXLDeleteExporter(ex);
                DominoAPIImpl.DXLDeleteImporter(im);
            }
        }
    }

    // ---- Properties ----

    static Stream<Arguments> properties() {
        return Stream.of(
                Arguments.of("exporter unknown get", (Supplier<Boolean>) () -> get(true, 99), ERR_DXL_PROPERTY),
                Arguments.of("exporter unknown set", (Supplier<Boolean>) () -> set(true, 99), ERR_DXL_PROPERTY),
                Arguments.of("exporter log is read only", (Supplier<Boolean>) () -> set(true, EXPORT_LOG), ERR_PROPERTY_READ_ONLY),
                Arguments.of("importer unknown get", (Supplier<Boolean>) () -> get(false, 0), ERR_DXL_PROPERTY),
                Arguments.of("importer table is read only", (Supplier<Boolean>) () -> set(false, IMPORT_TABLE), ERR_PROPERTY_READ_ONLY));
    }

    private static boolean get(boolean exporter, int property) {
        int h = exporter ? DominoAPIImpl.DXLCreateExporter() : DominoAPIImpl.DXLCreateImporter();
        try {
            return exporter ? DominoAPIImpl.DXLGetExporterProperty(h, property, value)
                    : DominoAPIImpl.DXLGetImporterProperty(h, property, value);
        } finally {
            delete(exporter, h);
        }
    }

    private static boolean set(boolean exporter, int property) {
        int h = exporter ? DominoAPIImpl.DXLCreateExporter() : DominoAPIImpl.DXLCreateImporter();
        try {
            return exporter ? DominoAPIImpl.DXLSetExporterProperty(h, property, value)
                    : DominoAPIImpl.DXLSetImporterProperty(h, property, value);
        } finally {
            delete(exporter, h);
        }
    }

    private static void delete(boolean exporter, int h) {
        if (exporter) {
            DominoAPIImpl.DXLDeleteExporter(h);
        } else {
            DominoAPIImpl.DXLDeleteImporter(h);
        }
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("properties")
    void unknownAndReadOnlyPropertiesAnswerAStatus(String name, Supplier<Boolean> call, int status) {
        assertEquals(status, assertThrows(DominoException.class, call::get).getStatus());
    }

    // ---- What the server receives; injected failures ----

    private static Arguments row(String function, Supplier<Object> call, Object neutral, String... seen) {
        return Arguments.of(function, call, neutral, expect(seen));
    }

    static Stream<Arguments> calls() {
        long h = HIGH | 0x8000_0011L;
        long db = HIGH | 0x8000_0012L;
        long t = HIGH | 0x8000_0013L;
        return Stream.of(
                row("DXLCreateExporter", () -> DominoAPIImpl.DXLCreateExporter(), 0, "prethDXLExport", "ptr"),
                row("DXLCreateImporter", () -> DominoAPIImpl.DXLCreateImporter(), 0, "prethDXLImport", "ptr"),
                row("DXLGetExporterProperty", () -> DominoAPIImpl.DXLGetExporterProperty(h, -2, 0), false,
                        "hDXLExport", "0x80000011", "prop", "4294967294", "retPropValue", null),
                row("DXLSetExporterProperty", () -> DominoAPIImpl.DXLSetExporterProperty(h, 2, value), false,
                        "hDXLExport", "0x80000011", "prop", "2", "propValue", "ptr"),
                row("DXLGetImporterProperty", () -> DominoAPIImpl.DXLGetImporterProperty(h, 3, value), false,
                        "hDXLImport", "0x80000011", "prop", "3", "retPropValue", "ptr"),
                row("DXLSetImporterProperty", () -> DominoAPIImpl.DXLSetImporterProperty(h, 1, 0), false,
                        "hDXLImport", "0x80000011", "prop", "1", "propValue", null),
                row("DXLExportNote", run(() -> DominoAPIImpl.DXLExportNote(h, DISCARD, db)), null,
                        "hDXLExport", "0x80000011", "hNote", "0x80000012", "pDXLWriteFunc", "ptr", "pExAction", "ptr"),
                row("DXLExportDatabase", run(() -> DominoAPIImpl.DXLExportDatabase(h, DISCARD, db)), null,
                        "hDXLExport", "0x80000011", "hDB", "0x80000012"),
                row("DXLExportACL", run(() -> DominoAPIImpl.DXLExportACL(h, DISCARD, db)), null,
                        "hDXLExport", "0x80000011", "hDB", "0x80000012"),
                row("DXLExportIDTable", run(() -> DominoAPIImpl.DXLExportIDTable(h, DISCARD, db, t)), null,
                        "hDXLExport", "0x80000011", "hDB", "0x80000012", "hIDTable", "0x80000013", "pExAction", "ptr"),
                row("DXLImport", run(() -> DominoAPIImpl.DXLImport(h, EMPTY, db)), null,
                        "hDXLImport", "0x80000011", "hDB", "0x80000012", "pDXLReaderFunc", "ptr"));
    }

    @ParameterizedTest(name = "{0} {3}")
    @MethodSource("calls")
    void argumentsReachTheServerAndFailuresRaise(String function, Supplier<Object> call, Object neutral,
            Map<String, String> seen) {
        assertFailureRaisedAfter(function, call, seen);
    }

    /** The functions without a STATUS: the low 32 bits reach the server, nothing raises. */
    @Test
    void deleteAndErrorLoggedNeverRaise() {
        Standin.record(true);
        long junk = HIGH | 0x8000_0044L;
        assertDoesNotThrow(() -> DominoAPIImpl.DXLDeleteExporter(junk));
        assertDoesNotThrow(() -> DominoAPIImpl.DXLDeleteImporter(junk));
        assertFalse(DominoAPIImpl.DXLExportWasErrorLogged(junk));
        assertFalse(DominoAPIImpl.DXLImportWasErrorLogged(junk));
        for (String f : List.of("DXLDeleteExporter", "DXLDeleteImporter", "DXLExportWasErrorLogged", "DXLImportWasErrorLogged")) {
            String key = f.contains("Import") ? "hDXLImport" : "hDXLExport";
            assertEquals("0x80000044", Standin.lastArgs(f).get(key), f);
        }
        // An int handle widened to long reaches the server unchanged: it is really deleted.
        int ex = exporter();
        DominoAPIImpl.DXLDeleteExporter(ex);
        assertEquals(ERR_INVALID_HANDLE, assertThrows(DominoException.class,
                () -> DominoAPIImpl.DXLGetExporterProperty(ex, PIECE_SIZE, value)).getStatus());
        assertNull(Standin.openHandleCounts().get("dxlexporter"));
    }
}
