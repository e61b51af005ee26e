package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.assertHandedOver;
import static com.velkora.domino.napi.NotesFixtures.FAILURE;
import static com.velkora.domino.napi.NotesFixtures.assertRecorded;
import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.C;
import com.velkora.standin.Standin;
import java.io.File;
import java.nio.charset.StandardCharsets;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The operating-system natives: what Domino receives (only the path construction raises),
 * settings read back with their edge values, a network path that the store then opens,
 * translation counts above 32767, the character-set descriptors and message strings.
 */
@ExtendWith(StandinRuntime.class)
class OsServicesTest {
    private static final long ADDRESS = 0x7F0000001000L;
    private static final short LMBCS_TO_UNICODE = 20;
    private static final short NATIVE_TO_LMBCS = 0;
    private static final short LMBCS_TO_NATIVE = 1;

    @AfterEach
    void forgetSettings() {
        for (String key : new String[] {"Velkora", "Directory", "Long"}) {
            DominoAPIImpl.OSSetEnvironmentVariable(key, null);
        }
        Standin.setSetting("StandinNativeCharset", null);
    }

    private static Arguments row(String function, boolean raises, Executable call, String expected) {
        return Arguments.of(function, raises, call, expected);
    }

    /** Every native, the Domino function it calls, whether a failure raises, what Domino saw. */
    static Stream<Arguments> natives() {
        return Stream.of(
                row("OSGetEnvironmentLong", false, () -> DominoAPIImpl.OSGetEnvironmentInt("Velkora"),
                        "name=\"Velkora\""),
                row("OSGetEnvironmentLong", false, () -> DominoAPIImpl.OSGetEnvironmentLong(null), "name=null"),
                // One byte more than Domino is told: room for the terminator after 4096 bytes.
                row("OSGetEnvironmentString", false, () -> DominoAPIImpl.OSGetEnvironmentString("Velkora"),
                        "name=\"Velkora\" retValue=ptr bufferLength=4096"),
                row("OSSetEnvironmentInt", false, () -> DominoAPIImpl.OSSetEnvironmentInt("Velkora", -5),
                        "name=\"Velkora\" value=-5"),
                row("OSSetEnvironmentVariable", false,
                        () -> DominoAPIImpl.OSSetEnvironmentVariable("Velkora", ""), "name=\"Velkora\" value=null"),
                row("OSGetDataDirectory", false, DominoAPIImpl::OSGetDataDirectory, "retPathName=ptr"),
                row("OSGetExecutableDirectory", false, DominoAPIImpl::OSGetExecutableDirectory, "retPathName=ptr"),
                row("OSPathNetConstruct", true, () -> DominoAPIImpl.OSPathNetConstruct(null, "Srv", "a.nsf"),
                        "portName=null serverName=\"Srv\" fileName=\"a.nsf\" retPathName=ptr"),
                row("OSPathNetConstruct", true, () -> DominoAPIImpl.OSPathNetConstruct("", null, ""),
                        "portName=\"\" serverName=null fileName=null"),
                row("OSTranslate", false,
                        () -> DominoAPIImpl.OSTranslate((short) -2, ADDRESS, (short) -1, ADDRESS, (short) 0x8000),
                        "mode=65534 in=ptr inLength=65535 out=ptr outLength=32768"),
                row("OSGetLMBCSCLS", false, DominoAPIImpl::OSGetLMBCSCLS, ""),
                row("OSGetNativeCLS", false, DominoAPIImpl::OSGetNativeCLS, ""),
                // The module's 64 bits and the code's low 14 bits.
                row("OSLoadString", false, () -> DominoAPIImpl.OSLoadString(1L << 40, (short) 0xC222),
                        "module=ptr code=546 bufferLength=511"),
                row("OSLoadString", false, () -> DominoAPIImpl.OSLoadString(0, (short) 1), "module=null"));
    }

