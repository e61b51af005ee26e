package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.run;
import static com.velkora.domino.napi.NotesFixtures.assertFailureRaisedAfter;
import static com.velkora.domino.napi.NotesFixtures.expect;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.HTMLAPIReference;
import com.velkora.domino.napi.struct.HTMLAPI_URLArg;
import com.velkora.standin.Standin;
import java.io.ByteArrayOutputStream;
import java.io.StringReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.function.Supplier;
import java.util.stream.Stream;
import javax.swing.text.MutableAttributeSet;
import javax.swing.text.html.HTML;
import javax.swing.text.html.HTMLEditorKit;
import javax.swing.text.html.parser.ParserDelegator;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * HTML conversion through the bridge: the engine's nesting, a note's HTML read in pieces and
 * parsed, references fixed up and rewritten, the two array-building natives with null and
 * closed elements, and what the server receives when it fails.
 */
@ExtendWith(StandinRuntime.class)
class HtmlTest {
    static final int TEXTLENGTH = 0;
    static final int NUMREFS = 1;
    static final int ERR_HTML_NOT_INITIALIZED = 0x3F10;
    static final int ERR_HTML_OPTION = 0x3F13;
    static final int ERR_PROPERTY_READ_ONLY = 0x3F01;
    static final int ERR_INVALID_ARGUMENT = 0x3E07;
    private static final int FAILURE = 0xC000 | 0x3E20;
    private static final long HIGH = 0x5A5A_5A5A_0000_0000L;

    private long hHTML;

    @BeforeEach
    void start() {
        assertTrue(DominoAPIImpl.HTMLProcessInitialize());
        hHTML = DominoAPIImpl.HTMLCreateConverter();
        assertNotEquals(0, hHTML);
    }

    @AfterEach
    void stop() {
        if (hHTML != 0) {
            assertTrue(DominoAPIImpl.HTMLDestroyConverter(hHTML));
        }
        DominoAPIImpl.HTMLProcessTerminate();
    }

    static int property(long h, int type) {
        long v = C.calloc(1, 4);
        try {
            assertTrue(DominoAPIImpl.HTMLGetProperty(h, type, v));
            return C.getDWORD(v, 0);
        } finally {
            C.free(v);
        }
    }

    /** The whole text, fetched in pieces of {@code piece} bytes and joined as bytes. */
    static byte[] text(long h, int piece, List<Integer> sizes) {
        long buffer = C.malloc(piece);
        try {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            while (true) {
                BaseIntRef length = new BaseIntRef(piece);
                DominoAPIImpl.HTMLGetText(h, out.size(), length, buffer);
                if (length.get() == 0) {
                    return out.toByteArray();
                }
                byte[] b = new byte[length.get()];
                C.readByteArray(b, 0, buffer, 0, b.length);
                out.writeBytes(b);
                sizes.add(length.get());
            }
        } finally {
            C.free(buffer);
        }
    }

    /** Start tags and text as a real HTML parser sees them. */
    static final class Seen extends HTMLEditorKit.ParserCallback {
        final List<HTML.Tag> tags = new ArrayList<>();
        final StringBuilder text = new StringBuilder();
        final List<String> hrefs = new ArrayList<>();

        @Override
        public void handleStartTag(HTML.Tag t, MutableAttributeSet a, int pos) {
            tags.add(t);
            if (t == HTML.Tag.A) {
                hrefs.add((String) a.getAttribute(HTML.Attribute.HREF));
            }
        }

        @Override
        public void handleSimpleTag(HTML.Tag t, MutableAttributeSet a, int pos) {
            tags.add(t);
        }

        @Override
        public void handleText(char[] data, int pos) {
            text.append(data);
        }
    }

    static Seen parse(String html) throws Exception {
        Seen seen = new Seen();
        new ParserDelegator().parse(new StringReader(html), seen, true);
        return seen;
    }

    static NotesFixtures.Note sample(TestDatabase db) {
        NotesFixtures.Note n = NotesFixtures.Note.create(db);
        DominoAPIImpl.NSFItemSetText(n.handle, "Subject", "<script>alert('x')</script> & ü");
        DominoAPIImpl.NSFItemSetText(n.handle, "Body",
                "Grüße aus Köln, € 日本 𝄞\nsee https://example.com/a?b=1#part and\r\nhttp://velkora.test/x");
        return n;
    }

