package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.BaseIntRef;
import com.velkora.domino.napi.c.BaseShortRef;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.DBREPLICAINFO;
import com.velkora.domino.napi.struct.TIMEDATE;
import com.velkora.standin.Standin;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;

/** The database natives against the stand-in's document store: real databases, real answers. */
@ExtendWith(StandinRuntime.class)
class DatabasesTest {
    private static final AtomicInteger COUNTER = new AtomicInteger();
    private static final short TITLE = 0;
    private static final short CATEGORIES = 1;

    static String newPath() {
        return "junit" + ProcessHandle.current().pid() + "/Databases" + COUNTER.incrementAndGet() + ".nsf";
    }

    /** A 32-bit handle as Java must see it: zero-extended, and never 0. */
    static void assertZeroExtended(long handle) {
        assertTrue(handle >= 0x8000_0000L && handle <= 0xFFFF_FFFFL,
                () -> String.format("handle 0x%X: the stand-in's handles have bit 31 set", handle));
    }

    /** The zero-terminated strings one after another in [address, address + size). */
    static List<String> strings(long address, int offset, int size) {
        List<String> out = new ArrayList<>();
        for (int at = offset; at < size; at += C.strlen(address, at) + 1) {
            out.add(C.getLMBCSString(address, at));
        }
        return out;
    }

    static long modified(long hDb, boolean data) {
        try (TIMEDATE dataModified = new TIMEDATE(); TIMEDATE nonDataModified = new TIMEDATE()) {
            DominoAPIImpl.NSFDbModifiedTime(hDb, dataModified, nonDataModified);
            return (data ? dataModified : nonDataModified).toLong();
        }
    }

    @Test
    void createOpenReopenCloseDelete() {
        String path = newPath();
        DominoAPIImpl.NSFDbCreate(path, (short) 0xFF42, false);
        assertThrows(DominoException.class, () -> DominoAPIImpl.NSFDbCreate(path, (short) 0, false),
                "the path is taken");

        long first = DominoAPIImpl.NSFDbOpen(path);
        long second = DominoAPIImpl.NSFDbOpen(path);
        long reopened = DominoAPIImpl.NSFDbReopen(second);
        for (long handle : new long[] {first, second, reopened}) {
            assertZeroExtended(handle);
            assertEquals((short) 0xFF42, DominoAPIImpl.NSFDbClassGet(handle));
        }
        assertEquals(3, List.of(first, second, reopened).stream().distinct().count());
        assertArrayEquals(new String[] {"database=3"}, Standin.openHandles());

        assertThrows(DominoException.class, () -> DominoAPIImpl.NSFDbDelete(path), "still open");
        assertTrue(DominoAPIImpl.NSFDbClose(first));
        assertTrue(DominoAPIImpl.NSFDbClose(second));
        assertThrows(DominoException.class, () -> DominoAPIImpl.NSFDbClose(second), "closed twice");
        assertEquals((short) 0xFF42, DominoAPIImpl.NSFDbClassGet(reopened), "a reopened handle lives on");
        assertTrue(DominoAPIImpl.NSFDbClose(reopened));

        DominoAPIImpl.NSFDbDeleteExtended(path, 0xFFFF_FFFF_0000_0000L);
        assertThrows(DominoException.class, () -> DominoAPIImpl.NSFDbOpen(path));
        assertThrows(DominoException.class, () -> DominoAPIImpl.NSFDbDelete(path));
        assertArrayEquals(new String[0], Standin.openHandles());
    }

    /** A handle with bit 31 set goes back exactly, whatever Java holds above bit 31. */
    @Test
    void handlesGoBackAsTheirLow32Bits() {
        try (TestDatabase db = new TestDatabase()) {
            assertZeroExtended(db.handle);
            Standin.record(true);
            assertEquals(0, DominoAPIImpl.NSFDbGetOptions(db.handle | 0xFFFF_FFFF_0000_0000L));
            assertEquals(String.format("0x%08X", db.handle), Standin.lastArgs("NSFDbGetOptions").get("hDB"));
            assertEquals(0, DominoAPIImpl.NSFDbGetOptions(db.handle | 0x1234_5678_0000_0000L));
        }
    }

    /** Null and empty paths reach Domino as null, which names no database. */
    @Test
    void noPathOpensNothing() {
        Standin.record(true);
        assertThrows(DominoException.class, () -> DominoAPIImpl.NSFDbOpen(null));
        assertThrows(DominoException.class, () -> DominoAPIImpl.NSFDbOpen(""));
        assertThrows(DominoException.class, () -> DominoAPIImpl.NSFDbCreate("", (short) 0, true));
        for (String function : new String[] {"NSFDbOpen", "NSFDbCreate"}) {
            Standin.argsOf(function).forEach(args -> {
                assertTrue(args.containsKey("path"));
                assertEquals(null, args.get("path"));
            });
        }
        assertArrayEquals(new String[0], Standin.openHandles());
    }

