package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.assertHandedOver;
import static com.velkora.domino.napi.NotesFixtures.FAILURE;
import static com.velkora.domino.napi.NotesFixtures.TYPE_TEXT_LIST;
import static com.velkora.domino.napi.NotesFixtures.assertRecorded;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.BaseShortRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.BLOCKID;
import com.velkora.standin.Standin;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Text lists and character sets through the bridge: what Domino receives and which
 * failures raise, null addresses and oversized entries refused before Domino is called,
 * a list built here stored as an item and read back up to the 65535-byte limit, and
 * translations per character set with their size and error cases.
 */
@ExtendWith(StandinRuntime.class)
class ListsTest {
    private static final long HANDLE = 0x5A5A5A5A80000011L;
    private static final long ADDRESS = 0x7F0000001000L;
    private static final int NLS_BUFFERTOOSMALL = 0xA000;
    private static final int NLS_INVALIDDATA = 0xA004;
    private static final int NLS_INVALIDCHARACTER = 0xA003;
    private static final int NLS_BADPARM = 0xABAD;
    private static final short NLS_NULLTERMINATE = 0x0001;
    private static final short NLS_TARGETISLMBCS = 0x0004;
    private static final int ERR_LIST_FULL = 0x3EA2;

    private final List<String> console = new ArrayList<>();
    private Consumer<String> previousConsole;

    @BeforeEach
    void captureConsole() {
        previousConsole = JNIUtils.getConsole();
        JNIUtils.setConsole(console::add);
    }

    @AfterEach
    void restoreConsole() {
        JNIUtils.setConsole(previousConsole);
    }

    private static Arguments row(String function, boolean raises, Executable call, String expected) {
        return Arguments.of(function, raises, call, expected);
    }

    /** Every native, whether a failure raises, what Domino saw. */
    static Stream<Arguments> natives() {
        return Stream.of(
                row("ListAllocate", true,
                        () -> DominoAPIImpl.ListAllocate((short) -1, (short) 0x8000, true, ADDRESS, ADDRESS + 8,
                                ADDRESS + 16),
                        "entries=65535 textSize=32768 prefixDataType=1 rethList=ptr retpList=ptr retListSize=ptr"),
                row("ListDuplicate", true, () -> DominoAPIImpl.ListDuplicate(ADDRESS, true),
                        "pInList=ptr fNoteItem=1 rethOutList=ptr"),
                row("ListAddEntry", true,
                        () -> DominoAPIImpl.ListAddEntry(HANDLE, false, (short) 0xFFFE, (short) -1, "Grüße"),
                        "hList=0x80000011 prefixDataType=0 pListSize=ptr listSize=65534 entryNumber=65535"
                                + " textSize=5"),
                row("ListAddEntry", true, () -> DominoAPIImpl.ListAddEntry(HANDLE, true, (short) 4, (short) 0, ""),
                        "text=null textSize=0"),
                row("ListAddText", true, () -> DominoAPIImpl.ListAddText(ADDRESS, true, (short) 2, "ab"),
                        "pList=ptr prefixDataType=1 entryNumber=2 text=\"ab\" textSize=2"),
                row("ListRemoveEntry", true,
                        () -> DominoAPIImpl.ListRemoveEntry(HANDLE, true, (short) 0x9000, (short) 3),
                        "hList=0x80000011 prefixDataType=1 listSize=36864 entryNumber=3"),
                // Java gives no size: Domino's slot starts at 0.
                row("ListRemoveAllEntries", true, () -> DominoAPIImpl.ListRemoveAllEntries(HANDLE, false),
                        "hList=0x80000011 prefixDataType=0 pListSize=ptr listSize=0"),
                row("ListGetNumEntries", false, () -> DominoAPIImpl.ListGetNumEntries(ADDRESS, true),
                        "pList=ptr prefixDataType=1"),
                row("ListGetSize", false, () -> DominoAPIImpl.ListGetSize(ADDRESS, false),
                        "pList=ptr prefixDataType=0"),
                row("ListGetText", true, () -> DominoAPIImpl.ListGetText(ADDRESS, false, (short) -2),
                        "pList=ptr entryNumber=65534 retTextPointer=ptr retTextLength=ptr"),
                row("NLS_load_charset", true, () -> DominoAPIImpl.NLS_load_charset((short) -3),
                        "csid=65533 ppInfo=ptr"),
                row("NLS_unload_charset", true, () -> DominoAPIImpl.NLS_unload_charset(ADDRESS),
                        "pInfo=ptr"),
                // 70000 in Java: Domino's WORD gets the low 16 bits.
                row("NLS_translate", true,
                        () -> DominoAPIImpl.NLS_translate(ADDRESS, (short) -1, ADDRESS, new BaseIntRef(70000),
                                (short) 5, ADDRESS),
                        "pString=ptr length=65535 pStringTarget=ptr pSize=ptr size=4464 controlFlags=5"
                                + " pInfo=ptr"));
    }