    @Test
    void aNoteBecomesHtmlInPiecesThatJoinToTheWholeAndEscapeItsText() throws Exception {
        try (TestDatabase db = new TestDatabase(); NotesFixtures.Note n = sample(db)) {
            DominoAPIImpl.HTMLConvertNote(hHTML, db.handle, n.handle, null);
            List<Integer> sizes = new ArrayList<>();
            byte[] pieces = text(hHTML, 7, sizes);
            assertEquals(property(hHTML, TEXTLENGTH), pieces.length);
            assertTrue(sizes.stream().limit(sizes.size() - 1).allMatch(s -> s == 7), sizes.toString());
            assertArrayEquals(pieces, text(hHTML, 1 << 16, new ArrayList<>()), "pieces join to the whole");

            String html = new String(pieces, StandardCharsets.UTF_8);
            assertFalse(html.contains("\uFFFD"), html);
            Seen seen = parse(html);
            assertFalse(seen.tags.contains(HTML.Tag.SCRIPT), html);
            assertTrue(seen.text.toString().contains("<script>alert('x')</script> & ü"), seen.text.toString());
            assertTrue(seen.text.toString().contains("Grüße aus Köln, € 日本 𝄞"), seen.text.toString());
            assertTrue(seen.tags.contains(HTML.Tag.H2));
            assertEquals(List.of("https://example.com/a?b=1#part", "http://velkora.test/x"), seen.hrefs);
            assertEquals(2, property(hHTML, NUMREFS));
        }
    }

    @Test
    void anOptionChangesTheOutputAndBadOptionsAreRefused() throws Exception {
        try (TestDatabase db = new TestDatabase(); NotesFixtures.Note n = sample(db)) {
            Standin.record(true);
            assertTrue(DominoAPIImpl.HTMLSetHTMLOptions(hHTML, new String[] {"ItemHeadings=0", "Other=é"}));
            Map<String, String> args = Standin.lastArgs("HTMLSetHTMLOptions");
            assertEquals("2", args.get("count"));
            assertTrue(args.get("option[1]").startsWith("Other="), args.toString());
            DominoAPIImpl.HTMLConvertNote(hHTML, db.handle, n.handle, null);
            assertFalse(parse(new String(text(hHTML, 64, new ArrayList<>()), StandardCharsets.UTF_8)).tags.contains(HTML.Tag.H2));

            assertTrue(DominoAPIImpl.HTMLSetHTMLOptions(hHTML, null), "null is an empty list");
            assertEquals("0", Standin.lastArgs("HTMLSetHTMLOptions").get("count"));

            int before = Standin.callCount("HTMLSetHTMLOptions");
            for (int i = 0; i < 3; i++) {
                String[] withNull = {"A=1", "B=2", "C=3"};
                withNull[i] = null;
                NullPointerException e = assertThrows(NullPointerException.class,
                        () -> DominoAPIImpl.HTMLSetHTMLOptions(hHTML, withNull));
                assertTrue(e.getMessage().contains("options[" + i + "]"), e.getMessage());
            }
            assertEquals(before, Standin.callCount("HTMLSetHTMLOptions"), "the server is not called");
            assertEquals(ERR_HTML_OPTION, assertThrows(DominoException.class,
                    () -> DominoAPIImpl.HTMLSetHTMLOptions(hHTML, new String[] {"novalue"})).getStatus());
        }
    }

    static HTMLAPI_URLArg arg(int id, double number) {
        HTMLAPI_URLArg a = new HTMLAPI_URLArg();
        a.setId(id);
        a.setType(1);
        a.setValueNumber(number);
        return a;
    }

