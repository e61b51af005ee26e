package com.velkora.sqlite;

import static com.velkora.sqlite.SQLiteImpl.*;
import static org.junit.jupiter.api.Assertions.*;

import com.velkora.jni.JNIUtils;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.TreeSet;
import java.util.function.Consumer;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;

/**
 * Hostile arguments for every native of SQLiteImpl, one at a time with the others valid,
 * against a table with one row per native ({@link #theTableNamesEveryNative} fails on a
 * native without a row and on a row without a native). JNIUtils declares no native; the
 * natives call its methods, and the rows of open and prepare send hostile text through
 * them (SQLite's message into the exception, its error log onto the console).
 *
 * <p>Excluded by rule: the connection and statement pointers. The bridge does not check
 * them by design, so the rows pass live ones (and 0 where SQLite documents an answer for
 * it). Every other parameter is swept.
 *
 * <p>Defaults stated once, rows name only what differs:
 * <ul>
 * <li>Parameter index 0, -1, one past the last, Integer.MIN_VALUE, Integer.MAX_VALUE:
 *     SQLITE_RANGE, and the parameter stays NULL.
 * <li>Column index -1, the column count, Integer.MIN_VALUE, Integer.MAX_VALUE (on a
 *     stepped row): the neutral answer: type SQLITE_NULL, null text and names, an empty
 *     blob, 0.
 * <li>Strings: null, "", 70,000 units, a lone surrogate, U+0000 inside, "%s%n". Bound or
 *     quoted text reads back exactly as given.
 * <li>Leaks: each row works on a connection of its own whose close must succeed at the
 *     end, which SQLite refuses while any statement of it is still open.
 * </ul>
 */
@Tag("own-jvm")
class ArgumentSweepTest {
    private static final String LONG = "é".repeat(70_000);
    private static final String LONE = "a\uD800b";
    private static final String NUL = "a\u0000b";
    private static final String FORMAT = "%s%n";
    /** The non-null hostile strings; null is named by each row. */
    private static final List<String> TEXTS = List.of("", LONG, LONE, NUL, FORMAT);
    private static final int[] BAD_COLUMNS_EXTRA = {-1, Integer.MIN_VALUE, Integer.MAX_VALUE};

    private static Path dir;

    @BeforeAll
    static void setUp() throws Exception {
        assertTrue(initlib(0));
        dir = Files.createTempDirectory("sqlite-sweep");
    }

    @AfterAll
    static void tearDown() throws Exception {
        try (Stream<Path> files = Files.list(dir)) {
            for (Path p : files.toList()) Files.delete(p);
        }
        Files.delete(dir);
    }

    /** A connection of one row with table t(a, b) holding (1, 'x'), and the statements made on it. */
    static final class Fx {
        final long db = open(":memory:");
        private final List<Long> statements = new ArrayList<>();
        private boolean closed;

        Fx() {
            Db.exec(db, "CREATE TABLE t(a INTEGER, b TEXT); INSERT INTO t VALUES (1, 'x')");
        }

        long prepared(String sql) {
            long s = prepare(db, sql);
            assertNotEquals(0L, s, sql);
            statements.add(s);
            return s;
        }

        /** A statement stepped onto its one row of two columns. */
        long onRow() {
            long s = prepared("SELECT a, b FROM t");
            assertEquals(SQLITE_ROW, step(s));
            return s;
        }

        /** The single value of "SELECT ?" after bind has run on it. */
        Object bound(java.util.function.ToIntFunction<Long> bind) {
            long s = prepared("SELECT ?1");
            assertEquals(SQLITE_OK, bind.applyAsInt(s));
            assertEquals(SQLITE_ROW, step(s));
            return Db.column(s, 0);
        }

        /** The first row still reads back: the connection is intact. */
        void intact() {
            long s = prepared("SELECT b FROM t WHERE a = 1");
            assertEquals(SQLITE_ROW, step(s));
            assertEquals("x", columnText(s, 0));
        }

        /**
         * Finalizes what the row prepared (their result codes are the last step's, no
         * concern here); the close then proves that no other statement was left open.
         * Once only.
         */
        void close() {
            if (closed) return;
            closed = true;
            for (long s : statements) SQLiteImpl.finalize(s);
            SQLiteImpl.close(db);
        }
    }

    private interface Row {
        void check(Fx fx) throws Exception;
    }

    private static final Map<String, Row> TABLE = new TreeMap<>();

    private static void row(String signature, Row check) {
        assertNull(TABLE.put(signature, check), signature);
    }

    // ---- Library ----------------------------------------------------------------------

