package com.velkora.sqlite;

import static com.velkora.sqlite.SQLiteImpl.*;
import static org.junit.jupiter.api.Assertions.*;

import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.UTFDataFormatException;
import java.util.HexFormat;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Text crosses as the JNI's modified UTF-8. bindText and columnText use routes of their
 * own; these tests hold them to exactly what GetStringUTFChars and NewStringUTF give.
 */
class TextTest {
    static {
        new Db().close();
    }

    static Stream<String> texts() {
        return Stream.of("", "a", "plain ASCII text", "a\u0000b", "\u0000", "é", "ÿ\u0080", "日本語",
                "\uD83D\uDE00 outside the BMP", "lone high \uD800 and low \uDC00", "\uFFFF\u07FF\u0800",
                "x".repeat(511) + "é", "x".repeat(512) + "日", "é" + "x".repeat(600), "y".repeat(513), "z".repeat(3), "abcd".repeat(300) + "\u0000",
                "q".repeat(20_000), "é".repeat(17_000), "mixed \u0000 é 日 \uD83D\uDE00 ".repeat(100));
    }

    /** The JDK's own modified UTF-8 writer, without its two-byte length. */
    static String modifiedUtf8Hex(String s) throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try {
            new DataOutputStream(bytes).writeUTF(s);
        } catch (UTFDataFormatException tooLong) {  // more than 65535 bytes
            return null;
        }
        byte[] b = bytes.toByteArray();
        return HexFormat.of().withUpperCase().formatHex(b, 2, b.length);
    }

    @ParameterizedTest
    @MethodSource("texts")
    void boundTextHasTheBytesOfGetStringUTFChars(String text) throws IOException {
        try (Db db = new Db()) {
            // prepare takes its SQL with GetStringUTFChars: the literal's bytes are the reference.
            String viaLiteral = (String) db.value("SELECT hex('" + text + "')");
            String viaBind = (String) db.value("SELECT hex(?)", text);
            assertEquals(viaLiteral, viaBind);
            String jdk = modifiedUtf8Hex(text);
            if (jdk != null) assertEquals(jdk, viaBind);
        }
    }

    @ParameterizedTest
    @MethodSource("texts")
    void columnTextRoundTrips(String text) {
        try (Db db = new Db()) {
            assertEquals(text, db.value("SELECT ?", text));
            assertEquals(text, db.value("SELECT '" + text + "'"));
        }
    }

    @Test
    void columnTextMatchesNewStringUTFOnStoredBytes() {
        try (Db db = new Db()) {
            // errmsg and columnName use NewStringUTF itself; columnText must agree with them on
            // the same bytes, including U+0000 (C0 80), surrogates and a NUL byte inside.
            for (String text : new String[] {"abc", "a\u0000b", "\uD83D\uDE00", "é", "x".repeat(700)}) {
                String msg = assertThrows(SQLiteException.class,
                        () -> prepare(db.handle, "SELECT * FROM [" + text + "]")).getMessage();
                assertEquals("no such table: " + db.value("SELECT '" + text + "'"), msg);
            }
            // A NUL byte inside SQLite text ends the string, as it does for NewStringUTF.
            assertEquals("a", db.value("SELECT CAST(x'61006263' AS TEXT)"));
            assertEquals("", db.value("SELECT CAST(x'00C3A9' AS TEXT)"));
            assertEquals("a".repeat(400), db.value("SELECT CAST(x'" + "61".repeat(400) + "0062' AS TEXT)"));
        }
    }

    /**
     * Long ASCII text is made without NewStringUTF (a byte array handed to String directly):
     * the strings on both sides of the length where the route changes must be ordinary
     * strings in every respect the JDK's own string of those characters has.
     */
    @ParameterizedTest
    @MethodSource("asciiLengths")
    void longAsciiColumnTextIsAnOrdinaryString(int length) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < length; i++) b.append((char) (' ' + i % 95));
        String expected = b.toString();
        try (Db db = new Db()) {
            String got = (String) db.value("SELECT ?", expected);
            assertEquals(expected.length(), got.length());
            assertEquals(expected, got);
            assertTrue(got.equals(expected) && expected.equals(got));
            assertEquals(expected.hashCode(), got.hashCode());
            assertEquals(0, got.compareTo(expected));
            assertSame(expected.intern(), got.intern());
            assertArrayEquals(expected.toCharArray(), got.toCharArray());
            assertArrayEquals(expected.getBytes(java.nio.charset.StandardCharsets.UTF_16BE),
                    got.getBytes(java.nio.charset.StandardCharsets.UTF_16BE));
            assertEquals(expected + "é", got + "é");
            assertEquals(expected.toUpperCase(), got.toUpperCase());
            assertEquals(expected.charAt(length - 1), got.charAt(length - 1));
        }
    }

    static int firstDifference(String a, String b) {
        int i = 0;
        while (i < a.length() && i < b.length() && a.charAt(i) == b.charAt(i)) i++;
        return i;
    }

    static Stream<Integer> asciiLengths() {
        return Stream.of(1, 199, 200, 201, 400, 4095, 4096, 4097, 100_000);
    }

    /**
     * Long ASCII text shares one reusable byte array between threads: threads reading at
     * the same moment, each its own text (some longer than the array), each get exactly
     * their own.
     */
    @Test
    void longAsciiTextReadFromManyThreadsAtOnce() throws Exception {
        int threads = 8, reads = 1500;
        java.util.concurrent.CyclicBarrier start = new java.util.concurrent.CyclicBarrier(threads);
        java.util.concurrent.ExecutorService pool = java.util.concurrent.Executors.newFixedThreadPool(threads);
        try {
            List<java.util.concurrent.Future<Integer>> done = new java.util.ArrayList<>();
            for (int t = 0; t < threads; t++) {
                int id = t;
                done.add(pool.submit(() -> {
                    String[] mine = {Character.toString('A' + id).repeat(300 + 97 * id),
                            (id + "-" + "abcdefghij".repeat(40)).repeat(1 + id),
                            Character.toString('a' + id).repeat(4000 + 20 * id)};
                    int ok = 0;
                    try (Db db = new Db()) {
                        long s = prepare(db.handle, "SELECT ?");
                        start.await();
                        for (int i = 0; i < reads; i++) {
                            String text = mine[i % mine.length];
                            reset(s);
                            bindText(s, 1, text);
                            assertEquals(SQLITE_ROW, step(s));
                            String got = columnText(s, 0);
                            // A short message: a mixed-up text is thousands of characters long.
                            assertTrue(text.equals(got), () -> "thread " + id + " wanted " + text.length()
                                    + " chars from '" + text.charAt(0) + "', got " + got.length() + " from '"
                                    + got.charAt(0) + "', differing at " + firstDifference(text, got));
                            ok++;
                        }
                        SQLiteImpl.finalize(s);
                    }
                    return ok;
                }));
            }
            for (java.util.concurrent.Future<Integer> f : done) assertEquals(reads, f.get());
        } finally {
            pool.shutdownNow();
        }
    }
}