    @Test
    void informationBufferRoundTrip() {
        try (TestDatabase db = new TestDatabase()) {
            long before = modified(db.handle, false);
            long info = DominoAPIImpl.NSFDbInfoGet(db.handle);
            assertNotEquals(0, info);
            try {
                assertEquals("", DominoAPIImpl.NSFDbInfoParse(info, TITLE));
                DominoAPIImpl.NSFDbInfoModify(info, TITLE, "Quartalsbericht Ärger & Zoë");
                DominoAPIImpl.NSFDbInfoModify(info, CATEGORIES, "Finance");
                assertTrue(DominoAPIImpl.NSFDbInfoSet(db.handle, info));
            } finally {
                C.free(info);
            }

            long again = DominoAPIImpl.NSFDbInfoGet(db.handle);
            try {
                assertEquals("Quartalsbericht Ärger & Zoë", DominoAPIImpl.NSFDbInfoParse(again, TITLE));
                assertEquals("Finance", DominoAPIImpl.NSFDbInfoParse(again, CATEGORIES));
                DominoAPIImpl.NSFDbInfoModify(again, TITLE, null);
                assertEquals("", DominoAPIImpl.NSFDbInfoParse(again, TITLE), "a null value clears the part");
            } finally {
                C.free(again);
            }
            assertTrue(Long.compareUnsigned(modified(db.handle, false), before) > 0, "a non-data change");

            DominoException e = assertThrows(DominoException.class, () -> DominoAPIImpl.NSFDbInfoGet(0x8000_0000L));
            assertNotEquals(0, e.getStatus());
        }
    }

    /**
     * The longest title: the buffer holds 127 bytes of it; Domino is told 127 bytes of room
     * for the parsed part, terminator included, so 126 come back and nothing overflows.
     */
    @Test
    void informationBufferAtItsLimit() {
        try (TestDatabase db = new TestDatabase()) {
            long info = DominoAPIImpl.NSFDbInfoGet(db.handle);
            try {
                String title = "t".repeat(127);
                DominoAPIImpl.NSFDbInfoModify(info, TITLE, title + "overflow");
                assertEquals(title.length(), C.strlen(info, 0));
                assertEquals(0, C.getBYTE(info, 127), "the buffer stays terminated");
                assertEquals(title.substring(1), DominoAPIImpl.NSFDbInfoParse(info, TITLE));
            } finally {
                C.free(info);
            }
        }
    }

    @Test
    void replicaInfoIsWrittenIntoJavasMemory() {
        try (TestDatabase one = new TestDatabase(); TestDatabase two = new TestDatabase();
                DBREPLICAINFO first = new DBREPLICAINFO(); DBREPLICAINFO second = new DBREPLICAINFO()) {
            DominoAPIImpl.NSFDbReplicaInfoGet(one.handle, first);
            DominoAPIImpl.NSFDbReplicaInfoGet(two.handle, second);
            assertNotEquals(0, first.getID().toLong());
            assertNotEquals(first.getID().toLong(), second.getID().toLong(), "each database its own replica ID");
            assertThrows(DominoException.class, () -> DominoAPIImpl.NSFDbReplicaInfoGet(one.handle, null));
        }
    }

    /** Only the bits of the mask change; all 32 bits cross unchanged. */
    @Test
    void optionsWithMask() {
        try (TestDatabase db = new TestDatabase()) {
            assertEquals(0, DominoAPIImpl.NSFDbGetOptions(db.handle));
            assertTrue(DominoAPIImpl.NSFDbSetOptions(db.handle, -1, 0x0000_00F0));
            assertEquals(0xF0, DominoAPIImpl.NSFDbGetOptions(db.handle));
            assertTrue(DominoAPIImpl.NSFDbSetOptions(db.handle, 0, 0x30));
            assertEquals(0xC0, DominoAPIImpl.NSFDbGetOptions(db.handle));
            assertTrue(DominoAPIImpl.NSFDbSetOptions(db.handle, 0x8000_0000, 0x8000_0000));
            assertEquals(0x8000_00C0, DominoAPIImpl.NSFDbGetOptions(db.handle));
        }
    }