    @Test
    void referencesAreFixedUpInsideTheirBlockAndRewritten(@TempDir Path dir) throws Exception {
        Path file = Files.writeString(dir.resolve("report.txt"), "attached");
        HTMLAPI_URLArg[] urlArgs = {arg(7, 1.5), arg(8, -2), arg(9, 1e300)};
        try (TestDatabase db = new TestDatabase(); NotesFixtures.Note n = sample(db)) {
            DominoAPIImpl.NSFNoteAttachFile(n.handle, null, file.toString(), null, (short) 0);
            DominoAPIImpl.HTMLConvertNote(hHTML, db.handle, n.handle, urlArgs);
            assertEquals(3, property(hHTML, NUMREFS));

            long hRef = DominoAPIImpl.HTMLGetReference(hHTML, 0) & 0xFFFF_FFFFL;
            assertEquals(hRef, DominoAPIImpl.HTMLGetReference(hHTML, 0) & 0xFFFF_FFFFL, "one block per reference");
            long address = DominoAPIImpl.HTMLLockAndFixupReference(hRef);
            try {
                HTMLAPIReference ref = new HTMLAPIReference(address);
                assertEquals(1, ref.getRefType());
                assertEquals("https://example.com/a?b=1#part", ref.getRefText());
                assertEquals("part", ref.getFragment());
                assertEquals(1, ref.getTargetCount());
                assertEquals("https://example.com/a?b=1#part", ref.getPrimary().getValueString());
                long end = address + 4096;
                for (long p : new long[] {ref.getRefTextPointer(), ref.getTargets(), ref.getArgs()}) {
                    assertTrue(p > address && p < end, "inside the block: " + p);
                }
                // The URL arguments arrive as the three records, in order.
                assertEquals(3, ref.getArgCount());
                for (int i = 0; i < 3; i++) {
                    assertEquals(urlArgs[i].getId(), ref.getArg(i).getId());
                    assertEquals(urlArgs[i].getValueNumber(), ref.getArg(i).getValueNumber());
                }
            } finally {
                DominoAPIImpl.OSUnlockObject(hRef);
            }

            long attachment = DominoAPIImpl.HTMLGetReference(hHTML, 2) & 0xFFFF_FFFFL;
            HTMLAPIReference file2 = new HTMLAPIReference(DominoAPIImpl.HTMLLockAndFixupReference(attachment));
            try {
                assertEquals(2, file2.getRefType());
                assertEquals(4, file2.getTargetCount());
                assertEquals("report.txt", file2.getPrimary().getValueString());
                assertEquals(db.path, file2.getTarget(0).getValueString());
                assertTrue(file2.getRefText().endsWith("/$FILE/report.txt?OpenElement"), file2.getRefText());
            } finally {
                DominoAPIImpl.OSUnlockObject(attachment);
            }

            DominoAPIImpl.HTMLSetReferenceText(hHTML, 1, "https://rewritten.test/?q=<x>&y");
            String html = new String(text(hHTML, 100, new ArrayList<>()), StandardCharsets.UTF_8);
            Seen seen = parse(html);
            assertFalse(seen.hrefs.contains("http://velkora.test/x"), html);
            assertTrue(seen.hrefs.stream().anyMatch(h -> h.startsWith("https://rewritten.test/")), seen.hrefs.toString());
            assertEquals(html.getBytes(StandardCharsets.UTF_8).length, property(hHTML, TEXTLENGTH));
            long rewritten = DominoAPIImpl.HTMLGetReference(hHTML, 1) & 0xFFFF_FFFFL;
            HTMLAPIReference r = new HTMLAPIReference(DominoAPIImpl.HTMLLockAndFixupReference(rewritten));
            assertEquals("https://rewritten.test/?q=<x>&y", r.getRefText());
            DominoAPIImpl.OSUnlockObject(rewritten);

            assertTrue(DominoAPIImpl.HTMLDestroyConverter(hHTML));
            hHTML = 0;
            Map<String, Integer> open = Standin.openHandleCounts();
            assertNull(open.get("htmlconverter"), open.toString());
        } finally {
            for (HTMLAPI_URLArg a : urlArgs) {
                a.close();
            }
        }
    }

