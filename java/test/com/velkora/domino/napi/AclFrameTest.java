package com.velkora.domino.napi;

import static com.velkora.domino.napi.NotesFixtures.expect;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.BaseLongRef;
import com.velkora.domino.napi.c.BaseShortRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.proc.ACLEnumFunc;
import com.velkora.standin.Standin;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * The wrapper frame of the ACL natives, seen from the stand-in's side: what each argument
 * becomes on the way to Domino, that every failure raises (413 included), and what the
 * reference objects receive on the failure path.
 */
@ExtendWith(StandinRuntime.class)
class AclFrameTest {
    /** An error no ACL function answers by itself, with a flag bit set. */
    private static final int FAILURE = 0x8000 | 1000;

    /** A handle with junk above bit 31: only the low 32 bits (bit 31 set) may reach Domino. */
    private static final long ACL = 0xABCD_0001_8000_1234L;
    private static final String ACL_SEEN = "0x80001234";

    /** Ten bytes standing for a privilege set, and a block standing for a names list. */
    private static long privileges;
    private static long names;

    @BeforeAll
    static void allocate() {
        privileges = C.calloc(1, 10);
        names = C.calloc(1, 16);
    }

    @AfterAll
    static void release() {
        C.free(privileges);
        C.free(names);
    }

    @BeforeEach
    void record() {
        Standin.record(true);
    }

    private static final ACLEnumFunc IGNORE = new ACLEnumFunc() {
        @Override
        public void callback(String name, short accessLevel, long privilegesPtr, short accessFlags) {}
    };

    private static Arguments row(String function, Runnable call, String... seen) {
        return Arguments.of(function, call, expect(seen));
    }

    static Stream<Arguments> calls() {
        return Stream.of(
                row("ACLCreate", DominoAPIImpl::ACLCreate, "rethACL", "ptr"),
                row("ACLGetFlags", () -> DominoAPIImpl.ACLGetFlags(ACL), "hACL", ACL_SEEN, "retFlags", "ptr"),
                row("ACLSetFlags", () -> DominoAPIImpl.ACLSetFlags(ACL, 0x8000_0001),
                        "hACL", ACL_SEEN, "flags", "2147483649"),
                row("ACLAddEntry",
                        () -> DominoAPIImpl.ACLAddEntry(ACL, "CN=Ann/O=Velkora", (short) 6, privileges, (short) 0x8001),
                        "hACL", ACL_SEEN, "name", "CN=Ann/O=Velkora", "accessLevel", "6", "privileges", "ptr",
                        "accessFlags", "32769"),
                row("ACLAddEntry", () -> DominoAPIImpl.ACLAddEntry(ACL, "", (short) 0, 0, (short) 0),
                        "name", null, "privileges", null),
                row("ACLUpdateEntry",
                        () -> DominoAPIImpl.ACLUpdateEntry(ACL, "Ann", (short) 0xFFFF, "Bo", (short) 3, privileges,
                                (short) 0xFFFF),
                        "hACL", ACL_SEEN, "name", "Ann", "updateFlags", "65535", "newName", "Bo",
                        "newAccessLevel", "3", "newPrivileges", "ptr", "newAccessFlags", "65535"),
                row("ACLUpdateEntry", () -> DominoAPIImpl.ACLUpdateEntry(ACL, null, (short) 2, null, (short) 1, 0, (short) 0),
                        "name", null, "newName", null, "newPrivileges", null),
                row("ACLDeleteEntry", () -> DominoAPIImpl.ACLDeleteEntry(ACL, "Ann"), "hACL", ACL_SEEN, "name", "Ann"),
                row("ACLEnumEntries", () -> DominoAPIImpl.ACLEnumEntries(ACL, IGNORE),
                        "hACL", ACL_SEEN, "routine", "ptr", "context", "ptr"),
                // Null reference objects still give Domino slots.
                row("ACLLookupAccess", () -> DominoAPIImpl.ACLLookupAccess(ACL, names, null, privileges, null, null),
                        "hACL", ACL_SEEN, "pNamesList", "ptr", "retAccessLevel", "ptr", "retPrivileges", "ptr",
                        "retAccessFlags", "ptr", "rethPrivNames", "ptr"),
                row("ACLLookupAccess", () -> DominoAPIImpl.ACLLookupAccess(ACL, 0, null, 0, null, null),
                        "pNamesList", null, "retPrivileges", null),
                row("ACLGetAdminServer", () -> DominoAPIImpl.ACLGetAdminServer(ACL),
                        "hACL", ACL_SEEN, "serverName", "ptr"),
                row("ACLSetAdminServer", () -> DominoAPIImpl.ACLSetAdminServer(ACL, "CN=Hub/O=Velkora"),
                        "hACL", ACL_SEEN, "serverName", "CN=Hub/O=Velkora"),
                row("ACLSetAdminServer", () -> DominoAPIImpl.ACLSetAdminServer(ACL, null), "serverName", null),
                row("ACLGetPrivName", () -> DominoAPIImpl.ACLGetPrivName(ACL, (short) 0xFFFF),
                        "hACL", ACL_SEEN, "privNum", "65535", "retPrivName", "ptr"),
                row("ACLSetPrivName", () -> DominoAPIImpl.ACLSetPrivName(ACL, (short) 79, "Admin"),
                        "hACL", ACL_SEEN, "privNum", "79", "privName", "Admin"),
                row("ACLSetPrivName", () -> DominoAPIImpl.ACLSetPrivName(ACL, (short) 0, ""), "privName", null),
                row("ACLGetHistory", () -> DominoAPIImpl.ACLGetHistory(ACL, null, null),
                        "hACL", ACL_SEEN, "rethHistory", "ptr", "retHistoryCount", "ptr"));
    }