    @ParameterizedTest(name = "{0}: {3}")
    @MethodSource("natives")
    void handsDominoItsArgumentsAndRaisesItsFailure(String function, boolean raises, Executable call,
            String expected) {
        assertHandedOver(function, raises, call, expected);
    }

    /** Addresses Domino reads or writes through: 0 never reaches it. */
    static Stream<Arguments> nullAddresses() {
        return Stream.of(
                Arguments.of("ListAllocate", "rethList",
                        (Executable) () -> DominoAPIImpl.ListAllocate((short) 1, (short) 1, false, 0, ADDRESS, ADDRESS)),
                Arguments.of("ListAllocate", "retpList",
                        (Executable) () -> DominoAPIImpl.ListAllocate((short) 1, (short) 1, false, ADDRESS, 0, ADDRESS)),
                Arguments.of("ListAllocate", "retListSize",
                        (Executable) () -> DominoAPIImpl.ListAllocate((short) 1, (short) 1, false, ADDRESS, ADDRESS, 0)),
                Arguments.of("ListDuplicate", "pInList", (Executable) () -> DominoAPIImpl.ListDuplicate(0, false)),
                Arguments.of("ListAddText", "pList",
                        (Executable) () -> DominoAPIImpl.ListAddText(0, false, (short) 0, "x")),
                Arguments.of("ListGetNumEntries", "pList",
                        (Executable) () -> DominoAPIImpl.ListGetNumEntries(0, false)),
                Arguments.of("ListGetSize", "pList", (Executable) () -> DominoAPIImpl.ListGetSize(0, true)),
                Arguments.of("ListGetText", "pList",
                        (Executable) () -> DominoAPIImpl.ListGetText(0, true, (short) 0)));
    }

    @ParameterizedTest(name = "{0}({1} = 0)")
    @MethodSource("nullAddresses")
    void nullAddressRaisesBeforeDominoIsCalled(String function, String parameter, Executable call) {
        Standin.record(true);
        assertEquals(parameter, assertThrows(NullPointerException.class, call).getMessage());
        assertEquals(0, Standin.callCount(function));
    }

    @Test
    void entriesAreNeverCut() {
        Standin.record(true);
        String tooLong = "x".repeat(65536);
        assertThrows(IllegalArgumentException.class,
                () -> DominoAPIImpl.ListAddEntry(HANDLE, false, (short) 2, (short) 0, tooLong));
        assertThrows(IllegalArgumentException.class,
                () -> DominoAPIImpl.ListAddText(ADDRESS, false, (short) 0, "日".repeat(22000)));
        assertEquals(0, Standin.callCount("ListAddEntry") + Standin.callCount("ListAddText"));

        // An embedded U+0000 is part of the entry, not its end.
        try (DominoList list = DominoList.allocate(false)) {
            list.add(0, "a\u0000b");
            assertEquals("3", Standin.lastArgs("ListAddEntry").get("textSize"));
            assertEquals(List.of("a\u0000b"), list.entries());
        }
    }

    /** A list in a memory handle, built through the natives; freed on close. */
    private static final class DominoList implements AutoCloseable {
        final long handle;
        final boolean prefixed;
        short size;

        private DominoList(long handle, boolean prefixed, short size) {
            this.handle = handle;
            this.prefixed = prefixed;
            this.size = size;
        }

