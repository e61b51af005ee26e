package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.BaseLongRef;
import com.velkora.domino.napi.c.BaseShortRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.proc.ACLEnumFunc;
import com.velkora.standin.Standin;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Access control lists with real data: a list built, changed, enumerated, stored with a
 * database and read back; lookups through names lists; names and their limits; the
 * handles Domino produces; and the privilege bits worked on in Java's memory.
 */
@ExtendWith(StandinRuntime.class)
class AclFlowTest {
    private static final short READER = 2;
    private static final short AUTHOR = 3;
    private static final short EDITOR = 4;
    private static final short MANAGER = 6;

    private static final short UPDATE_NAME = 0x01;
    private static final short UPDATE_LEVEL = 0x02;
    private static final short UPDATE_PRIVILEGES = 0x04;
    private static final short UPDATE_FLAGS = 0x08;

    private static final int ENTRY_EXISTS = 0x3E50;
    private static final int ENTRY_NOT_FOUND = 0x3E51;
    private static final int PRIVILEGE_RANGE = 0x3E52;
    private static final int NAME_TOO_LONG = 0x3E53;

    private long acl;
    /** Privilege sets of 10 bytes in Java's native memory. */
    private final List<Long> sets = new ArrayList<>();

    @BeforeEach
    void create() {
        acl = DominoAPIImpl.ACLCreate();
    }

    @AfterEach
    void release() {
        DominoAPIImpl.OSMemFree(acl);
        sets.forEach(C::free);
    }

    private long privileges(int... numbers) {
        long set = C.calloc(1, 10);
        sets.add(set);
        for (int n : numbers) {
            DominoAPIImpl.ACLSetPriv(set, (short) n);
        }
        return set;
    }

    private static byte[] bytes(long address, int count) {
        byte[] out = new byte[count];
        C.readByteArray(out, 0, address, 0, count);
        return out;
    }

    /** What one enumeration call delivered; the privileges copied while the call lasted. */
    record Entry(String name, short level, byte[] privileges, short flags) {
        @Override
        public boolean equals(Object o) {
            return o instanceof Entry e && name.equals(e.name) && level == e.level
                    && java.util.Arrays.equals(privileges, e.privileges) && flags == e.flags;
        }

        @Override
        public int hashCode() {
            return name.hashCode();
        }
    }

    private static List<Entry> entries(long hACL) {
        List<Entry> out = new ArrayList<>();
        DominoAPIImpl.ACLEnumEntries(hACL, new ACLEnumFunc() {
            @Override
            public void callback(String name, short accessLevel, long privilegesPtr, short accessFlags) {
                out.add(new Entry(name, accessLevel, bytes(privilegesPtr, 10), accessFlags));
            }
        });
        return out;
    }

    private Entry entry(String name, short level, long set, int flags) {
        return new Entry(name, level, set == 0 ? new byte[10] : bytes(set, 10), (short) flags);
    }

