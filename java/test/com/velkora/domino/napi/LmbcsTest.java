package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/** Java strings to LMBCS and back, short and inline, long and in pieces. */
@ExtendWith(StandinRuntime.class)
class LmbcsTest {
    private static final String EMOJI = "\uD83D\uDE00";

    private static String roundTrip(String s) {
        byte[] lmbcs = RuntimeProbe.toLmbcs(s);
        return RuntimeProbe.fromLmbcs(lmbcs, lmbcs.length);
    }

    @ParameterizedTest
    @ValueSource(strings = {"names.nsf", "Grüße aus Köln", "日本語のテキスト", "한국어", "Ελληνικά",
            "emoji " + EMOJI, "tab\tand\nnewline", "x"})
    void shortStringsRoundTrip(String s) {
        assertEquals(s, roundTrip(s));
    }

    @Test
    void asciiIsItsOwnLmbcs() {
        assertArrayEquals("names.nsf".getBytes(StandardCharsets.US_ASCII), RuntimeProbe.toLmbcs("names.nsf"));
    }

    /** The three-byte worst case is reserved: an expanding string is converted whole. */
    @Test
    void expandingStringsAreConvertedWhole() {
        String cjk = "日本語".repeat(42);  // 126 units: still inline, 378 LMBCS bytes
        byte[] lmbcs = RuntimeProbe.toLmbcs(cjk);
        assertTrue(lmbcs.length > cjk.length() * 2, "length " + lmbcs.length);
        assertEquals(0, RuntimeProbe.lmbcsPlacement(cjk));
        assertEquals(cjk, RuntimeProbe.fromLmbcs(lmbcs, lmbcs.length));
    }

    /** Longer than one 16-bit conversion allows, in both directions. */
    @ParameterizedTest
    @ValueSource(ints = {21844, 21845, 30000, 70000})
    void longStringsConvertWhole(int length) {
        String ascii = "abcdefghij".repeat(length / 10 + 1).substring(0, length);
        byte[] lmbcs = RuntimeProbe.toLmbcs(ascii);
        assertEquals(length, lmbcs.length);
        assertEquals(ascii, RuntimeProbe.fromLmbcs(lmbcs, lmbcs.length));

        String cjk = "日本語中文".repeat(length / 5 + 1).substring(0, length);
        assertEquals(cjk, roundTrip(cjk));
    }

    /** A surrogate pair straddling the end of a piece is not split. */
    @Test
    void surrogatePairAtAPieceBoundary() {
        for (int before = 21840; before <= 21846; before++) {
            String s = "a".repeat(before) + EMOJI + "b".repeat(100);
            assertEquals(s, roundTrip(s), "pair after " + before + " units");
        }
        String pairs = EMOJI.repeat(15000);
        assertEquals(pairs, roundTrip(pairs));
    }

    @Test
    void lengthRules() {
        byte[] hello = "hello world".getBytes(StandardCharsets.US_ASCII);
        // exactly n bytes, with no terminator in sight (the probe copies the array exactly)
        assertEquals("hello", RuntimeProbe.fromLmbcs(Arrays.copyOf(hello, 5), 5));
        assertEquals("", RuntimeProbe.fromLmbcs(hello, 0));
        // negative: up to the terminator
        assertEquals("hello world", RuntimeProbe.fromLmbcs(Arrays.copyOf(hello, hello.length + 1), -1));
        assertEquals("", RuntimeProbe.fromLmbcs(new byte[] {0, 'a', 'b', 0}, -1));
        assertNull(RuntimeProbe.fromLmbcs(null, 3));
        // around the stack buffer's end
        for (int n : new int[] {2046, 2047, 2048}) {
            String s = "z".repeat(n);
            assertEquals(s, RuntimeProbe.fromLmbcs(s.getBytes(StandardCharsets.US_ASCII), n));
        }
    }

    /** A long text with no byte that is surely a character boundary is refused, not cut. */
    @Test
    void unsplittableLongTextIsRefused() {
        byte[] bytes = new byte[33000];
        for (int i = 0; i < bytes.length; i += 3) {
            bytes[i] = 0x14;
            bytes[i + 1] = 0x12;
            bytes[i + 2] = 0x11;
        }
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> RuntimeProbe.fromLmbcs(bytes, bytes.length));
        assertTrue(e.getMessage().contains("33000"), e.getMessage());
    }

    /** The heap copies of long strings are freed on every conversion. */
    @Test
    void longConversionsDoNotLeak() {
        String s = "日本語".repeat(10000);  // 90,001 bytes of LMBCS one way, 180,002 of UTF-16 back
        byte[] lmbcs = RuntimeProbe.toLmbcs(s);
        assumeTrue(RuntimeProbe.heapInUse() > 0, "heap statistics unavailable (sanitizer runtime)");
        convert(s, lmbcs, 300);  // let the JIT and the allocator settle first
        long before = RuntimeProbe.heapInUse();
        convert(s, lmbcs, 300);
        long grown = RuntimeProbe.heapInUse() - before;
        // leaking either buffer 300 times would be 27 MB or more; the VM's own churn stays well below
        assertTrue(grown < 12_000_000, "C heap grew by " + grown + " bytes");
    }

    private static void convert(String s, byte[] lmbcs, int times) {
        for (int i = 0; i < times; i++) {
            RuntimeProbe.lmbcsPlacement(s);
            RuntimeProbe.fromLmbcs(lmbcs, lmbcs.length);
        }
    }
}
