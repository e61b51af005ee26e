package com.velkora.feed;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The JSON the feed writes, checked against SQLite's own reading of it. */
class JsonTest {
    static Stream<Arguments> values() {
        Map<String, Object> nested = new LinkedHashMap<>();
        nested.put("a\"b", List.of("x", 1.5, List.of(2.0, 3.0)));
        return Stream.of(
                Arguments.of("plain", "plain", "\"plain\""),
                Arguments.of("quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""),
                Arguments.of("controls", "\n\r\t\u0001\u001f\u007f", "\"\\n\\r\\t\\u0001\\u001f\\u007f\""),
                Arguments.of("non-ASCII and a pair", "ü日本😀", "\"ü日本😀\""),
                Arguments.of("lone surrogates", "a\ud800b\udc00", "\"a\\ud800b\\udc00\""),
                Arguments.of("whole number", 3.0, "3"),
                Arguments.of("fraction", -0.25, "-0.25"),
                Arguments.of("large", 1e300, "1.0E300"),
                Arguments.of("not a number", Double.NaN, "\"NaN\""),
                Arguments.of("infinite", Double.NEGATIVE_INFINITY, "\"-Infinity\""),
                Arguments.of("nested", nested, "{\"a\\\"b\":[\"x\",1.5,[2,3]]}"),
                Arguments.of("null", null, "null"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("values")
    void writesValidJson(String name, Object value, String expected) {
        String json = Json.write(value);
        assertEquals(expected, json);
        try (FeedStore store = FeedStore.open(":memory:")) {
            assertEquals(1L, store.query("SELECT json_valid(?)", json).get(0)[0], json);
        }
    }
}