    @Test
    void modifiedTimesByHandleByNameAndAtOpen() {
        try (TestDatabase db = new TestDatabase();
                TIMEDATE data = new TIMEDATE(); TIMEDATE nonData = new TIMEDATE();
                TIMEDATE dataByName = new TIMEDATE(); TIMEDATE nonDataByName = new TIMEDATE();
                TIMEDATE dataAtOpen = new TIMEDATE(); TIMEDATE nonDataAtOpen = new TIMEDATE()) {
            long nonDataBefore = modified(db.handle, false);
            long dataBefore = modified(db.handle, true);
            assertNotEquals(0, nonDataBefore);
            DominoAPIImpl.NSFDbSetOptions(db.handle, 1, 1);

            DominoAPIImpl.NSFDbModifiedTime(db.handle, data, nonData);
            assertTrue(Long.compareUnsigned(nonData.toLong(), nonDataBefore) > 0);
            assertEquals(dataBefore, data.toLong(), "options are not data");

            DominoAPIImpl.NSFDbModifiedTimeByName(db.path, dataByName, nonDataByName);
            assertEquals(data.toLong(), dataByName.toLong());
            assertEquals(nonData.toLong(), nonDataByName.toLong());

            long hDb = DominoAPIImpl.NSFDbOpenExtended(db.path, (short) 0, 0, null, dataAtOpen, nonDataAtOpen);
            try {
                assertZeroExtended(hDb);
                assertEquals(data.toLong(), dataAtOpen.toLong());
                assertEquals(nonData.toLong(), nonDataAtOpen.toLong());
            } finally {
                DominoAPIImpl.NSFDbClose(hDb);
            }
            assertThrows(DominoException.class,
                    () -> DominoAPIImpl.NSFDbModifiedTimeByName(db.path + ".missing", data, null));
        }
    }

    @Test
    void pathUserAndAccess() {
        try (TestDatabase db = new TestDatabase()) {
            long paths = C.calloc(2, 256);
            try {
                assertTrue(DominoAPIImpl.NSFDbPathGet(db.handle, paths, paths + 256));
                assertEquals(db.path, C.getLMBCSString(paths, 0));
                String expanded = C.getLMBCSString(paths, 256);
                assertTrue(expanded.endsWith("/" + db.path) && expanded.length() > db.path.length() + 1, expanded);

                C.memset(paths, 0, (byte) 0, 512);
                assertTrue(DominoAPIImpl.NSFDbPathGet(db.handle, paths, 0), "the expanded path is optional");
                assertEquals(db.path, C.getLMBCSString(paths, 0));

                C.setWORD(paths, 0, (short) -1);
                C.setWORD(paths, 2, (short) -1);
                DominoAPIImpl.NSFDbAccessGet(db.handle, paths, paths + 2);
                assertNotEquals((short) -1, C.getWORD(paths, 0));
                assertNotEquals((short) -1, C.getWORD(paths, 2));
                DominoAPIImpl.NSFDbAccessGet(0x8000_0000L, paths, paths + 2);  // no STATUS, nothing raised
            } finally {
                C.free(paths);
            }

            String user = DominoAPIImpl.NSFDbUserNameGet(db.handle);
            assertNotNull(user);
            assertFalse(user.isEmpty());
            long names = DominoAPIImpl.NSFBuildNamesList(null, 0);
            try {
                long list = DominoAPIImpl.OSLockObject(names);
                assertEquals(user, C.getLMBCSString(list, 16), "the names list of no name is the user's");
                DominoAPIImpl.OSUnlockObject(names);
            } finally {
                DominoAPIImpl.OSMemFree(names);
            }
            assertThrows(DominoException.class, () -> DominoAPIImpl.NSFDbUserNameGet(0x8000_0000L));
        }
    }

    /** A names list is a memory handle that Java frees with OSMemFree. */
    @Test
    void namesListFreedWithOSMemFree() {
        String name = "CN=Zoë Ärger/OU=Sales/O=Velkora";
        long names = DominoAPIImpl.NSFBuildNamesList(name, 0);
        assertZeroExtended(names);
        assertArrayEquals(new String[] {"memory=1"}, Standin.openHandles());
        try {
            long list = DominoAPIImpl.OSLockObject(names);
            int count = C.getWORD(list, 0) & 0xFFFF;
            List<String> all = new ArrayList<>();
            for (int i = 0, at = 16; i < count; i++, at += C.strlen(list, at) + 1) {
                all.add(C.getLMBCSString(list, at));
            }
            assertEquals(name, all.get(0));
            assertTrue(all.contains("Zoë Ärger"), all.toString());
            DominoAPIImpl.OSUnlockObject(names);
        } finally {
            assertTrue(DominoAPIImpl.OSMemFree(names));
        }
        assertArrayEquals(new String[0], Standin.openHandles());
    }