        static DominoList allocate(boolean prefixed) {
            long out = C.calloc(1, 16);
            try {
                assertTrue(DominoAPIImpl.ListAllocate((short) 0, (short) 0, prefixed, out, out + 8, out + 4));
                long handle = C.getDWORD(out, 0) & 0xFFFFFFFFL;
                assertEquals(DominoAPIImpl.OSLockObject(handle), C.getPointer(out, 8));
                DominoAPIImpl.OSUnlockObject(handle);  // ListAllocate's lock
                DominoAPIImpl.OSUnlockObject(handle);  // ours
                return new DominoList(handle, prefixed, C.getWORD(out, 4));
            } finally {
                C.free(out);
            }
        }

        void add(int entry, String text) {
            size = DominoAPIImpl.ListAddEntry(handle, prefixed, size, (short) entry, text);
        }

        List<String> entries() {
            long address = DominoAPIImpl.OSLockObject(handle);
            try {
                return read(address, prefixed);
            } finally {
                DominoAPIImpl.OSUnlockObject(handle);
            }
        }

        @Override
        public void close() {
            DominoAPIImpl.OSMemFree(handle);
        }
    }

    private static List<String> read(long address, boolean prefixed) {
        List<String> out = new ArrayList<>();
        int count = DominoAPIImpl.ListGetNumEntries(address, prefixed) & 0xFFFF;
        for (int i = 0; i < count; i++) {
            out.add(DominoAPIImpl.ListGetText(address, prefixed, (short) i));
        }
        return out;
    }

    @Test
    void editsReturnTheNewSize() {
        try (DominoList list = DominoList.allocate(true)) {
            assertEquals(4, list.size);
            list.add(0, "beta");
            list.add(0, "alpha");
            list.add(2, "");
            assertEquals(4 + 3 * 2 + 9, list.size);
            assertEquals(List.of("alpha", "beta", ""), list.entries());

            short size = DominoAPIImpl.ListRemoveEntry(list.handle, true, list.size, (short) 0);
            assertEquals(4 + 2 * 2 + 4, size);
            // A failed edit answers 0 and leaves the list as it was.
            assertThrows(DominoException.class,
                    () -> DominoAPIImpl.ListRemoveEntry(list.handle, true, (short) 12, (short) 5));
            assertEquals(List.of("beta", ""), list.entries());
            // Refused while locked: the block would move under the lock holder's pointer.
            long address = DominoAPIImpl.OSLockObject(list.handle);
            DominoException locked = assertThrows(DominoException.class,
                    () -> DominoAPIImpl.ListAddEntry(list.handle, true, (short) 12, (short) 0, "x"));
            assertEquals(0x3EA3, locked.getStatus());
            assertEquals(12, DominoAPIImpl.ListGetSize(address, true));
            DominoAPIImpl.OSUnlockObject(list.handle);
            assertEquals(4, DominoAPIImpl.ListRemoveAllEntries(list.handle, true));
            assertEquals(List.of(), list.entries());
        }
    }

    @Test
    void addTextFillsAllocatedRoom() {
        long out = C.calloc(1, 16);
        try {
            assertTrue(DominoAPIImpl.ListAllocate((short) 2, (short) 6, false, out, out + 8, out + 4));
            long handle = C.getDWORD(out, 0) & 0xFFFFFFFFL;
            long list = C.getPointer(out, 8);
            assertEquals(2 + 4 + 6, C.getWORD(out, 4));
            DominoAPIImpl.ListAddText(list, false, (short) 1, "日本");  // 3 + 3 LMBCS bytes
            DominoAPIImpl.ListAddText(list, false, (short) 0, "");
            assertEquals(List.of("", "日本"), read(list, false));
            assertThrows(DominoException.class, () -> DominoAPIImpl.ListAddText(list, false, (short) 0, "x"));
            DominoAPIImpl.OSUnlockObject(handle);
            DominoAPIImpl.OSMemFree(handle);
        } finally {
            C.free(out);
        }
    }