    @Test
    void urlArgumentArraysAreCheckedElementByElement() {
        try (TestDatabase db = new TestDatabase(); NotesFixtures.Note n = sample(db)) {
            Standin.record(true);
            DominoAPIImpl.HTMLConvertNote(hHTML, db.handle, n.handle, null);
            assertEquals("0", Standin.lastArgs("HTMLConvertNote").get("NumArgs"));
            assertNull(Standin.lastArgs("HTMLConvertNote").get("pArgs"));
            assertTrue(Standin.lastArgs("HTMLConvertNote").containsKey("pArgs"));

            // A long array: each element's local reference is dropped as the copy goes on.
            HTMLAPI_URLArg[] many = new HTMLAPI_URLArg[2000];
            for (int i = 0; i < many.length; i++) {
                many[i] = arg(i, i);
            }
            DominoAPIImpl.HTMLConvertNote(hHTML, db.handle, n.handle, many);
            assertEquals("2000", Standin.lastArgs("HTMLConvertNote").get("NumArgs"));
            long hRef = DominoAPIImpl.HTMLGetReference(hHTML, 0) & 0xFFFF_FFFFL;
            HTMLAPIReference ref = new HTMLAPIReference(DominoAPIImpl.HTMLLockAndFixupReference(hRef));
            assertEquals(1999, ref.getArg(1999).getId());
            DominoAPIImpl.OSUnlockObject(hRef);

            int calls = Standin.callCount("HTMLConvertNote");
            HTMLAPI_URLArg closed = arg(1, 1);
            closed.close();
            for (HTMLAPI_URLArg[] bad : List.of(new HTMLAPI_URLArg[] {many[0], null}, new HTMLAPI_URLArg[] {closed})) {
                NullPointerException e = assertThrows(NullPointerException.class,
                        () -> DominoAPIImpl.HTMLConvertNote(hHTML, db.handle, n.handle, bad));
                assertTrue(e.getMessage().startsWith("args["), e.getMessage());
            }
            assertEquals(calls, Standin.callCount("HTMLConvertNote"));
            for (HTMLAPI_URLArg a : many) {
                a.close();
            }
        }
    }

    @Test
    void getTextRefusesANegativeSizeAndReportsWhatItWrote() {
        try (TestDatabase db = new TestDatabase(); NotesFixtures.Note n = sample(db)) {
            DominoAPIImpl.HTMLConvertItem(hHTML, db.handle, n.handle, "Subject");
            int total = property(hHTML, TEXTLENGTH);
            Standin.record(true);
            BaseIntRef length = new BaseIntRef(-1);
            assertThrows(IllegalArgumentException.class, () -> DominoAPIImpl.HTMLGetText(hHTML, 0, length, 0));
            assertEquals(-1, length.get(), "the object keeps its value");
            assertEquals(0, Standin.callCount("HTMLGetText"));

            long buffer = C.malloc(total + 10);
            try {
                BaseIntRef room = new BaseIntRef(total + 10);
                DominoAPIImpl.HTMLGetText(hHTML, 0, room, buffer);
                assertEquals(total, room.get());
                assertEquals(String.valueOf(total + 10), Standin.lastArgs("HTMLGetText").get("*pTextLength"));
                BaseIntRef beyond = new BaseIntRef(4);
                assertEquals(ERR_INVALID_ARGUMENT, assertThrows(DominoException.class,
                        () -> DominoAPIImpl.HTMLGetText(hHTML, total + 1, beyond, buffer)).getStatus());
                assertEquals(4, beyond.get(), "written back after the failure: nothing was copied");
                assertThrows(NullPointerException.class, () -> DominoAPIImpl.HTMLGetText(hHTML, 0, new BaseIntRef(5), 0));
            } finally {
                C.free(buffer);
            }
        }
    }

    @Test
    void elementsItemsAndTheEngineNesting() throws Exception {
        try (TestDatabase db = new TestDatabase(); NotesFixtures.Note n = NotesFixtures.Note.create(db)) {
            byte[] entries = NotesFixtures.textList("first", "<b>second</b>", "third");
            long list = NotesFixtures.nativeCopy(entries);
            DominoAPIImpl.NSFItemAppend(n.handle, (short) 0, "List", NotesFixtures.TYPE_TEXT_LIST, list, entries.length);
            C.free(list);
            DominoAPIImpl.HTMLConvertElement(hHTML, db.handle, n.handle, "List", 1, 3);
            String html = new String(text(hHTML, 16, new ArrayList<>()), StandardCharsets.UTF_8);
            assertTrue(parse(html).text.toString().contains("second</b>"), html);
            assertFalse(html.contains("first") || html.contains("third"), html);
            assertEquals(546, assertThrows(DominoException.class,
                    () -> DominoAPIImpl.HTMLConvertItem(hHTML, db.handle, n.handle, "Missing")).getCode());
            assertEquals(0, property(hHTML, TEXTLENGTH), "a failed conversion leaves no text");
            long v = C.calloc(1, 4);
            assertEquals(ERR_PROPERTY_READ_ONLY, assertThrows(DominoException.class,
                    () -> DominoAPIImpl.HTMLSetProperty(hHTML, TEXTLENGTH, v)).getStatus());
            C.free(v);
        }
        // Nesting: a second start needs a second stop; outside, no converter.
        assertTrue(DominoAPIImpl.HTMLProcessInitialize());
        DominoAPIImpl.HTMLProcessTerminate();
        long second = DominoAPIImpl.HTMLCreateConverter();
        assertTrue(DominoAPIImpl.HTMLDestroyConverter(second));
        DominoAPIImpl.HTMLProcessTerminate();
        assertEquals(ERR_HTML_NOT_INITIALIZED, assertThrows(DominoException.class,
                DominoAPIImpl::HTMLCreateConverter).getStatus());
        assertTrue(DominoAPIImpl.HTMLProcessInitialize());  // for the converter's own stop
    }