    @Test
    void storedAclReadAndWrittenBack() {
        try (TestDatabase db = new TestDatabase()) {
            long acl = DominoAPIImpl.NSFDbReadACL(db.handle);
            assertZeroExtended(acl);
            try {
                assertTrue(DominoAPIImpl.NSFDbStoreACL(db.handle, acl, 0, (short) 0));
            } finally {
                DominoAPIImpl.OSMemFree(acl);
            }
            assertThrows(DominoException.class, () -> DominoAPIImpl.NSFDbStoreACL(db.handle, acl, 0, (short) 0),
                    "the ACL handle is gone");
        }
    }

    /** A failure Domino itself answers still writes every reference, here 0 over -7. */
    @Test
    void missingObjectWritesTheReferencesAndRaises() {
        try (TestDatabase db = new TestDatabase()) {
            BaseIntRef size = new BaseIntRef(-7);
            BaseShortRef objectClass = new BaseShortRef((short) -7);
            BaseShortRef privileges = new BaseShortRef((short) -7);
            assertThrows(DominoException.class,
                    () -> DominoAPIImpl.NSFDbGetObjectSize(db.handle, 12345, (short) 0, size, objectClass, privileges));
            assertEquals(0, size.get());
            assertEquals(0, objectClass.get());
            assertEquals(0, privileges.get());
            assertThrows(DominoException.class, () -> DominoAPIImpl.NSFDbReadObject(db.handle, 12345, 0, 1));
        }
    }

    @Test
    void changedDatabasesSinceATime() {
        try (TestDatabase db = new TestDatabase(); TIMEDATE since = new TIMEDATE(); TIMEDATE next = new TIMEDATE()) {
            DominoAPIImpl.NSFDbModifiedTime(db.handle, null, since);
            DominoAPIImpl.NSFDbSetOptions(db.handle, 2, 2);
            long size = C.calloc(1, 4);
            try {
                long changes = DominoAPIImpl.NSFGetChangedDBs(null, since, size, next);
                assertZeroExtended(changes);
                try {
                    long list = DominoAPIImpl.OSLockObject(changes);
                    List<String> paths = strings(list, 0, C.getDWORD(size, 0));
                    assertTrue(paths.contains(db.path), paths.toString());
                    DominoAPIImpl.OSUnlockObject(changes);
                } finally {
                    DominoAPIImpl.OSMemFree(changes);
                }
                assertNotEquals(0, next.toLong());

                long later = DominoAPIImpl.NSFGetChangedDBs("", next, size, null);
                assertEquals(0, later, "nothing changed since");
                assertEquals(0, C.getDWORD(size, 0));
            } finally {
                C.free(size);
            }
        }
    }

    /** Nothing modified is an answer: 0 without an exception, and until is still given. */
    @Test
    void noModifiedNotesInANewDatabase() {
        try (TestDatabase db = new TestDatabase(); TIMEDATE since = new TIMEDATE(); TIMEDATE until = new TIMEDATE()) {
            assertEquals(0, DominoAPIImpl.NSFDbGetModifiedNoteTable(db.handle, (short) 0x7FFF, since, until));
            assertNotEquals(0, until.toLong());
            assertThrows(DominoException.class,
                    () -> DominoAPIImpl.NSFDbGetModifiedNoteTable(0x8000_0000L, (short) 0x7FFF, since, until));
            assertArrayEquals(new String[] {"database=1"}, Standin.openHandles(), "no table left behind");
        }
    }

    @Test
    void transactionRollbackUndoesAndCommitKeeps() {
        try (TestDatabase db = new TestDatabase()) {
            long nonDataBefore = modified(db.handle, false);
            assertTrue(DominoAPIImpl.NSFTransactionBegin(db.handle, 0));
            assertThrows(DominoException.class, () -> DominoAPIImpl.NSFTransactionBegin(db.handle, 0), "not nested");
            DominoAPIImpl.NSFDbSetOptions(db.handle, 0x10, 0x10);
            assertEquals(0x10, DominoAPIImpl.NSFDbGetOptions(db.handle));
            assertTrue(DominoAPIImpl.NSFTransactionRollback(db.handle));
            assertEquals(0, DominoAPIImpl.NSFDbGetOptions(db.handle));
            assertEquals(nonDataBefore, modified(db.handle, false));

            assertTrue(DominoAPIImpl.NSFTransactionBegin(db.handle, 0));
            DominoAPIImpl.NSFDbSetOptions(db.handle, 0x20, 0x20);
            assertTrue(DominoAPIImpl.NSFTransactionCommit(db.handle, 0));
            assertEquals(0x20, DominoAPIImpl.NSFDbGetOptions(db.handle));

            assertThrows(DominoException.class, () -> DominoAPIImpl.NSFTransactionRollback(db.handle), "none begun");
            assertThrows(DominoException.class, () -> DominoAPIImpl.NSFTransactionCommit(db.handle, 0), "none begun");
        }
    }
}