    /** Each native makes exactly one Domino call with its arguments converted, and raises the failure. */
    @ParameterizedTest(name = "{0} {2}")
    @MethodSource("calls")
    void argumentsReachDomino(String function, Runnable call, Map<String, String> seen) {
        Standin.fail(function, 1, FAILURE);
        assertEquals(FAILURE, assertThrows(DominoException.class, call::run).getStatus());
        String[] lines = Standin.calls(function);
        assertEquals(1, lines.length, String.join("\n", lines));
        Map<String, String> args = Standin.args(lines[0]);
        seen.forEach((key, value) -> {
            assertTrue(args.containsKey(key), key + " in " + lines[0]);
            assertEquals(value, args.get(key), key + " in " + lines[0]);
        });
    }

    /** No code is quiet for the ACL enumeration, not even the enumerations' usual stop. */
    @ParameterizedTest
    @ValueSource(ints = {413, 0x8000 | 413, 1000})
    void enumerationRaisesEveryStatus(int status) {
        Standin.fail("ACLEnumEntries", 1, status);
        assertEquals(status,
                assertThrows(DominoException.class, () -> DominoAPIImpl.ACLEnumEntries(ACL, IGNORE)).getStatus());
    }

    @Test
    void aNullProcRaisesNullPointerExceptionBeforeDomino() {
        NullPointerException e = assertThrows(NullPointerException.class, () -> DominoAPIImpl.ACLEnumEntries(ACL, null));
        assertEquals("callback", e.getMessage());
        assertEquals(0, Standin.callCount(null));
    }

    /** A failed lookup still writes every reference object: the slots' 0 over -7. */
    @Test
    void aFailedLookupWritesZeroIntoAllThreeReferences() {
        BaseShortRef level = new BaseShortRef((short) -7);
        BaseShortRef flags = new BaseShortRef((short) -7);
        BaseLongRef privNames = new BaseLongRef(-7);
        Standin.fail("ACLLookupAccess", 1, FAILURE);
        DominoException e = assertThrows(DominoException.class,
                () -> DominoAPIImpl.ACLLookupAccess(ACL, names, level, privileges, flags, privNames));
        assertEquals(FAILURE, e.getStatus());
        assertEquals(0, level.get());
        assertEquals(0, flags.get());
        assertEquals(0, privNames.get());
    }

    @Test
    void aFailedHistoryWritesZeroIntoBothReferences() {
        BaseLongRef history = new BaseLongRef(-7);
        BaseShortRef count = new BaseShortRef((short) -7);
        Standin.fail("ACLGetHistory", 1, FAILURE);
        assertThrows(DominoException.class, () -> DominoAPIImpl.ACLGetHistory(ACL, history, count));
        assertEquals(0, history.get());
        assertEquals(0, count.get());
    }
}
