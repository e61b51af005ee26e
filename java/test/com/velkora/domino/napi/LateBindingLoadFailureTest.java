package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.standin.Standin;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/** The Domino library fails to load once (in a JVM of its own: slots fill once per process). */
@Tag("own-jvm")
class LateBindingLoadFailureTest {
    @BeforeAll
    static void start() {
        DominoAPIImpl.NotesInit();
        Standin.reset();
    }

    @Test
    void aFailedLoadLeavesThatSlotEmptyAndIsRetriedByTheNext() {
        Standin.fail("OSLoadLibrary", 1, 1000);
        DominoException e = assertThrows(DominoException.class, DominoAPIImpl::OSGetThreadDebug);
        assertEquals(1000, e.getStatus());
        // that slot stays empty: no exception, no call
        assertEquals(0, DominoAPIImpl.OSGetThreadDebug());
        assertEquals(0, DominoAPIImpl.OSGetThreadDebug());
        // the other slot's first call loads the library again, successfully
        Standin.record(true);
        assertTrue(DominoAPIImpl.OSSetThreadDebug(5));
        assertEquals(1, Standin.callCount("OSLoadLibrary"));
        assertEquals(0, DominoAPIImpl.OSGetThreadDebug(), "still unbound");
    }
}