    /** Create, add, update each field alone, enumerate, store with a database and read it back. */
    @Test
    void roundTripThroughADatabase() {
        long roles = privileges(0, 15, 79);
        long other = privileges(5);
        DominoAPIImpl.ACLAddEntry(acl, "CN=Ann Lee/O=Velkora", EDITOR, roles, (short) 0x8011);
        DominoAPIImpl.ACLAddEntry(acl, "Readers", READER, 0, (short) 0);
        DominoAPIImpl.ACLSetPrivName(acl, (short) 15, "Clerk");
        DominoAPIImpl.ACLSetAdminServer(acl, "CN=Hub/O=Velkora");
        assertTrue(DominoAPIImpl.ACLSetFlags(acl, 0x8000_0002));

        // Each update flag applies its own field and leaves the others.
        DominoAPIImpl.ACLUpdateEntry(acl, "readers", UPDATE_LEVEL, "ignored", AUTHOR, other, (short) 7);
        assertEquals(entry("Readers", AUTHOR, 0, 0), entries(acl).get(1));
        DominoAPIImpl.ACLUpdateEntry(acl, "Readers", UPDATE_PRIVILEGES, "ignored", READER, other, (short) 7);
        assertEquals(entry("Readers", AUTHOR, other, 0), entries(acl).get(1));
        DominoAPIImpl.ACLUpdateEntry(acl, "Readers", UPDATE_FLAGS, "ignored", READER, roles, (short) 7);
        assertEquals(entry("Readers", AUTHOR, other, 7), entries(acl).get(1));
        DominoAPIImpl.ACLUpdateEntry(acl, "Readers", UPDATE_NAME, "Editors", READER, roles, (short) 0);
        assertEquals(entry("Editors", AUTHOR, other, 7), entries(acl).get(1));

        List<Entry> built = entries(acl);
        assertEquals(List.of(entry("CN=Ann Lee/O=Velkora", EDITOR, roles, 0x8011), entry("Editors", AUTHOR, other, 7)),
                built);

        try (TestDatabase db = new TestDatabase()) {
            long initial = DominoAPIImpl.NSFDbReadACL(db.handle);
            try {
                assertEquals(List.of("-Default-", "CN=Stand In/O=Velkora"),
                        entries(initial).stream().map(Entry::name).toList());
            } finally {
                DominoAPIImpl.OSMemFree(initial);
            }
            assertTrue(DominoAPIImpl.NSFDbStoreACL(db.handle, acl, 0, (short) 0));
            long stored = DominoAPIImpl.NSFDbReadACL(db.handle);
            try {
                assertEquals(built, entries(stored));
                assertEquals("Clerk", DominoAPIImpl.ACLGetPrivName(stored, (short) 15));
                assertEquals("CN=Hub/O=Velkora", DominoAPIImpl.ACLGetAdminServer(stored));
                assertEquals(0x8000_0002, DominoAPIImpl.ACLGetFlags(stored));
            } finally {
                DominoAPIImpl.OSMemFree(stored);
            }
        }
    }

    @Test
    void duplicateAndMissingEntriesHaveTheirOwnStatus() {
        DominoAPIImpl.ACLAddEntry(acl, "CN=Ann/O=Velkora", READER, 0, (short) 0);
        DominoException e = assertThrows(DominoException.class,
                () -> DominoAPIImpl.ACLAddEntry(acl, "cn=ann/o=VELKORA", EDITOR, 0, (short) 0));
        assertEquals(ENTRY_EXISTS, e.getStatus());
        assertTrue(e.getMessage().contains("entry of that name already"), e.getMessage());
        e = assertThrows(DominoException.class, () -> DominoAPIImpl.ACLDeleteEntry(acl, "Bo"));
        assertEquals(ENTRY_NOT_FOUND, e.getStatus());
        assertTrue(e.getMessage().contains("no entry of that name"), e.getMessage());
        e = assertThrows(DominoException.class,
                () -> DominoAPIImpl.ACLUpdateEntry(acl, "Bo", UPDATE_LEVEL, null, EDITOR, 0, (short) 0));
        assertEquals(ENTRY_NOT_FOUND, e.getStatus());
        assertEquals(List.of(entry("CN=Ann/O=Velkora", READER, 0, 0)), entries(acl), "nothing changed");
        DominoAPIImpl.ACLDeleteEntry(acl, "CN=ANN/O=VELKORA");
        assertEquals(List.of(), entries(acl));
    }