    // ---- What the server receives; injected failures ----

    private static Arguments row(String function, Supplier<Object> call, Object neutral, String... seen) {
        return Arguments.of(function, call, neutral, expect(seen));
    }

    static Stream<Arguments> calls() {
        long h = HIGH | 0x8000_0021L;
        long db = HIGH | 0x8000_0022L;
        long note = HIGH | 0x8000_0023L;
        return Stream.of(
                row("HTMLProcessInitialize", DominoAPIImpl::HTMLProcessInitialize, false),
                row("HTMLCreateConverter", DominoAPIImpl::HTMLCreateConverter, 0, "phHTML", "ptr"),
                row("HTMLDestroyConverter", () -> DominoAPIImpl.HTMLDestroyConverter(h), false, "hHTML", "0x80000021"),
                row("HTMLSetHTMLOptions", () -> DominoAPIImpl.HTMLSetHTMLOptions(h, new String[0]), false,
                        "hHTML", "0x80000021", "optionList", "ptr", "count", "0"),
                row("HTMLGetProperty", () -> DominoAPIImpl.HTMLGetProperty(h, -1, 0), false,
                        "hHTML", "0x80000021", "PropertyType", "-1", "pProperty", null),
                row("HTMLSetProperty", () -> DominoAPIImpl.HTMLSetProperty(h, 1, 16), false,
                        "PropertyType", "1", "pProperty", "ptr"),
                row("HTMLConvertNote", run(() -> DominoAPIImpl.HTMLConvertNote(h, db, note, new HTMLAPI_URLArg[0])), null,
                        "hHTML", "0x80000021", "hDB", "0x80000022", "hNote", "0x80000023", "NumArgs", "0"),
                row("HTMLConvertItem", run(() -> DominoAPIImpl.HTMLConvertItem(h, db, note, "Body")), null,
                        "hDB", "0x80000022", "pszItemName", "Body"),
                row("HTMLConvertElement", run(() -> DominoAPIImpl.HTMLConvertElement(h, db, note, "", -1, 7)), null,
                        "pszItemName", null, "ItemIndex", "4294967295", "Offset", "7"),
                row("HTMLGetText", run(() -> DominoAPIImpl.HTMLGetText(h, -2, null, 0)), null,
                        "StartingOffset", "4294967294", "*pTextLength", "0", "pText", null),
                row("HTMLGetReference", () -> DominoAPIImpl.HTMLGetReference(h, HIGH | 5), 0,
                        "hHTML", "0x80000021", "Index", "5", "phRef", "ptr"),
                row("HTMLLockAndFixupReference", () -> DominoAPIImpl.HTMLLockAndFixupReference(HIGH | 0x8000_0024L), 0L,
                        "hRef", "0x80000024", "ppRef", "ptr"),
                row("HTMLSetReferenceText", run(() -> DominoAPIImpl.HTMLSetReferenceText(h, 2, "x")), null,
                        "Index", "2", "pszRefText", "x"));
    }

    @ParameterizedTest(name = "{0} {3}")
    @MethodSource("calls")
    void argumentsReachTheServerAndFailuresRaise(String function, Supplier<Object> call, Object neutral,
            Map<String, String> seen) {
        assertFailureRaisedAfter(function, call, seen);
    }

    @Test
    void terminateNeverRaises() {
        Standin.record(true);
        Standin.fail("HTMLProcessTerminate", 1, FAILURE);
        DominoAPIImpl.HTMLProcessTerminate();  // refused: the engine stays up
        assertEquals(1, Standin.callCount("HTMLProcessTerminate"));
        long h = DominoAPIImpl.HTMLCreateConverter();
        assertTrue(DominoAPIImpl.HTMLDestroyConverter(h));
    }
}
