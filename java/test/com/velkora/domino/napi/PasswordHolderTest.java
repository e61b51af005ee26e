package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * The password holder: Domino always receives a text (empty for null or ""), and no byte of
 * the converted copy is left when the holder ends, whether it was held inline or on the heap.
 */
@ExtendWith(StandinRuntime.class)
class PasswordHolderTest {
    private static final byte HEAP = 1;

    @Test
    void nullAndEmptyPasswordsAreSentAsAnEmptyText() {
        assertArrayEquals(new byte[0], RuntimeProbe.secretText(null));
        assertArrayEquals(new byte[0], RuntimeProbe.secretText(""));
        assertArrayEquals("Tr0ub4dor&3".getBytes(StandardCharsets.US_ASCII), RuntimeProbe.secretText("Tr0ub4dor&3"));
    }

    /** An inline copy: the holder's storage after its end holds no trace of the password. */
    @Test
    void inlineCopyIsWipedWhenTheHolderEnds() {
        String password = "correct horse battery staple, 40 chars!!";
        byte[] residue = RuntimeProbe.secretResidue(password);
        assertEquals(0, residue[0], "a 40-character password is held inline");
        byte[] storage = Arrays.copyOfRange(residue, 1, residue.length);
        assertEquals(-1, indexOf(storage, password.getBytes(StandardCharsets.US_ASCII)));
        assertEquals(-1, indexOf(storage, "correct".getBytes(StandardCharsets.US_ASCII)));
        // The 384-byte inline array is zero throughout; only the holder's pointer and counts may not be.
        long zeros = countZeros(storage);
        assertTrue(zeros >= 384, () -> zeros + " zero bytes in " + storage.length);
    }

    /**
     * A heap copy, including the spare bytes beyond the text that strlen would not reach:
     * every byte of the block is zero before it is freed.
     */
    @ParameterizedTest
    @ValueSource(ints = {128, 5000})
    void heapCopyIsWipedWholeBeforeItIsFreed(int units) {
        String password = "s".repeat(units / 2) + "t".repeat(units - units / 2);
        byte[] text = RuntimeProbe.secretText(password);
        assertEquals(units, text.length);
        byte[] residue = RuntimeProbe.secretResidue(password);
        assertEquals(HEAP, residue[0]);
        assertEquals(units * 3 + 1, residue.length - 1, "the whole block, not only the text");
        for (int i = 1; i < residue.length; i++) {
            assertEquals(0, residue[i], "byte " + (i - 1) + " of the block");
        }
    }

    /** Domino would stop at the zero byte: "pw\0x" must not open what "pw" sealed. */
    @ParameterizedTest
    @ValueSource(strings = {"pw\u0000x", "\u0000", "trailing\u0000"})
    void aPasswordWithAU0000IsRefused(String password) {
        IllegalArgumentException e =
                assertThrows(IllegalArgumentException.class, () -> RuntimeProbe.secretText(password));
        assertEquals("a password cannot contain U+0000", e.getMessage());
    }

    private static int indexOf(byte[] haystack, byte[] needle) {
        outer:
        for (int i = 0; i + needle.length <= haystack.length; i++) {
            for (int j = 0; j < needle.length; j++) {
                if (haystack[i + j] != needle[j]) {
                    continue outer;
                }
            }
            return i;
        }
        return -1;
    }

    private static long countZeros(byte[] bytes) {
        long n = 0;
        for (byte b : bytes) {
            if (b == 0) {
                n++;
            }
        }
        return n;
    }
}