    static {
        row("initlib(int)", fx -> {
            // Any code but the no-cache one binds as 0 does (it leaks nothing but one global
            // reference per call, kept for threads that may still use the earlier one).
            for (int runtime : new int[] {-1, Integer.MIN_VALUE, Integer.MAX_VALUE, 0}) assertTrue(initlib(runtime));
            fx.intact();
        });
        row("shutdownlib()", fx -> {
            fx.close();
            shutdownlib();
            assertTrue(initlib(0), "SQLite starts again");
            Fx again = new Fx();
            again.intact();
            again.close();
        });
        row("libversion()", fx -> assertEquals(VERSION(), libversion()));
        row("VERSION()", fx -> {
            String[] parts = VERSION().split("\\.");
            assertEquals(VERSIONNUMBER(), Integer.parseInt(parts[0]) * 1_000_000 + Integer.parseInt(parts[1]) * 1000
                    + Integer.parseInt(parts[2]));
        });
        row("VERSIONNUMBER()", fx -> assertTrue(VERSIONNUMBER() >= 3_015_002));
    }

    // ---- Connections ------------------------------------------------------------------

    static {
        row("open(String)", fx -> {
            // null and "" open a private temporary database, which has no file name.
            for (String name : new String[] {null, ""}) {
                long db = open(name);
                assertNotEquals(0L, db);
                assertEquals("", filename(db));
                SQLiteImpl.close(db);
            }
            // Names SQLite can make a file of come back exactly, through modified UTF-8.
            for (String leaf : new String[] {LONE, NUL, FORMAT}) {
                String path = dir + "/" + leaf;
                long db = open(path);
                assertNotEquals(0L, db);
                assertEquals(path, filename(db));
                Db.exec(db, "CREATE TABLE k(v)");
                SQLiteImpl.close(db);
            }
            // Too long for a path: SQLite's message, and the handle it made is closed here.
            SQLiteException e = assertThrows(SQLiteException.class, () -> open(dir + "/" + LONG));
            assertEquals("unable to open database file", e.getMessage());
        });
        row("close(long)", fx -> {
            SQLiteImpl.close(0);  // none: SQLite's harmless no-op
            long open = fx.prepared("SELECT 1");
            SQLiteException e = assertThrows(SQLiteException.class, () -> SQLiteImpl.close(fx.db));
            assertTrue(e.getMessage().contains("unfinalized statements"), e.getMessage());
            assertEquals(SQLITE_ROW, step(open), "the refused close left the connection open");
        });
        row("enablesharedcache(boolean)", fx -> {
            enablesharedcache(true);
            try {
                Fx shared = new Fx();
                shared.intact();
                shared.close();
            } finally {
                enablesharedcache(false);
            }
            fx.intact();
        });
        row("busyTimeout(long,int)", fx -> {
            for (int ms : new int[] {-1, Integer.MIN_VALUE, Integer.MAX_VALUE, 0}) {
                assertEquals(SQLITE_OK, busyTimeout(fx.db, ms), "busyTimeout " + ms);
            }
            fx.intact();
        });
        row("interrupt(long)", fx -> {
            interrupt(fx.db);  // nothing running: the next statement is not interrupted
            fx.intact();
        });
        row("changes(long)", fx -> {
            long s = fx.prepared("UPDATE t SET b = 'y' WHERE a >= 0");
            assertEquals(SQLITE_DONE, step(s));
            assertEquals(1, changes(fx.db));
        });
        row("errcode(long)", ArgumentSweepTest::errorState);
        row("extendederrcode(long)", ArgumentSweepTest::errorState);
        row("errmsg(long)", ArgumentSweepTest::errorState);
        row("filename(long)", fx -> assertEquals("", filename(fx.db), "an in-memory database"));
    }

    /** After a refused prepare the connection reports it; after a good statement, no error. */
    private static void errorState(Fx fx) {
        assertThrows(SQLiteException.class, () -> prepare(fx.db, "SELEKT 1"));
        assertEquals(SQLITE_ERROR, errcode(fx.db));
        assertEquals(SQLITE_ERROR, extendederrcode(fx.db));
        assertEquals("near \"SELEKT\": syntax error", errmsg(fx.db));
        fx.prepared("SELECT 1");  // a good prepare clears the error
        assertEquals(SQLITE_OK, errcode(fx.db));
        assertEquals(SQLITE_OK, extendederrcode(fx.db));
        assertEquals("not an error", errmsg(fx.db));
    }

    // ---- Statements -------------------------------------------------------------------

