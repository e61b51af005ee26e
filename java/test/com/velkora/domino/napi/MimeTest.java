package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.FAILURE;
import static com.velkora.domino.napi.NotesFixtures.NOTE;
import static com.velkora.domino.napi.NotesFixtures.assertRecorded;
import static com.velkora.domino.napi.NotesFixtures.nativeCopy;
import static com.velkora.domino.napi.NotesFixtures.valueBytes;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.NotesFixtures.Note;
import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.BaseShortRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.proc.ActionRoutinePtr;
import com.velkora.domino.napi.struct.BLOCKID;
import com.velkora.domino.napi.struct.MIME_PART;
import com.velkora.standin.Standin;
import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Base64;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * MIME through the bridge: a rich-text body converted to a MIME part and back with
 * non-ASCII text, the multipart test on a part in Domino memory, and the media-type
 * lookups with buffers too small and addresses of 0.
 */
@ExtendWith(StandinRuntime.class)
class MimeTest {
    private static final short TYPE_COMPOSITE = 0x0001;
    private static final short TYPE_MIME_PART = 0x0019;
    private static final int CC_NOT_SUPPORTED = 0x3EE3;
    private static final String GREETING = "Grüße aus Köln";
    private static final String PRICE = "€ 5,00";

    private TestDatabase db;
    private Note note;

    @BeforeEach
    void createANote() {
        db = new TestDatabase();
        note = Note.create(db);
    }

    @AfterEach
    void closeIt() {
        note.close();
        db.close();
    }

    /** LMBCS bytes of a Java string, as the bridge converts it. */
    private static byte[] lmbcs(String text) {
        long address = C.toLMBCSString(text);
        try {
            byte[] out = new byte[C.strlen(address, 0)];
            C.readByteArray(out, 0, address, 0, out.length);
            return out;
        } finally {
            C.free(address);
        }
    }

