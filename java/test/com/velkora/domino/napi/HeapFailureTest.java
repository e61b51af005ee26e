package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.velkora.domino.napi.c.C;
import com.velkora.standin.Standin;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;

/**
 * Heap copies that cannot be made: runs in a JVM of its own with a preloaded malloc that
 * fails once, for one size, on the thread that asks for it.
 */
@Tag("own-jvm")
@ExtendWith(StandinRuntime.class)
class HeapFailureTest {
    static {
        System.loadLibrary("velkora_failing_malloc");
    }

    /** The next malloc of exactly {@code size} bytes on this thread answers null. */
    private static native void failNextMalloc(int size);

    private static native boolean armed();

    /** A name of a size nothing else on this thread allocates. */
    private static final String NAME = "n".repeat(5003);

    @Test
    void aFormulaNameWithoutHeapRaisesOutOfMemoryErrorBeforeDomino() {
        Standin.record(true);
        failNextMalloc(NAME.length());
        OutOfMemoryError e = assertThrows(OutOfMemoryError.class,
                () -> DominoAPIImpl.NSFFormulaCompile(NAME, "1", null, null, null, null, null, null));
        assertEquals("no memory for a formula's name", e.getMessage());
        assertFalse(armed(), "the allocation that failed was the name's copy");
        assertEquals(0, Standin.callCount("NSFFormulaCompile"));

        long h = DominoAPIImpl.NSFFormulaCompile(NAME, "1", null, null, null, null, null, null);
        assertNotEquals(0, h, "with the heap back the same call works");
        DominoAPIImpl.OSMemFree(h);
    }

    // ---- ID tables ----

    /** IDTableTime whose 8 bytes cannot be allocated answers 0, without an exception. */
    @Test
    void aTableTimeWithoutHeapIsZero() {
        long table = DominoAPIImpl.IDCreateTable(4);
        long locked = DominoAPIImpl.OSLockObject(table);
        try {
            failNextMalloc(8);
            assertEquals(0, DominoAPIImpl.IDTableTime(locked));
            assertFalse(armed(), "the allocation that failed was the time's");
            long time = DominoAPIImpl.IDTableTime(locked);
            assertNotEquals(0, time, "with the heap back the same call works");
            C.free(time);
        } finally {
            DominoAPIImpl.OSUnlockObject(table);
            DominoAPIImpl.IDDestroyTable(table);
        }
    }

    // ---- Operating-system services ----

    /** A port name of a size nothing else on this thread allocates (its copy: 4094 bytes). */
    private static final String PORT = "p".repeat(4093);

    @Test
    void aPortNameWithoutHeapRaisesOutOfMemoryErrorBeforeDomino() {
        Standin.record(true);
        failNextMalloc(PORT.length() + 1);
        OutOfMemoryError e = assertThrows(OutOfMemoryError.class,
                () -> DominoAPIImpl.OSPathNetConstruct(PORT, "Srv", "a.nsf"));
        assertEquals("no memory for a port name", e.getMessage());
        assertFalse(armed(), "the allocation that failed was the port's copy");
        assertEquals(0, Standin.callCount("OSPathNetConstruct"));
        // With the heap back the call reaches Domino, which finds the path too long.
        assertThrows(DominoException.class, () -> DominoAPIImpl.OSPathNetConstruct(PORT, "Srv", "a.nsf"));
        assertEquals(1, Standin.callCount("OSPathNetConstruct"));
    }

    // ---- HTML conversion ----

    /** The URL-argument array that cannot be allocated raises OutOfMemoryError before Domino. */
    @Test
    void urlArgumentsWithoutHeapRaiseOutOfMemoryErrorBeforeDomino() {
        org.junit.jupiter.api.Assertions.assertTrue(DominoAPIImpl.HTMLProcessInitialize());
        long h = DominoAPIImpl.HTMLCreateConverter();
        try {
            Standin.record(true);
            com.velkora.domino.napi.struct.HTMLAPI_URLArg[] args = new com.velkora.domino.napi.struct.HTMLAPI_URLArg[293];
            for (int i = 0; i < args.length; i++) {
                args[i] = new com.velkora.domino.napi.struct.HTMLAPI_URLArg();
            }
            failNextMalloc(293 * 24);
            assertThrows(OutOfMemoryError.class, () -> DominoAPIImpl.HTMLConvertNote(h, 1, 1, args), "URL arguments");
            assertFalse(armed());
            assertEquals(0, Standin.callCount("HTMLConvertNote"));
            try (TestDatabase db = new TestDatabase(); NotesFixtures.Note n = NotesFixtures.Note.create(db)) {
                DominoAPIImpl.HTMLConvertNote(h, db.handle, n.handle, args);  // with the heap back
                assertEquals("293", Standin.lastArgs("HTMLConvertNote").get("NumArgs"));
            }
            for (com.velkora.domino.napi.struct.HTMLAPI_URLArg a : args) {
                a.close();
            }
        } finally {
            DominoAPIImpl.HTMLDestroyConverter(h);
            DominoAPIImpl.HTMLProcessTerminate();
        }
    }
}