    static {
        row("prepare(long,String)", fx -> {
            // No statement in the text: 0, no exception.
            for (String sql : new String[] {"", "  -- nothing", ";"}) assertEquals(0L, prepare(fx.db, sql), sql);
            // Hostile text inside a literal reads back exactly.
            for (String text : TEXTS) {
                long s = fx.prepared("SELECT '" + text + "'");
                assertEquals(SQLITE_ROW, step(s));
                assertEquals(text, columnText(s, 0));
            }
            // Only the first statement is compiled: the rest is never run.
            long first = fx.prepared("SELECT 1; DROP TABLE t");
            assertEquals(SQLITE_ROW, step(first));
            fx.intact();
            // Text that is no SQL: SQLite's message, sent through JNIUtils untouched, and
            // the same text on the console through the error log.
            List<String> console = new ArrayList<>();
            Consumer<String> before = JNIUtils.getConsole();
            JNIUtils.setConsole(console::add);
            try {
                String[][] invalid = {
                    {FORMAT, "near \"%\": syntax error"},
                    // Bytes of 0x80 and up are identifier characters to SQLite.
                    {"SELECT " + LONE, "no such column: " + LONE},
                    {"SELECT " + NUL, "no such column: " + NUL},
                    {"SELECT * FROM \"" + FORMAT + "\"", "no such table: " + FORMAT},
                };
                for (String[] c : invalid) {
                    SQLiteException e = assertThrows(SQLiteException.class, () -> prepare(fx.db, c[0]));
                    assertEquals(c[1], e.getMessage());
                    assertEquals(SQLITE_ERROR, errcode(fx.db));
                }
                assertTrue(console.stream().anyMatch(l -> l.contains("no such table: " + FORMAT)), console::toString);
            } finally {
                JNIUtils.setConsole(before);
            }
            nullSql(fx);
        });
        row("step(long)", fx -> {
            long s = fx.prepared("SELECT a FROM t");
            assertEquals(SQLITE_ROW, step(s));
            assertEquals(SQLITE_DONE, step(s));
            Db.exec(fx.db, "CREATE UNIQUE INDEX one ON t(b)");
            long again = fx.prepared("INSERT INTO t VALUES (2, 'x')");
            assertEquals(SQLITE_CONSTRAINT, step(again));
            assertEquals(SQLITE_CONSTRAINT, errcode(fx.db));
            assertEquals(SQLITE_CONSTRAINT, reset(again), "reset answers the failed step's code");
        });
        row("reset(long)", fx -> {
            long s = fx.prepared("SELECT a FROM t");
            assertEquals(SQLITE_OK, reset(s), "never stepped");
            assertEquals(SQLITE_ROW, step(s));
            assertEquals(SQLITE_OK, reset(s));
            assertEquals(SQLITE_ROW, step(s), "from the start again");
        });
        row("finalize(long)", fx -> {
            assertEquals(SQLITE_OK, SQLiteImpl.finalize(0), "none: SQLite's harmless no-op");
            long s = prepare(fx.db, "SELECT a FROM t");
            assertEquals(SQLITE_ROW, step(s));
            assertEquals(SQLITE_OK, SQLiteImpl.finalize(s), "mid-row");
        });
        row("bindParameterCount(long)", fx -> {
            assertEquals(3, bindParameterCount(fx.prepared("SELECT ?, ?3")));
            assertEquals(0, bindParameterCount(fx.prepared("SELECT 1")));
        });
        row("bindNull(long,int)", fx -> {
            badIndexes(fx, (s, i) -> bindNull(s, i));
            assertNull(fx.bound(s -> bindNull(s, 1)));
        });
        row("bindInt(long,int,int)", fx -> {
            badIndexes(fx, (s, i) -> bindInt(s, i, 7));
            for (int v : new int[] {Integer.MIN_VALUE, Integer.MAX_VALUE, -1}) {
                assertEquals((long) v, fx.bound(s -> bindInt(s, 1, v)));
            }
        });
        row("bindInt64(long,int,long)", fx -> {
            badIndexes(fx, (s, i) -> bindInt64(s, i, 7));
            for (long v : new long[] {Long.MIN_VALUE, Long.MAX_VALUE, -1}) {
                assertEquals(v, fx.bound(s -> bindInt64(s, 1, v)));
            }
        });
        row("bindDouble(long,int,double)", fx -> {
            badIndexes(fx, (s, i) -> bindDouble(s, i, 7));
            for (double v : new double[] {Double.MIN_VALUE, Double.MAX_VALUE, -0.0, Double.NEGATIVE_INFINITY}) {
                assertEquals(v, fx.bound(s -> bindDouble(s, 1, v)));
            }
            assertNull(fx.bound(s -> bindDouble(s, 1, Double.NaN)), "SQLite stores NaN as NULL");
        });
        row("bindText(long,int,String)", fx -> {
            badIndexes(fx, (s, i) -> bindText(s, i, LONG));
            assertNull(fx.bound(s -> bindText(s, 1, null)), "null binds NULL");
            for (String text : TEXTS) assertEquals(text, fx.bound(s -> bindText(s, 1, text)));
        });
        row("bindBlob(long,int,byte[])", fx -> {
            badIndexes(fx, (s, i) -> bindBlob(s, i, new byte[] {1}));
            assertNull(fx.bound(s -> bindBlob(s, 1, null)), "null binds NULL");
            long s = fx.prepared("SELECT typeof(?1), length(?1)");
            assertEquals(SQLITE_OK, bindBlob(s, 1, new byte[0]));
            assertEquals(SQLITE_ROW, step(s));
            assertEquals("blob", columnText(s, 0), "an empty array binds an empty blob, not NULL");
            assertEquals(0, columnInt(s, 1));
            byte[] big = new byte[70_000];
            for (int i = 0; i < big.length; i++) big[i] = (byte) i;
            assertArrayEquals(big, (byte[]) fx.bound(b -> bindBlob(b, 1, big)));
        });
        row("columnCount(long)", fx -> {
            assertEquals(2, columnCount(fx.onRow()));
            assertEquals(0, columnCount(fx.prepared("CREATE TABLE u(c)")));
        });
        row("columnType(long,int)", fx -> badColumns(fx, (s, c) -> assertEquals(SQLITE_NULL, columnType(s, c))));
        row("columnName(long,int)", fx -> badColumns(fx, (s, c) -> assertNull(columnName(s, c))));
        row("columnTableName(long,int)", fx -> badColumns(fx, (s, c) -> assertNull(columnTableName(s, c))));
        row("columnDecltype(long,int)", fx -> badColumns(fx, (s, c) -> assertNull(columnDecltype(s, c))));
        row("columnText(long,int)", fx -> badColumns(fx, (s, c) -> assertNull(columnText(s, c))));
        row("columnBlob(long,int)", fx -> badColumns(fx, (s, c) -> assertArrayEquals(new byte[0], columnBlob(s, c))));
        row("columnDouble(long,int)", fx -> badColumns(fx, (s, c) -> assertEquals(0.0, columnDouble(s, c))));
        row("columnInt64(long,int)", fx -> badColumns(fx, (s, c) -> assertEquals(0L, columnInt64(s, c))));
        row("columnInt(long,int)", fx -> badColumns(fx, (s, c) -> assertEquals(0, columnInt(s, c))));
    }