    static Stream<Arguments> lookups() {
        return Stream.of(
                Arguments.of("exact name", "CN=Ann Lee/OU=Sales/O=Velkora", true, EDITOR, 1, new int[] {3, 9},
                        new String[] {"Admin", "Audit"}),
                Arguments.of("common name", "Ann Lee", true, EDITOR, 1, new int[] {3, 9}, new String[] {"Admin", "Audit"}),
                Arguments.of("closest wildcard", "CN=Bo Ek/OU=Sales/O=Velkora", true, AUTHOR, 3, new int[] {9},
                        new String[] {"Audit"}),
                Arguments.of("wider wildcard", "CN=Cy Fox/OU=Ops/O=Velkora", true, READER, 2, new int[0], new String[0]),
                Arguments.of("default", "CN=Di Gil/O=Elsewhere", true, (short) 1, 4, new int[] {12}, new String[0]),
                Arguments.of("none", "CN=Di Gil/O=Elsewhere", false, (short) 0, 0, new int[0], new String[0]));
    }

    /** The names list is followed: a plain name, then the closest wildcard, then -Default-, else no access. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("lookups")
    void lookupFollowsTheNamesList(String name, String user, boolean withDefault, short level, int flags,
            int[] privileges, String[] privilegeNames) {
        DominoAPIImpl.ACLSetPrivName(acl, (short) 3, "Admin");
        DominoAPIImpl.ACLSetPrivName(acl, (short) 9, "Audit");
        DominoAPIImpl.ACLAddEntry(acl, "Ann Lee", EDITOR, privileges(3, 9), (short) 1);
        DominoAPIImpl.ACLAddEntry(acl, "*/O=Velkora", READER, 0, (short) 2);
        DominoAPIImpl.ACLAddEntry(acl, "*/OU=Sales/O=Velkora", AUTHOR, privileges(9), (short) 3);
        if (withDefault) {
            DominoAPIImpl.ACLAddEntry(acl, "-Default-", (short) 1, privileges(12), (short) 4);
        }
        long namesList = DominoAPIImpl.NSFBuildNamesList(user, 0);
        long found = C.malloc(10);
        sets.add(found);
        C.memset(found, 0, (byte) 0xEE, 10);
        BaseShortRef retLevel = new BaseShortRef((short) -7);
        BaseShortRef retFlags = new BaseShortRef((short) -7);
        BaseLongRef privNames = new BaseLongRef(-7);
        try {
            DominoAPIImpl.ACLLookupAccess(acl, DominoAPIImpl.OSLockObject(namesList), retLevel, found, retFlags,
                    privNames);
        } finally {
            DominoAPIImpl.OSUnlockObject(namesList);
            DominoAPIImpl.OSMemFree(namesList);
        }
        assertEquals(level, retLevel.get());
        assertEquals(flags, retFlags.get());
        assertArrayEquals(bytes(privileges(privileges), 10), bytes(found, 10));
        long h = privNames.get();
        assertTrue(h >= 0x8000_0000L && h <= 0xFFFF_FFFFL, "a zero-extended memory handle");
        try {
            assertArrayEquals(privilegeNames, textList(h));
        } finally {
            assertTrue(DominoAPIImpl.OSMemFree(h), "Java owns the privilege names");
        }
    }

    /** A text list in a memory handle: WORD count, WORD lengths, then the texts. */
    private static String[] textList(long handle) {
        long p = DominoAPIImpl.OSLockObject(handle);
        try {
            int count = C.getWORD(p, 0) & 0xFFFF;
            String[] out = new String[count];
            int at = 2 + 2 * count;
            for (int i = 0; i < count; i++) {
                int n = C.getWORD(p, 2 + 2 * i) & 0xFFFF;
                byte[] text = new byte[n];
                C.readByteArray(text, 0, p, at, n);
                out[i] = new String(text, StandardCharsets.US_ASCII);
                at += n;
            }
            return out;
        } finally {
            DominoAPIImpl.OSUnlockObject(handle);
        }
    }

    /** Handles Domino produces into a null reference object have no owner: the wrapper frees them. */
    @Test
    void handlesProducedIntoNullReferencesAreFreed() {
        DominoAPIImpl.ACLAddEntry(acl, "-Default-", READER, 0, (short) 0);  // and a history of one
        long namesList = DominoAPIImpl.NSFBuildNamesList("Ann", 0);
        long found = privileges();
        Standin.record(true);
        try {
            DominoAPIImpl.ACLLookupAccess(acl, DominoAPIImpl.OSLockObject(namesList), null, found, null, null);
        } finally {
            DominoAPIImpl.OSUnlockObject(namesList);
        }
        DominoAPIImpl.ACLGetHistory(acl, null, null);
        assertEquals(2, Standin.callCount("OSMemFree"), "the privilege names and the history");
        DominoAPIImpl.OSMemFree(namesList);
        assertEquals(Map.of("acl", 1), Standin.openHandleCounts(), "only the list itself");
    }

    @Test
    void historyBelongsToJava() {
        DominoAPIImpl.ACLAddEntry(acl, "Ann", READER, 0, (short) 0);
        DominoAPIImpl.ACLDeleteEntry(acl, "Ann");
        BaseLongRef history = new BaseLongRef();
        BaseShortRef count = new BaseShortRef();
        DominoAPIImpl.ACLGetHistory(acl, history, count);
        assertEquals(2, count.get());
        long h = history.get();
        assertTrue(h >= 0x8000_0000L && h <= 0xFFFF_FFFFL, "a zero-extended memory handle");
        long p = DominoAPIImpl.OSLockObject(h);
        try {
            int first = C.strlen(p, 0);
            byte[] text = new byte[first];
            C.readByteArray(text, 0, p, 0, first);
            assertEquals("added Ann", new String(text, StandardCharsets.US_ASCII));
        } finally {
            DominoAPIImpl.OSUnlockObject(h);
        }
        assertTrue(DominoAPIImpl.OSMemFree(h));
    }

    /**
     * Privilege names fill an 18-byte buffer at most: Domino refuses a name of more than 15
     * bytes and keeps the old one; the longest allowed comes back whole, in LMBCS bytes.
     */
    @Test
    void privilegeNamesAndTheirLimit() {
        assertEquals("", DominoAPIImpl.ACLGetPrivName(acl, (short) 79), "unnamed: empty, not null");
        DominoAPIImpl.ACLSetPrivName(acl, (short) 79, "123456789012345");
        assertEquals("123456789012345", DominoAPIImpl.ACLGetPrivName(acl, (short) 79));
        DominoException e = assertThrows(DominoException.class,
                () -> DominoAPIImpl.ACLSetPrivName(acl, (short) 79, "1234567890123456"));
        assertEquals(NAME_TOO_LONG, e.getStatus());
        assertEquals("123456789012345", DominoAPIImpl.ACLGetPrivName(acl, (short) 79), "the old name stays");
        String euro = "Kasse €";  // more than one LMBCS byte for the euro sign, fewer than 15 in all
        DominoAPIImpl.ACLSetPrivName(acl, (short) 0, euro);
        assertEquals(euro, DominoAPIImpl.ACLGetPrivName(acl, (short) 0));
        assertEquals(NAME_TOO_LONG, assertThrows(DominoException.class,
                () -> DominoAPIImpl.ACLSetPrivName(acl, (short) 1, "Kasse €€€€€")).getStatus(),
                "11 characters, but more than 15 bytes");
        DominoAPIImpl.ACLSetPrivName(acl, (short) 79, null);
        assertEquals("", DominoAPIImpl.ACLGetPrivName(acl, (short) 79), "a null name clears it");
    }

    /** A number outside the set is Domino's to refuse, with its own status. */
    @Test
    void privilegeNumbersOutsideTheSet() {
        for (short n : new short[] {80, (short) 0xFFFF}) {
            assertEquals(PRIVILEGE_RANGE, assertThrows(DominoException.class,
                    () -> DominoAPIImpl.ACLGetPrivName(acl, n)).getStatus());
            assertEquals(PRIVILEGE_RANGE, assertThrows(DominoException.class,
                    () -> DominoAPIImpl.ACLSetPrivName(acl, n, "Late")).getStatus());
        }
    }

    @Test
    void administrationServer() {
        assertEquals("", DominoAPIImpl.ACLGetAdminServer(acl), "none: empty, not null");
        String longest = "S".repeat(255);
        DominoAPIImpl.ACLSetAdminServer(acl, longest);
        assertEquals(longest, DominoAPIImpl.ACLGetAdminServer(acl));
        assertEquals(NAME_TOO_LONG, assertThrows(DominoException.class,
                () -> DominoAPIImpl.ACLSetAdminServer(acl, longest + "S")).getStatus());
        DominoAPIImpl.ACLSetAdminServer(acl, "");
        assertEquals("", DominoAPIImpl.ACLGetAdminServer(acl));
    }

    @Test
    void aThrowingCallbackIsNotCalledAgain() {
        DominoAPIImpl.ACLAddEntry(acl, "Ann", READER, 0, (short) 0);
        DominoAPIImpl.ACLAddEntry(acl, "Bo", READER, 0, (short) 0);
        IllegalStateException boom = new IllegalStateException("boom");
        int[] calls = new int[1];
        assertSame(boom, assertThrows(IllegalStateException.class, () -> DominoAPIImpl.ACLEnumEntries(acl,
                new ACLEnumFunc() {
                    @Override
                    public void callback(String name, short accessLevel, long privilegesPtr, short accessFlags) {
                        calls[0]++;
                        throw boom;
                    }
                })));
        assertEquals(1, calls[0]);
    }

    /**
     * The privilege bits at the edges of the set: each function touches its one bit, and
     * neither the other bits of the set nor the bytes around it.
     */
    @Test
    void privilegeBitsInJavasMemory() {
        long block = C.malloc(12);
        sets.add(block);
        long set = block + 1;  // a guard byte on each side
        for (int n : new int[] {0, 15, 79}) {
            C.memset(block, 0, (byte) 0x5A, 12);
            byte[] before = bytes(block, 12);
            int index = 1 + n / 8;
            byte mask = (byte) (1 << (n % 8));
            boolean wasSet = (before[index] & mask) != 0;
            assertEquals(wasSet, DominoAPIImpl.ACLIsPrivSet(set, (short) n), "privilege " + n);

            DominoAPIImpl.ACLSetPriv(set, (short) n);
            byte[] expected = before.clone();
            expected[index] |= mask;
            assertArrayEquals(expected, bytes(block, 12), "set " + n);
            assertTrue(DominoAPIImpl.ACLIsPrivSet(set, (short) n), "set " + n);

            DominoAPIImpl.ACLInvertPriv(set, (short) n);
            expected[index] &= (byte) ~mask;
            assertArrayEquals(expected, bytes(block, 12), "set then inverted " + n);
            assertFalse(DominoAPIImpl.ACLIsPrivSet(set, (short) n));

            DominoAPIImpl.ACLInvertPriv(set, (short) n);
            DominoAPIImpl.ACLClearPriv(set, (short) n);
            assertArrayEquals(expected, bytes(block, 12), "cleared " + n);

            C.memset(block, 0, (byte) 0, 12);
            DominoAPIImpl.ACLSetPriv(set, (short) n);
            assertTrue(DominoAPIImpl.ACLIsPrivSet(set, (short) n), "alone in its byte: " + n);
            assertEquals(1, bitCount(bytes(block, 12)));
        }
        // Privilege 15 is the top bit of byte 1: the masked byte is 128, still true.
        C.memset(block, 0, (byte) 0, 12);
        C.setBYTE(set, 1, (byte) 0x80);
        assertTrue(DominoAPIImpl.ACLIsPrivSet(set, (short) 15));
        assertFalse(DominoAPIImpl.ACLIsPrivSet(set, (short) 14));
    }

    private static int bitCount(byte[] bytes) {
        int n = 0;
        for (byte b : bytes) {
            n += Integer.bitCount(b & 0xFF);
        }
        return n;
    }
}
