package com.velkora.sqlite;

import static com.velkora.sqlite.SQLiteImpl.*;
import static org.junit.jupiter.api.Assertions.*;

import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

class JsonTest {
    static {
        new Db().close();  // initlib
    }

    static Stream<Arguments> members() {
        return Stream.of(
                Arguments.of("number", "{\"a\":1,\"b\":\"x\"}", "a", "1"),
                Arguments.of("quoted string", "{\"a\":1,\"b\":\"x\"}", "b", "\"x\""),
                Arguments.of("object", "{\"a\":{\"b\":1}}", "a", "{\"b\":1}"),
                Arguments.of("value equal to key", "{\"a\":\"b\",\"c\":1}", "b", "\"c\""),
                Arguments.of("null key is element 0", "[10,20,30]", null, "10"),
                Arguments.of("white space", "{\"a\" : 1 }", "a", "1"),
                Arguments.of("escaped quote as written", "{\"a\":\"x\\\"y\"}", "a", "\"x\\\"y\""),
                Arguments.of("missing key", "{\"a\":1}", "z", ""),
                Arguments.of("unclosed, missing key", "{\"a\":1", "z", null),
                Arguments.of("unclosed, word never ends", "{\"a\":1", "a", null),
                Arguments.of("comma ends word", "{\"a\":1,", "a", "1"),
                Arguments.of("top-level string", "\"abc\"", "abc", ""),
                Arguments.of("dot trims", " 42 ", ".", "42"),
                Arguments.of("non-ASCII key and value", "{\"é\":\"日本\"}", "é", "\"日本\""),
                Arguments.of("outside the BMP", "{\"k\":\"\uD83D\uDE00\"}", "k", "\"\uD83D\uDE00\""),
                Arguments.of("U+0000 in a value", "{\"k\":\"a\u0000b\"}", "k", "\"a\u0000b\""),
                Arguments.of("null text", null, "a", ""),
                Arguments.of("single quote", "{'a':1}", "a", null),
                Arguments.of("control character in string", "{\"a\":\"\u0001\"}", "a", null));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("members")
    void jsonByKey(String name, String json, String key, String expected) {
        assertEquals(expected, SQLiteImpl.jsonByKey(json, key));
    }

    @Test
    void jsonByKeyAnswersLongValuesWhole() {
        String big = "x".repeat(10_000) + "é" + "y".repeat(100);
        assertEquals("\"" + big + "\"", SQLiteImpl.jsonByKey("{\"a\":\"" + big + "\",\"b\":2}", "a"));
        String array = "[" + "1,".repeat(3000) + "2]";
        assertEquals(array, SQLiteImpl.jsonByKey("{\"a\":" + array + "}", "a"));
    }

    @Test
    void jsonvalThroughSql() {
        try (Db db = new Db()) {
            String doc = "{\"a\":{\"b\":[5,\"x\",true]},\"n\":null,\"e\":\"x\\u00e9\"}";
            assertEquals(5.0, db.value("SELECT jsonval(?, 'a', 'b', 0)", doc));
            assertEquals("x", db.value("SELECT jsonval(?, 'a', 'b', 1)", doc));
            assertEquals(1L, db.value("SELECT jsonval(?, 'a', 'b', 2)", doc));
            assertNull(db.value("SELECT jsonval(?, 'a', 'b', 3)", doc));
            assertNull(db.value("SELECT jsonval(?, 'n')", doc));
            assertEquals("x\\u00e9", db.value("SELECT jsonval(?, 'e')", doc));
            assertEquals("JSON document is not a string", db.stepError("SELECT jsonval(NULL, 'a')"));
            assertEquals("Invalid parameter in JSON function", db.stepError("SELECT jsonval('{\"a\":1}', 1.5)"));
            assertEquals("Missing JSON document", db.stepError("SELECT jsonval()"));
        }
    }

    @Test
    void jsonvalIndexOnStoredDocuments() {
        try (Db db = new Db()) {
            db.exec("CREATE TABLE d(doc TEXT); CREATE INDEX d_k ON d(jsonval(doc, 'k'))");
            for (int i = 0; i < 50; i++) db.value("INSERT INTO d VALUES (?) RETURNING 1", "{\"k\":" + i + ",\"v\":\"x\"}");
            long s = prepare(db.handle, "EXPLAIN QUERY PLAN SELECT doc FROM d WHERE jsonval(doc, 'k') = 7");
            assertEquals(SQLITE_ROW, step(s));
            assertTrue(columnText(s, 3).contains("USING INDEX d_k"), columnText(s, 3));
            SQLiteImpl.finalize(s);
            assertEquals(List.of("{\"k\":7,\"v\":\"x\"}"), db.column("SELECT doc FROM d WHERE jsonval(doc, 'k') = 7"));
        }
    }

    @Test
    void rankOnFts4Matchinfo() {
        try (Db db = new Db()) {
            db.exec("CREATE VIRTUAL TABLE t USING fts4(title, body);"
                    + "INSERT INTO t VALUES ('apple pie', 'apple apple banana');"
                    + "INSERT INTO t VALUES ('cherry', 'apple');"
                    + "INSERT INTO t VALUES ('banana', 'pie')");
            // "apple": title 1 hit of 1 in all rows; body 2 of 3 in row 1, 1 of 3 in row 2.
            List<Object> scores = db.column(
                    "SELECT rank(matchinfo(t), 10.0, 1.0) FROM t WHERE t MATCH 'apple' ORDER BY rowid");
            assertEquals(2, scores.size());
            assertEquals(10.0 + 2.0 / 3.0, (Double) scores.get(0), 1e-12);
            assertEquals(1.0 / 3.0, (Double) scores.get(1), 1e-12);
            assertEquals(List.of("apple pie"), db.column(
                    "SELECT title FROM t WHERE t MATCH '(apple OR cherry) AND pie' ORDER BY rank(matchinfo(t)) DESC"));
            assertEquals("wrong number of arguments to function rank()",
                    db.stepError("SELECT rank(matchinfo(t), 1, 2, 3) FROM t WHERE t MATCH 'apple'"));
            assertEquals("invalid matchinfo blob passed to function rank()", db.stepError("SELECT rank(x'0100')"));
        }
    }
}