    /**
     * A null SQL text is the null pointer SQLite calls misuse: an exception that says so,
     * not the message of the connection's previous error (the invalid texts before it).
     */
    private static void nullSql(Fx fx) {
        SQLiteException e = assertThrows(SQLiteException.class, () -> prepare(fx.db, null));
        assertEquals("bad parameter or other API misuse", e.getMessage());
    }

    private interface IndexCall {
        int call(long statement, int index);
    }

    private interface ColumnCheck {
        void check(long statement, int column);
    }

    /** The parameter-index default on a statement of two parameters. */
    private static void badIndexes(Fx fx, IndexCall bind) {
        long s = fx.prepared("SELECT ?1, ?2");
        for (int index : new int[] {0, -1, 3, Integer.MIN_VALUE, Integer.MAX_VALUE}) {
            assertEquals(SQLITE_RANGE, bind.call(s, index), "index " + index);
        }
        assertEquals(SQLITE_ROW, step(s));
        assertEquals(SQLITE_NULL, columnType(s, 0));
        assertEquals(SQLITE_NULL, columnType(s, 1));
    }

    /** The column-index default, on a stepped row and on one never stepped. */
    private static void badColumns(Fx fx, ColumnCheck check) {
        long s = fx.onRow();
        for (int column : BAD_COLUMNS_EXTRA) check.check(s, column);
        check.check(s, columnCount(s));
        long notStepped = fx.prepared("SELECT b FROM t");
        for (int column : BAD_COLUMNS_EXTRA) check.check(notStepped, column);
    }

    // ---- Text helpers and encryption --------------------------------------------------

