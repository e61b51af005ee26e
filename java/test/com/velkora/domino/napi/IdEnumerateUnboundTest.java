package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.proc.IDENUMERATEPROC;
import com.velkora.standin.Standin;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;

/**
 * Runs with an IDENUMERATEPROC on the class path whose callback the bridge cannot bind: the
 * walk then goes on without Java, to its end, and answers success.
 */
@Tag("own-jvm")
@ExtendWith(StandinRuntime.class)
class IdEnumerateUnboundTest {
    @Test
    void anUnboundProcLetsTheWalkRunWithoutJava() {
        assertThrows(NoSuchMethodException.class, () -> IDENUMERATEPROC.class.getDeclaredMethod("callback", int.class),
                "the fixture, not the real class, is on the class path");
        int[] calls = new int[1];
        IDENUMERATEPROC proc = new IDENUMERATEPROC() {
            @Override
            public short callback(int noteId) {
                calls[0]++;
                return 413;
            }
        };
        long table = DominoAPIImpl.IDCreateTable(4);
        try {
            for (int id : new int[] {4, 8, 0x8000_0004}) {
                assertTrue(DominoAPIImpl.IDInsert(table, id));
            }
            Standin.record(true);
            assertDoesNotThrow(() -> DominoAPIImpl.IDEnumerate(table, proc));
            assertEquals(0, calls[0], "Java is never called");
            assertEquals(1, Standin.callCount("IDEnumerate"));
        } finally {
            DominoAPIImpl.IDDestroyTable(table);
        }
    }
}
