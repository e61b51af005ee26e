package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/**
 * Late binding against a Domino library that lacks OSSetThreadDebug (run with that build
 * of the stand-in, in a JVM of its own).
 */
@Tag("own-jvm")
class LateBindingMissingTest {
    @BeforeAll
    static void start() {
        DominoAPIImpl.NotesInit();
    }

    @Test
    void theFirstCallRaisesAndLaterCallsAnswerFalseSilently() {
        DominoException e = assertThrows(DominoException.class, () -> DominoAPIImpl.OSSetThreadDebug(1));
        assertEquals("Enable to load dynamic function OSSetThreadDebug", e.getMessage());
        assertEquals(DominoException.ENTRY_POINT_MISSING, e.getStatus());
        for (int i = 0; i < 3; i++) {
            assertFalse(DominoAPIImpl.OSSetThreadDebug(1));
        }
        // the other entry point is still there
        assertEquals(0, DominoAPIImpl.OSGetThreadDebug());
        assertTrue(DominoAPIImpl.OSGetThreadDebug() >= 0);
    }
}