    /** Up to the last byte a list holds, stored as an item and read back entry for entry. */
    @Test
    void listAtTheLimitStoredAsAnItem() {
        String big = "L".repeat(65535 - 2 - 3 * 2 - 5);
        try (TestDatabase db = new TestDatabase();
                NotesFixtures.Note note = NotesFixtures.Note.create(db);
                DominoList list = DominoList.allocate(false)) {
            list.add(0, "alpha");
            list.add(1, "");
            list.add(2, big);
            assertEquals((short) 65535, list.size);
            DominoException full = assertThrows(DominoException.class, () -> list.add(3, ""));
            assertEquals(ERR_LIST_FULL, full.getStatus());

            long address = DominoAPIImpl.OSLockObject(list.handle);
            DominoAPIImpl.NSFItemAppend(note.handle, (short) 0, "Names", TYPE_TEXT_LIST, address, 65535);
            DominoAPIImpl.OSUnlockObject(list.handle);
            assertEquals("alpha", DominoAPIImpl.NSFItemGetText(note.handle, "Names", (short) -1));

            BLOCKID value = new BLOCKID();
            BaseShortRef type = new BaseShortRef();
            BaseIntRef length = new BaseIntRef();
            DominoAPIImpl.NSFItemInfo(note.handle, "Names", null, type, value, length);
            assertEquals(TYPE_TEXT_LIST, type.get());
            assertEquals(65535 + 2, length.get());
            long pool = DominoAPIImpl.OSLockObject(value.getPool());
            try {
                assertEquals(List.of("alpha", "", big), read(pool + value.getBlock(), true));
            } finally {
                DominoAPIImpl.OSUnlockObject(value.getPool());
            }
        }
    }

    @Test
    void duplicateIsAPlainCopy() {
        try (DominoList list = DominoList.allocate(true)) {
            list.add(0, "one");
            list.add(1, "two");
            long address = DominoAPIImpl.OSLockObject(list.handle);
            long copy = DominoAPIImpl.ListDuplicate(address, true);
            DominoAPIImpl.OSUnlockObject(list.handle);
            assertNotEquals(0, copy);
            long copied = DominoAPIImpl.OSLockObject(copy);
            assertEquals(List.of("one", "two"), read(copied, false));
            assertEquals(2 + 4 + 6, DominoAPIImpl.ListGetSize(copied, false));
            DominoAPIImpl.OSUnlockObject(copy);
            DominoAPIImpl.OSMemFree(copy);
        }
    }

    // ---- Character sets --------------------------------------------------------------------

    /** Character-set ID, a text, and its bytes in that set. */
    static Stream<Arguments> charsets() {
        return Stream.of(
                Arguments.of((short) 2, "Grüße 日😀", "Grüße 日😀".getBytes(StandardCharsets.UTF_8)),
                Arguments.of((short) 3, "é中", "é中".getBytes(StandardCharsets.UTF_16LE)),
                Arguments.of((short) 4, "Grüße", "Grüße".getBytes(StandardCharsets.ISO_8859_1)),
                Arguments.of((short) 5, "€ 5", new byte[] {(byte) 0x80, ' ', '5'}),
                Arguments.of((short) 6, "日本", new byte[] {(byte) 0x93, (byte) 0xFA, (byte) 0x96, 0x7B}),
                Arguments.of((short) 7, "中文", new byte[] {(byte) 0xD6, (byte) 0xD0, (byte) 0xCE, (byte) 0xC4}),
                Arguments.of((short) 8, "中文", new byte[] {(byte) 0xA4, (byte) 0xA4, (byte) 0xA4, (byte) 0xE5}),
                Arguments.of((short) 9, "Привет", new byte[] {(byte) 0xF0, (byte) 0xD2, (byte) 0xC9, (byte) 0xD7,
                        (byte) 0xC5, (byte) 0xD4}));
    }