    @ParameterizedTest(name = "{0}: {3}")
    @MethodSource("natives")
    void handsDominoItsArgumentsAndOnlyPathConstructionRaises(String function, boolean raises,
            Executable call, String expected) {
        assertHandedOver(function, raises, call, expected);
    }

    @Test
    void settingsReadBackAsDominoReadsThem() {
        DominoAPIImpl.OSSetEnvironmentInt("Velkora", -1);
        assertEquals(-1, DominoAPIImpl.OSGetEnvironmentInt("Velkora"));
        assertEquals(-1L, DominoAPIImpl.OSGetEnvironmentLong("VELKORA"));
        assertEquals("-1", DominoAPIImpl.OSGetEnvironmentString("velkora"));
        DominoAPIImpl.OSSetEnvironmentVariable("Velkora", "2147483647");
        assertEquals(2147483647L, DominoAPIImpl.OSGetEnvironmentLong("Velkora"));
        for (String garbage : new String[] {"12abc", "4294967295", "0x10", " 7", "Grüße"}) {
            DominoAPIImpl.OSSetEnvironmentVariable("Velkora", garbage);
            assertEquals(0, DominoAPIImpl.OSGetEnvironmentInt("Velkora"), garbage);
            assertEquals(garbage, DominoAPIImpl.OSGetEnvironmentString("Velkora"));
        }
        // A null value, like an empty one, removes the setting: null comes back, not "".
        DominoAPIImpl.OSSetEnvironmentVariable("Velkora", null);
        assertNull(DominoAPIImpl.OSGetEnvironmentString("Velkora"));
        assertEquals(0L, DominoAPIImpl.OSGetEnvironmentLong("Velkora"));
    }

    /** A value as long as the length Domino is given writes its terminator after it. */
    @Test
    void aFullLengthValueFitsWithItsTerminator() {
        String full = "v".repeat(4096);
        DominoAPIImpl.OSSetEnvironmentVariable("Long", full);
        assertEquals(full, DominoAPIImpl.OSGetEnvironmentString("Long"));
        DominoAPIImpl.OSSetEnvironmentVariable("Long", full + "tail");
        assertEquals(full, DominoAPIImpl.OSGetEnvironmentString("Long"));
    }

    @Test
    void directories() {
        assertEquals("/local/notesdata", DominoAPIImpl.OSGetDataDirectory());
        DominoAPIImpl.OSSetEnvironmentVariable("Directory", "/srv/données/");
        assertEquals("/srv/données", DominoAPIImpl.OSGetDataDirectory());
        File program = new File(DominoAPIImpl.OSGetExecutableDirectory());
        assertTrue(new File(program, "libnotes.so").isFile(), program::toString);
    }

    /** Port, server, file: the path Domino builds, and the database it opens. */
    static Stream<Arguments> paths() {
        return Stream.of(
                Arguments.of("TCPIP", "Srv/Velkora", "TCPIP!!!Srv/Velkora!!"),
                Arguments.of(null, "Srv/Velkora", "Srv/Velkora!!"),
                Arguments.of("", "Srv", "Srv!!"),
                Arguments.of("TCPIP", null, ""),
                Arguments.of(null, null, ""));
    }

    @ParameterizedTest(name = "port {0}, server {1}")
    @MethodSource("paths")
    void aConstructedPathOpensItsDatabase(String port, String server, String prefix) {
        try (TestDatabase db = new TestDatabase()) {
            String path = DominoAPIImpl.OSPathNetConstruct(port, server, db.path);
            assertEquals(prefix + db.path, path);
            long h = DominoAPIImpl.NSFDbOpen(path);
            assertNotEquals(0, h);
            DominoAPIImpl.NSFDbClose(h);
        }
    }

    @Test
    void tooLongAPathRaises() {
        DominoException e = assertThrows(DominoException.class,
                () -> DominoAPIImpl.OSPathNetConstruct("P", "S", "f".repeat(250)));
        assertEquals(0x3EB0, e.getStatus());
    }

