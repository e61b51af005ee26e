package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.c.C;
import com.velkora.standin.Standin;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;

@ExtendWith(StandinRuntime.class)
class MemoryHandlesTest {
    @Test
    void allocateLockWriteUnlockFree() {
        long handle = DominoAPIImpl.OSMemAlloc((short) 0, 64);
        assertTrue(handle > 0x7FFF_FFFFL && handle <= 0xFFFF_FFFFL, "zero-extended, bit 31 set: " + handle);
        assertArrayEquals(new String[] {"memory=1"}, Standin.openHandles());

        long block = DominoAPIImpl.OSLockObject(handle);
        assertNotEquals(0, block);
        C.setDWORD(block, 60, 0xDEADBEEF);
        assertTrue(DominoAPIImpl.OSUnlockObject(handle));
        assertEquals(0xDEADBEEF, C.getDWORD(DominoAPIImpl.OSMemoryLock(handle), 60));
        assertTrue(DominoAPIImpl.OSMemoryUnlock(handle));

        Standin.record(true);
        assertTrue(DominoAPIImpl.OSMemFree(handle));
        assertEquals(String.format("0x%08X", handle),
                Standin.args(Standin.calls("OSMemFree")[0]).get("handle"), "all 32 bits passed");
        assertArrayEquals(new String[0], Standin.openHandles());
    }

    @Test
    void failuresRaise() {
        DominoException e = assertThrows(DominoException.class, () -> DominoAPIImpl.OSMemFree(0x8000_0000L));
        assertNotEquals(0, e.getStatus());
        Standin.fail("OSMemAlloc", 1, 0x8000 | 1000);
        e = assertThrows(DominoException.class, () -> DominoAPIImpl.OSMemAlloc((short) 0, 8));
        assertEquals(0x8000 | 1000, e.getStatus());
        assertEquals(0, DominoAPIImpl.OSLockObject(0x8000_0000L));
        assertFalse(DominoAPIImpl.OSUnlockObject(0x8000_0000L));
    }

    @Test
    void memoryFreeReleasesTheHandle() {
        long handle = DominoAPIImpl.OSMemAlloc((short) 0, 8);
        DominoAPIImpl.OSMemoryFree(handle);
        assertArrayEquals(new String[0], Standin.openHandles());
    }
}