    /** Paragraph and text records for each line, as the server stores them. */
    private static byte[] richText(String... lines) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        for (String line : lines) {
            out.write(0x11);
            out.write(0x02);
            byte[] text = lmbcs(line);
            int length = 8 + text.length;
            out.writeBytes(new byte[] {0x12, (byte) 0xFF, (byte) length, (byte) (length >>> 8), 0, 0, 0, 0});
            out.writeBytes(text);
            if ((length & 1) != 0) {
                out.write(0);
            }
        }
        return out.toByteArray();
    }

    private void append(String name, short type, byte[] value) {
        long memory = nativeCopy(value);
        try {
            DominoAPIImpl.NSFItemAppend(note.handle, (short) 0, name, type, memory, value.length);
        } finally {
            C.free(memory);
        }
    }

    /** The Body item: its type, its value without the type word, and its item BLOCKID. */
    private record Body(short type, byte[] value, BLOCKID item) {}

    private Body body() {
        BLOCKID item = new BLOCKID();
        BaseShortRef type = new BaseShortRef();
        BaseIntRef length = new BaseIntRef();
        try (BLOCKID value = new BLOCKID()) {
            DominoAPIImpl.NSFItemInfo(note.handle, "Body", item, type, value, length);
            byte[] bytes = valueBytes(value, length.get());
            return new Body(type.get(), Arrays.copyOfRange(bytes, 2, bytes.length), item);
        }
    }

    /** The texts of the Body's text records, walked through the bridge. */
    private List<String> texts() {
        List<String> out = new ArrayList<>();
        BaseIntRef length = new BaseIntRef();
        try (BLOCKID value = new BLOCKID()) {
            DominoAPIImpl.NSFItemInfo(note.handle, "Body", null, null, value, length);
            DominoAPIImpl.EnumCompositeBuffer(value, length.get(), new ActionRoutinePtr() {
                @Override
                public short callback(long recordPtr, short recordType, int recordLength) {
                    if ((recordType & 0xFFFF) == 0xFF12) {
                        out.add(C.getLMBCSString(recordPtr, 8, recordLength - 8));
                    }
                    return 0;
                }
            });
        }
        return out;
    }

    @Test
    void aRichTextBodyBecomesUtf8MimeAndComesBack() {
        byte[] records = richText(GREETING, PRICE);
        append("Body", TYPE_COMPOSITE, records);
        assertTrue(DominoAPIImpl.MIMEConvertCDParts(note.handle, true, false, 0));
        assertTrue(DominoAPIImpl.NSFNoteHasMIME(note.handle));

        Body mime = body();
        assertEquals(TYPE_MIME_PART, mime.type());
        long head = nativeCopy(mime.value());
        try (MIME_PART part = new MIME_PART(head)) {
            int headersLength = part.getWHeadersLen() & 0xFFFF;
            String rest = new String(mime.value(), MIME_PART.SIZE, mime.value().length - MIME_PART.SIZE,
                    StandardCharsets.US_ASCII);
            assertEquals("Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n",
                    rest.substring(0, headersLength));
            String decoded = new String(Base64.getMimeDecoder().decode(rest.substring(headersLength)),
                    StandardCharsets.UTF_8);
            assertEquals(GREETING + "\r\n" + PRICE, decoded);
            assertEquals(rest.length(), part.getWByteCount() & 0xFFFF);
        } finally {
            C.free(head);
        }

        // The part, fetched as Domino memory, is no multipart.
        long h = DominoAPIImpl.NSFMimePartGetPart(mime.item());
        try {
            assertFalse(DominoAPIImpl.MIMEEntityIsMultiPart(DominoAPIImpl.OSLockObject(h)));
        } finally {
            DominoAPIImpl.OSUnlockObject(h);
            DominoAPIImpl.OSMemFree(h);
            mime.item().close();
        }

        assertTrue(DominoAPIImpl.MIMEConvertCDParts(note.handle, true, true, 0));
        Body back = body();
        back.item().close();
        assertEquals(TYPE_COMPOSITE, back.type());
        assertArrayEquals(records, back.value());
        assertEquals(List.of(GREETING, PRICE), texts());
        assertFalse(DominoAPIImpl.NSFNoteHasMIME(note.handle));
    }

    @Test
    void aCompoundTextHandleIsNotSupported() {
        append("Body", TYPE_COMPOSITE, richText("x"));
        Standin.record(true);
        long hCC = (1L << 40) | 8;
        assertEquals(CC_NOT_SUPPORTED, assertThrows(DominoException.class,
                () -> DominoAPIImpl.MIMEConvertCDParts(note.handle, false, false, hCC)).getStatus());
        assertRecorded("MIMEConvertCDParts", "bCanonical=0 bIsMIME=0 hCC=ptr");
        Body unchanged = body();
        unchanged.item().close();
        assertEquals(TYPE_COMPOSITE, unchanged.type());
    }

    @Test
    void handsTheServerItsArgumentsAndRaisesItsFailure() {
        Standin.record(true);
        Standin.fail("MIMEConvertCDParts", 1, FAILURE);
        assertEquals(FAILURE, assertThrows(DominoException.class,
                () -> DominoAPIImpl.MIMEConvertCDParts(NOTE, true, true, 0)).getStatus());
        assertRecorded("MIMEConvertCDParts", "hNote=0x80000002 bCanonical=1 bIsMIME=1 hCC=null");
    }

    // ---- Multipart ----

    private static byte[] part(String headers) {
        byte[] text = headers.getBytes(StandardCharsets.US_ASCII);
        byte[] out = new byte[MIME_PART.SIZE + text.length];
        long memory = C.calloc(1, MIME_PART.SIZE);
        try (MIME_PART head = new MIME_PART(memory)) {
            head.setWHeadersLen((short) text.length);
            head.setWByteCount((short) text.length);
            C.readByteArray(out, 0, memory, 0, MIME_PART.SIZE);
        } finally {
            C.free(memory);
        }
        System.arraycopy(text, 0, out, MIME_PART.SIZE, text.length);
        return out;
    }

    static Stream<Arguments> entities() {
        return Stream.of(
                Arguments.of("Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n", true),
                Arguments.of("subject: x\r\ncontent-type:\r\n Multipart/Related\r\n\r\n", true),
                Arguments.of("Content-Type: text/plain\r\n\r\n", false),
                Arguments.of("X-Content-Type: multipart/mixed\r\n\r\n", false),
                Arguments.of("", false));
    }

    @ParameterizedTest(name = "[{index}] {0}")
    @MethodSource("entities")
    void multipartIsReadFromTheContentType(String headers, boolean multipart) {
        long entity = nativeCopy(part(headers));
        try {
            assertEquals(multipart, DominoAPIImpl.MIMEEntityIsMultiPart(entity));
        } finally {
            C.free(entity);
        }
    }

    @Test
    void anEntityAddressOf0RaisesNullPointerException() {
        Standin.record(true);
        assertEquals("pEntity", assertThrows(NullPointerException.class,
                () -> DominoAPIImpl.MIMEEntityIsMultiPart(0)).getMessage());
        assertEquals(0, Standin.callCount(null));
    }

    // ---- Media types ----

    /** Three buffers of `size` bytes each, filled with 'X' so that a missing answer shows. */
    private static String[] typeOf(String ext, int size) {
        long[] buffers = new long[3];
        String[] out = new String[3];
        for (int i = 0; i < 3; i++) {
            buffers[i] = C.malloc(size);
            C.memset(buffers[i], 0, (byte) 'X', size);
        }
        try {
            DominoAPIImpl.MimeGetTypeInfoFromExt(ext, buffers[0], (short) size, buffers[1], (short) size,
                    buffers[2], (short) size);
            for (int i = 0; i < 3; i++) {
                out[i] = C.getLMBCSString(buffers[i], 0);
            }
        } finally {
            for (long b : buffers) {
                C.free(b);
            }
        }
        return out;
    }

    private static String[] extensionOf(String type, String subtype, int size) {
        long ext = C.malloc(size);
        long description = C.malloc(size);
        C.memset(ext, 0, (byte) 'X', size);
        C.memset(description, 0, (byte) 'X', size);
        try {
            DominoAPIImpl.MimeGetExtFromTypeInfo(type, subtype, ext, (short) size, description, (short) size);
            return new String[] {C.getLMBCSString(ext, 0), C.getLMBCSString(description, 0)};
        } finally {
            C.free(ext);
            C.free(description);
        }
    }

    static Stream<Arguments> extensions() {
        return Stream.of(
                Arguments.of("pdf", 64, new String[] {"application", "pdf", "PDF file"}),
                Arguments.of(".Jpg", 64, new String[] {"image", "jpeg", "JPG file"}),
                Arguments.of("no-such-extension", 64, new String[] {"", "", ""}),
                Arguments.of("", 64, new String[] {"", "", ""}),
                Arguments.of(null, 64, new String[] {"", "", ""}),
                // "application" needs 12 bytes with its terminator: too small means "", never "applicatio".
                Arguments.of("pdf", 11, new String[] {"", "pdf", "PDF file"}),
                Arguments.of("pdf", 12, new String[] {"application", "pdf", "PDF file"}));
    }

    @ParameterizedTest(name = "{0} in {1} bytes")
    @MethodSource("extensions")
    void typeFromExtension(String ext, int size, String[] expected) {
        assertArrayEquals(expected, typeOf(ext, size));
    }

    @Test
    void extensionFromType() {
        assertArrayEquals(new String[] {"txt", "TXT file"}, extensionOf("text", "plain", 64));
        assertArrayEquals(new String[] {"html", "HTML file"}, extensionOf("Text", "HTML", 64));
        assertArrayEquals(new String[] {"", ""}, extensionOf("text", "no-such", 64));
        assertArrayEquals(new String[] {"", ""}, extensionOf("text", "plain", 3));
        assertArrayEquals(new String[] {"txt", ""}, extensionOf("text", "plain", 4));
    }

    @Test
    void anEmptyExtensionReachesTheServerAsNull() {
        Standin.record(true);
        typeOf("", 8);
        assertRecorded("MimeGetTypeInfoFromExt", "ext=null typeBufLen=8 subtypeBufLen=8 descrBufLen=8");
        extensionOf(null, "", 8);
        assertRecorded("MimeGetExtFromTypeInfo", "type=null subtype=null extBufLen=8 descrBufLen=8");
    }

    /** A buffer address of 0 raises before the server is called, unless its size is 0 (nothing to write). */
    @Test
    void aBufferAddressOf0RaisesNullPointerException() {
        long buffer = C.malloc(16);
        try {
            Standin.record(true);
            assertEquals("subtypeBuf", assertThrows(NullPointerException.class,
                    () -> DominoAPIImpl.MimeGetTypeInfoFromExt("pdf", buffer, (short) 16, 0, (short) 4, buffer,
                            (short) 16)).getMessage());
            assertEquals("extBuf", assertThrows(NullPointerException.class,
                    () -> DominoAPIImpl.MimeGetExtFromTypeInfo("text", "plain", 0, (short) 1, buffer,
                            (short) 16)).getMessage());
            assertEquals(0, Standin.callCount(null));
            DominoAPIImpl.MimeGetTypeInfoFromExt("pdf", buffer, (short) 16, 0, (short) 0, 0, (short) 0);
            assertEquals("application", C.getLMBCSString(buffer, 0));
        } finally {
            C.free(buffer);
        }
    }
}