    @Test
    void translationCountsAboveThirtyTwoThousandAreUnsigned() {
        byte[] ascii = "x".repeat(20000).getBytes(StandardCharsets.US_ASCII);
        long in = NotesFixtures.nativeCopy(ascii);
        long out = C.malloc(40000);
        try {
            short written = DominoAPIImpl.OSTranslate(LMBCS_TO_UNICODE, in, (short) ascii.length, out, (short) 40000);
            assertTrue(written < 0, "40000 does not fit a signed short");
            assertEquals(40000, written & 0xFFFF);
            assertEquals('x', C.getShort(out, 39998));
        } finally {
            C.free(out);
            C.free(in);
        }
    }

    @Test
    void nativeTranslationFollowsTheSetting() {
        Standin.setSetting("StandinNativeCharset", "windows-1252");
        long lmbcs = C.toLMBCSString("€é");
        long out = C.malloc(16);
        try {
            short n = DominoAPIImpl.OSTranslate(LMBCS_TO_NATIVE, lmbcs, (short) C.strlen(lmbcs, 0), out, (short) 16);
            assertEquals(2, n);
            assertEquals((byte) 0x80, C.getByte(out, 0));
            assertEquals((byte) 0xE9, C.getByte(out, 1));
            long back = C.malloc(16);
            try {
                short m = DominoAPIImpl.OSTranslate(NATIVE_TO_LMBCS, out, n, back, (short) 16);
                assertEquals("€é", C.getLMBCSString(back, 0, m));
            } finally {
                C.free(back);
            }
        } finally {
            C.free(out);
            C.free(lmbcs);
        }
    }

    @Test
    void zeroAddressesWithALengthRaise() {
        Standin.record(true);
        assertEquals("in", assertThrows(NullPointerException.class,
                () -> DominoAPIImpl.OSTranslate(LMBCS_TO_UNICODE, 0, (short) 1, ADDRESS, (short) 2)).getMessage());
        assertEquals("out", assertThrows(NullPointerException.class,
                () -> DominoAPIImpl.OSTranslate(LMBCS_TO_UNICODE, ADDRESS, (short) 1, 0, (short) 2)).getMessage());
        assertEquals(0, Standin.callCount("OSTranslate"));
        // Nothing to read or write: nothing to refuse.
        assertEquals(0, DominoAPIImpl.OSTranslate(LMBCS_TO_UNICODE, 0, (short) 0, 0, (short) 0));
    }

    @Test
    void characterSetDescriptorsServeTranslation() {
        long lmbcs = DominoAPIImpl.OSGetLMBCSCLS();
        assertNotEquals(0, lmbcs);
        assertEquals(lmbcs, DominoAPIImpl.OSGetLMBCSCLS());
        Standin.setSetting("StandinNativeCharset", "KOI8-R");
        long koi8 = DominoAPIImpl.OSGetNativeCLS();
        long text = C.toLMBCSString("Привет");
        long out = C.malloc(16);
        try {
            BaseIntRef size = new BaseIntRef(16);
            DominoAPIImpl.NLS_translate(text, (short) C.strlen(text, 0), out, size, (short) 0, koi8);
            assertEquals(6, size.get());
            assertEquals((byte) 0xF0, C.getByte(out, 0));
        } finally {
            C.free(out);
            C.free(text);
        }
        // The library's own: never counted, never unloaded.
        assertNull(Standin.openHandleCounts().get("charset"));
        assertEquals(0xABAD, assertThrows(DominoException.class,
                () -> DominoAPIImpl.NLS_unload_charset(lmbcs)).getStatus());
    }

    @Test
    void messageStrings() {
        assertEquals("No such item in the note", DominoAPIImpl.OSLoadString(0, (short) 0xC222));
        assertEquals("Unknown status 0x3FFF", DominoAPIImpl.OSLoadString(0, (short) -1));
        // A module that is not loaded has no strings: a module handle cut to 32 bits would
        // have read Domino's own table instead.
        assertEquals("", DominoAPIImpl.OSLoadString(1L << 40, (short) 546));
    }
}