    static {
        row("NescapeSqlString(String)", fx -> {
            for (String text : TEXTS) {
                String escaped = NescapeSqlString(text);
                assertEquals(text, escaped, "no quote: unchanged");
                long s = fx.prepared("SELECT '" + escaped + "'");
                assertEquals(SQLITE_ROW, step(s));
                assertEquals(text, columnText(s, 0));
            }
            String quotes = "'" + LONG + "'" + FORMAT + "'";
            String escaped = NescapeSqlString(quotes);
            assertEquals(quotes.replace("'", "''"), escaped, "every quote doubled, none cut");
            long s = fx.prepared("SELECT '" + escaped + "'");
            assertEquals(SQLITE_ROW, step(s));
            assertEquals(quotes, columnText(s, 0));
            assertEquals("(NULL)", NescapeSqlString(null), "what %q makes of a null pointer");
        });
        row("jsonByKey(String,String)", fx -> {
            String doc = "{\"" + FORMAT + "\": 1, \"" + NUL + "\": 2, \"" + LONE + "\": 3, \"long\": \"" + LONG + "\"}";
            assertEquals("10", jsonByKey("[10, 20]", null), "null selects element 0");
            assertEquals("1", jsonByKey(doc, FORMAT));
            assertEquals("2", jsonByKey(doc, NUL));
            assertEquals("3", jsonByKey(doc, LONE));
            assertEquals("\"" + LONG + "\"", jsonByKey(doc, "long"), "the whole value, however long");
            for (String missing : new String[] {LONG, "%s"}) assertEquals("", jsonByKey(doc, missing));
            // An empty key is no key name to the scanner but the step of its element mode
            // (shared with jsonval's paths): element 1 of the flat view.
            assertEquals("20", jsonByKey("[10, 20]", ""));
            // No text: nothing found. Malformed text: null.
            assertEquals("", jsonByKey(null, "a"));
            assertEquals("", jsonByKey("", "a"));
            // U+0000 arrives as modified UTF-8's two bytes, no raw control character.
            assertEquals("\"" + NUL + "\"", jsonByKey("{\"a\": \"" + NUL + "\"}", "a"));
            for (String bad : new String[] {"{", "{\"a\": " + LONG + "}", FORMAT, "{\"a\": \"\u0001\"}"}) {
                assertNull(jsonByKey(bad, "a"), () -> "jsonByKey(" + (bad == null ? null : bad.length()) + ")");
            }
        });
        row("hasEncryptionLibrary()", fx -> assertFalse(hasEncryptionLibrary()));
        row("hasEncryptionCapability()", fx -> assertFalse(hasEncryptionCapability()));
        // No encryption here: keys of any shape change nothing.
        row("key(long,byte[])", fx -> {
            for (byte[] k : keys()) key(fx.db, k);
            fx.intact();
        });
        row("rekey(long,byte[])", fx -> {
            for (byte[] k : keys()) rekey(fx.db, k);
            fx.intact();
        });
        row("key_v2(long,String,byte[])", fx -> {
            for (String name : names()) for (byte[] k : keys()) key_v2(fx.db, name, k);
            fx.intact();
        });
        row("rekey_v2(long,String,byte[])", fx -> {
            for (String name : names()) for (byte[] k : keys()) rekey_v2(fx.db, name, k);
            fx.intact();
        });
    }

    private static List<byte[]> keys() {
        return Arrays.asList(null, new byte[0], new byte[70_000]);
    }

    private static List<String> names() {
        List<String> names = new ArrayList<>(TEXTS);
        names.add(null);
        names.add("main");
        return names;
    }

    // ---- The sweep --------------------------------------------------------------------

    @Test
    void theTableNamesEveryNative() {
        TreeSet<String> declared = Arrays.stream(SQLiteImpl.class.getDeclaredMethods())
                .filter(m -> Modifier.isNative(m.getModifiers()))
                .map(ArgumentSweepTest::signature)
                .collect(Collectors.toCollection(TreeSet::new));
        assertEquals(declared, new TreeSet<>(TABLE.keySet()));
        assertTrue(Arrays.stream(JNIUtils.class.getDeclaredMethods()).noneMatch(m -> Modifier.isNative(m.getModifiers())),
                "JNIUtils declares a native: give it rows");
    }

    @TestFactory
    Stream<DynamicTest> everyNativeWithHostileArguments() {
        return TABLE.entrySet().stream().map(e -> DynamicTest.dynamicTest(e.getKey(), () -> {
            Fx fx = new Fx();
            try {
                e.getValue().check(fx);
            } finally {
                fx.close();
            }
        }));
    }

    private static String signature(Method m) {
        return m.getName() + Arrays.stream(m.getParameterTypes()).map(Class::getSimpleName)
                .collect(Collectors.joining(",", "(", ")"));
    }
}