    @ParameterizedTest(name = "character set {0}")
    @MethodSource("charsets")
    void translatesBothWays(short csid, String text, byte[] bytes) {
        long info = DominoAPIImpl.NLS_load_charset(csid);
        assertEquals(1, Standin.openHandleCounts().get("charset"));
        long lmbcs = C.toLMBCSString(text);
        int lmbcsLength = C.strlen(lmbcs, 0);
        long target = C.malloc(256);
        long source = nativeCopy(bytes);
        try {
            BaseIntRef size = new BaseIntRef(256);
            DominoAPIImpl.NLS_translate(lmbcs, (short) lmbcsLength, target, size, (short) 0, info);
            assertEquals(bytes.length, size.get());
            assertArrayEquals(bytes, bytesAt(target, size.get()));

            size.set(256);
            DominoAPIImpl.NLS_translate(source, (short) bytes.length, target, size, NLS_TARGETISLMBCS, info);
            assertEquals(text, C.getLMBCSString(target, 0, size.get()));

            // One byte short: the size needed comes back with the exception.
            size.set(bytes.length - 1);
            DominoException small = assertThrows(DominoException.class, () ->
                    DominoAPIImpl.NLS_translate(lmbcs, (short) lmbcsLength, target, size, (short) 0, info));
            assertEquals(NLS_BUFFERTOOSMALL, small.getStatus());
            assertEquals(bytes.length, size.get());
            assertTrue(console.contains("NLS Error: NLS_BUFFERTOOSMALL"), console::toString);
            assertTrue(console.contains("Using pSize " + (bytes.length - 1)), console::toString);
        } finally {
            C.free(source);
            C.free(target);
            C.free(lmbcs);
            assertTrue(DominoAPIImpl.NLS_unload_charset(info));
        }
    }

    @Test
    void invalidInputAndRefusedSizes() {
        long utf8 = DominoAPIImpl.NLS_load_charset((short) 2);
        long latin1 = DominoAPIImpl.NLS_load_charset((short) 4);
        long target = C.malloc(64);
        long broken = nativeCopy(new byte[] {'a', (byte) 0xC3, '('});
        long cjk = C.toLMBCSString("日");
        try {
            BaseIntRef size = new BaseIntRef(64);
            DominoException invalid = assertThrows(DominoException.class,
                    () -> DominoAPIImpl.NLS_translate(broken, (short) 3, target, size, NLS_TARGETISLMBCS, utf8));
            assertEquals(NLS_INVALIDDATA, invalid.getStatus());
            assertEquals(0, size.get());

            size.set(64);
            DominoException unmappable = assertThrows(DominoException.class, () -> DominoAPIImpl.NLS_translate(
                    cjk, (short) C.strlen(cjk, 0), target, size, (short) 0, latin1));
            assertEquals(NLS_INVALIDCHARACTER, unmappable.getStatus());

            size.set(64);
            DominoAPIImpl.NLS_translate(broken, (short) 1, target, size, NLS_NULLTERMINATE, utf8);
            assertEquals(2, size.get());
            assertArrayEquals(new byte[] {'a', 0}, bytesAt(target, 2));

            // A negative size names no buffer: refused, and the object keeps its value.
            Standin.record(true);
            size.set(-1);
            assertThrows(IllegalArgumentException.class,
                    () -> DominoAPIImpl.NLS_translate(broken, (short) 1, target, size, (short) 0, utf8));
            assertEquals(-1, size.get());
            assertEquals(0, Standin.callCount("NLS_translate"));

            // No such character set: NLS_TABLENOTFOUND, named on the console.
            assertEquals(0x1007, assertThrows(DominoException.class,
                    () -> DominoAPIImpl.NLS_load_charset((short) 0x7777)).getStatus());
            assertTrue(console.contains("NLS Error: NLS_TABLENOTFOUND"), console::toString);
        } finally {
            C.free(cjk);
            C.free(broken);
            C.free(target);
            assertTrue(DominoAPIImpl.NLS_unload_charset(latin1));
            assertTrue(DominoAPIImpl.NLS_unload_charset(utf8));
        }
        // Unloaded means gone: a second unload is refused, and nothing stays counted.
        assertEquals(NLS_BADPARM,
                assertThrows(DominoException.class, () -> DominoAPIImpl.NLS_unload_charset(utf8)).getStatus());
        assertNull(Standin.openHandleCounts().get("charset"));
    }

    private static long nativeCopy(byte[] bytes) {
        return NotesFixtures.nativeCopy(bytes);
    }

    private static byte[] bytesAt(long address, int length) {
        byte[] out = new byte[length];
        C.readByteArray(out, 0, address, 0, length);
        return out;
    }
}
