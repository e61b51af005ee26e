// The JSON scanner, step by step: the member and element cases, the bytes it rejects,
// getNumber's limits, and agreement with the plain state machine on generated text.

#include "Json.h"
#include "ReferenceScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace sqlbridge {
namespace {

// One step over an exact-size heap copy of the text, so a read past the window is a
// sanitizer or valgrind error.
struct Step {
    std::optional<std::string> value;  // nullopt: the step failed
    uint64_t errorpos = 0;
};

Step step(const std::string& text, const char* key, uint64_t keylen) {
    std::vector<char> copy(text.begin(), text.end());
    JsonParser jp(copy.data(), copy.size());
    // new char[0] is still a pointer: an empty key must not turn into a null one.
    std::unique_ptr<char[]> keyCopy(key ? new char[keylen] : nullptr);
    if (key) std::copy(key, key + keylen, keyCopy.get());
    jp._extract(keyCopy.get(), keylen);
    Step s;
    if (jp.error != nullptr) {
        EXPECT_EQ(jp.error, copy.data()) << "error text is the window start";
        EXPECT_EQ(jp.length, 0u);
        s.errorpos = jp.errorpos;
        return s;
    }
    s.value = std::string(jp.value, jp.length);
    return s;
}

Step byKey(const std::string& text, const std::string& key) { return step(text, key.data(), key.size()); }
Step byIndex(const std::string& text, int32_t index) {
    return step(text, nullptr, static_cast<uint64_t>(static_cast<uint32_t>(index)));
}

struct MemberCase {
    const char* name;
    std::string text;
    std::optional<std::string> key;  // nullopt: element mode, index 0
    std::optional<std::string> expected;  // nullopt: malformed
};

void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.name; }

class MemberTest : public testing::TestWithParam<MemberCase> {};

TEST_P(MemberTest, AnswersRawValueText) {
    const MemberCase& c = GetParam();
    Step s = c.key ? byKey(c.text, *c.key) : byIndex(c.text, 0);
    EXPECT_EQ(s.value, c.expected);
}

const std::string kLong = std::string(5000, 'x');

INSTANTIATE_TEST_SUITE_P(Scanner, MemberTest, testing::Values(
    MemberCase{"number", R"({"a":1,"b":"x"})", "a", "1"},
    MemberCase{"string_with_quotes", R"({"a":1,"b":"x"})", "b", R"("x")"},
    MemberCase{"object", R"({"a":{"b":1}})", "a", R"({"b":1})"},
    MemberCase{"value_equal_to_key_answers_next_key", R"({"a":"b","c":1})", "b", R"("c")"},
    MemberCase{"null_key_is_element_0", "[10,20,30]", std::nullopt, "10"},
    MemberCase{"white_space_around_tokens", R"({"a" : 1 })", "a", "1"},
    MemberCase{"escaped_quote_kept", R"({"a":"x\"y"})", "a", R"("x\"y")"},
    MemberCase{"missing_key", R"({"a":1})", "z", ""},
    MemberCase{"unclosed_missing_key", R"({"a":1)", "z", std::nullopt},
    MemberCase{"unclosed_word_never_ends", R"({"a":1)", "a", std::nullopt},
    MemberCase{"comma_ends_word", R"({"a":1,)", "a", "1"},
    MemberCase{"top_level_string", R"("abc")", "abc", ""},
    MemberCase{"top_level_number", "42", "4", ""},
    MemberCase{"dot_trims", " 42 ", ".", "42"},
    MemberCase{"dot_trims_tabs_and_newlines", "\t\r\n[1]\n ", ".", "[1]"},
    MemberCase{"byte_233_alone", "{\"a\":\"\xE9\"}", "a", std::nullopt},
    MemberCase{"two_byte_utf8", "{\"a\":\"\xC3\xA9\"}", "a", "\"\xC3\xA9\""},
    MemberCase{"four_byte_utf8", "{\"a\":\"\xF0\x9F\x98\x80\"}", "a", "\"\xF0\x9F\x98\x80\""},
    MemberCase{"empty_key_is_index_1", R"({"a":1,"b":2})", "", "1"},
    MemberCase{"nested_keys_not_candidates", R"({"x":{"a":1},"y":2})", "a", ""},
    MemberCase{"bare_word_compared_without_first_byte", "{xab 7}", "ab", "7"},
    MemberCase{"bare_word_whole_does_not_match", "{ab 7}", "ab", ""},
    MemberCase{"container_matches_inner_text", R"({[1]:"v"})", "1", R"("v")"},
    MemberCase{"brackets_need_not_pair", R"({"a":[1}})", "a", "[1}"},
    MemberCase{"colon_inside_bare_word", "{a:1}", "a", ""},
    MemberCase{"escape_not_decoded_in_key", R"({"\u0061":1})", R"(\u0061)", "1"},
    MemberCase{"word_ended_by_bracket", "[true]", std::nullopt, "true"},
    MemberCase{"trailing_garbage_after_value_unseen", "{\"a\":1,\x01", "a", "1"},
    MemberCase{"long_value_whole", "{\"a\":\"" + kLong + "\"}", "a", "\"" + kLong + "\""}));

struct IndexCase {
    const char* name;
    std::string text;
    int32_t index;
    std::string expected;
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

class IndexTest : public testing::TestWithParam<IndexCase> {};

TEST_P(IndexTest, CountsTopLevelTokens) {
    const IndexCase& c = GetParam();
    EXPECT_EQ(byIndex(c.text, c.index).value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Scanner, IndexTest, testing::Values(
    IndexCase{"array_element_2", R"([5,"x",true])", 2, "true"},
    IndexCase{"array_element_1", R"([5,"x",true])", 1, R"("x")"},
    IndexCase{"past_the_end", R"([5,"x",true])", 3, ""},
    IndexCase{"object_keys_count", R"({"a":1,"b":2})", 2, R"("b")"},
    IndexCase{"object_value", R"({"a":1,"b":2})", 1, "1"},
    IndexCase{"negative_finds_nothing", "[1,2,3]", -1, ""},
    IndexCase{"min_index_finds_nothing", "[1,2,3]", INT32_MIN, ""},
    IndexCase{"nested_array_is_one_token", "[[1,2],3]", 1, "3"},
    IndexCase{"empty_container", "[]", 0, ""}));

struct RejectCase {
    const char* name;
    std::string text;
    uint64_t errorpos;
};

void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class RejectTest : public testing::TestWithParam<RejectCase> {};

TEST_P(RejectTest, FailsAtTheByte) {
    const RejectCase& c = GetParam();
    for (const auto& s : {byKey(c.text, "zz"), byIndex(c.text, 7)}) {
        EXPECT_FALSE(s.value.has_value());
        EXPECT_EQ(s.errorpos, c.errorpos);
    }
}

INSTANTIATE_TEST_SUITE_P(Scanner, RejectTest, testing::Values(
    RejectCase{"single_quote_between_values", "{'a':1}", 1},
    RejectCase{"single_quote_after_value", R"({"a":1,'b'})", 7},
    RejectCase{"byte_233_between_values", "{\xE9}", 1},
    RejectCase{"byte_233_alone_in_string", "{\"a\":\"\xE9\"}", 7},
    RejectCase{"continuation_byte_alone", "{\"a\":\"\x80\"}", 6},
    RejectCase{"lead_byte_248", "{\"a\":\"\xF8\x80\x80\x80\x80\"}", 6},
    RejectCase{"control_byte_in_string", "{\"a\":\"x\x01\"}", 7},
    RejectCase{"tab_in_string", "{\"a\":\"\t\"}", 6},
    RejectCase{"byte_127_in_string", "{\"a\":\"\x7F\"}", 6},
    RejectCase{"unknown_escape", R"({"a":"\x"})", 7},
    RejectCase{"control_byte_between_values", "{\x01}", 1},
    RejectCase{"plus_between_values", "[+1]", 1},
    RejectCase{"byte_127_in_word", "[ab\x7F]", 3},
    RejectCase{"control_byte_in_word", "[ab\x02]", 3},
    RejectCase{"nul_between_values", std::string("[\0]", 3), 1},
    RejectCase{"unclosed_object", R"({"a":[1,2)", 9},
    RejectCase{"unclosed_string_in_container", R"({"a)", 3},
    RejectCase{"unclosed_escape_in_container", R"(["a\)", 4},
    RejectCase{"unclosed_utf8_in_container", "[\"\xE2\x82", 4},
    RejectCase{"unclosed_nested", "[[[]]", 5}));

TEST(Scanner, UnclosedAtTopLevelIsNotFoundNotMalformed) {
    for (const char* text : {"\"abc", "abc", "123", "}{"}) {
        EXPECT_EQ(byKey(text, "a").value, std::optional<std::string>("")) << text;
    }
}

TEST(Scanner, PathNarrowsWindowStepByStep) {
    const std::string doc = R"({"a":{"b":[5,"x",true]},"c":2})";
    JsonParser jp(doc.data(), doc.size());
    jp._extract("a", 1);
    EXPECT_EQ(std::string(jp.value, jp.length), R"({"b":[5,"x",true]})");
    jp._extract("b", 1);
    EXPECT_EQ(std::string(jp.value, jp.length), R"([5,"x",true])");
    jp._extract(nullptr, 1);
    EXPECT_EQ(std::string(jp.value, jp.length), R"("x")");
    jp._extract("q", 1);  // a string holds no members
    EXPECT_EQ(jp.length, 0u);
    EXPECT_EQ(jp.error, nullptr);
    jp._extract("q", 1);  // an empty window stays empty
    EXPECT_EQ(jp.length, 0u);
    EXPECT_EQ(jp.error, nullptr);
}

TEST(Scanner, EachStepClearsTheError) {
    const std::string bad = "{'";
    JsonParser jp(bad.data(), bad.size());
    jp._extract("a", 1);
    ASSERT_NE(jp.error, nullptr);
    jp._extract("a", 1);
    EXPECT_EQ(jp.error, nullptr);
}

TEST(Scanner, GetNumberLimits) {
    const std::string n255 = "1" + std::string(254, '0');
    JsonParser jp(n255.data(), n255.size());
    EXPECT_EQ(jp.getNumber(), 1e254);
    const std::string n256 = "1" + std::string(255, '0');
    EXPECT_EQ(JsonParser(n256.data(), n256.size()).getNumber(), 0.0);
    EXPECT_EQ(JsonParser("7", 0).getNumber(), 0.0);
}

TEST(Scanner, GetNumberIsAtofOfTheWindow) {
    // The integer shortcut must agree with atof, sign of zero included.
    for (const char* s : {"0", "-0", "7", "-5", "123456789012345", "-123456789012345", "1234567890123456",
                          "99999999999999999999", "-", "-x", "1.5", "-0.5e1", "1e3", "12abc", "0x10",
                          "007", "1,5", "-inf", "9007199254740993", "0.1", "-0.5", "123.456", "12.", "0.000001",
                          "99999999999999.9", "999999999999999.9", "1.7976931348623157", ".5", "1..2", "1.2.3",
                          "-0.0", "0.30000000000000004", "2.675", "1.005", "8.589973e9"}) {
        const std::string text(s);
        const double got = JsonParser(text.data(), text.size()).getNumber();
        const double want = std::atof(s);
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << s;
        EXPECT_EQ(got, want) << s;
    }
}

TEST(Scanner, GetBoolean) {
    EXPECT_TRUE(JsonParser("true", 4).getBoolean());
    EXPECT_TRUE(JsonParser("tiger", 5).getBoolean());
    EXPECT_FALSE(JsonParser("fish", 4).getBoolean());
    EXPECT_FALSE(JsonParser("t", 0).getBoolean());
}

// The fast step and the plain state machine left the same window and error, and after a
// failure the same error position.
testing::AssertionResult sameStep(const JsonParser& fast, const JsonParser& plain) {
    if (fast.error != plain.error)
        return testing::AssertionFailure() << "failed: fast " << (fast.error != nullptr) << ", plain "
                                           << (plain.error != nullptr);
    if (fast.length != plain.length)
        return testing::AssertionFailure() << "length: fast " << fast.length << ", plain " << plain.length;
    if (fast.length != 0 && fast.value != plain.value)
        return testing::AssertionFailure() << "window starts " << (fast.value - plain.value) << " bytes apart";
    if (fast.error != nullptr && fast.errorpos != plain.errorpos)
        return testing::AssertionFailure() << "error position: fast " << fast.errorpos << ", plain " << plain.errorpos;
    return testing::AssertionSuccess();
}

// The fast step and the plain state machine agree on window, error and position for
// generated near-JSON text: the skip-ahead loops may not change a single result.
TEST(Scanner, AgreesWithPlainStateMachine) {
    static const char* const pieces[] = {
        "{", "}", "[", "]", ",", ":", " ", "\t", "\"", "\\", "\\u00e9", "\\q", "a", "ab", "b", "x", "1",
        "-2.5e3", "true", "null", "'", "\x01", "\x7F", "\xC3\xA9", "\xE9", "\xF0\x9F\x98\x80", "\x80",
        "\"ab\"", "\"a\"", "\"plain string content here\"", "\"b\"", "\n        ", "\r\n\t\t", "  ",
        "\"\xE4\xB8\x80\xE4\xB8\x80\xF0\x9F\x98\x80\"", "\xE4\xB8", "\xB8\x80",
        "\n                                                            "};
    std::mt19937 rng(12345);
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1), count(0, 24);
    const std::pair<const char*, uint64_t> keys[] = {{"a", 1}, {"ab", 2}, {"b", 1}, {"", 0}, {".", 1},
                                                    {nullptr, 0}, {nullptr, 1}, {nullptr, 3}};
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const size_t n = count(rng);
        for (size_t k = 0; k < n; ++k) text += pieces[pick(rng)];
        std::vector<char> copy(text.begin(), text.end());
        for (const auto& [key, keylen] : keys) {
            JsonParser fast(copy.data(), copy.size()), plain(copy.data(), copy.size());
            fast._extract(key, keylen);
            reference::extract(plain, key, keylen);
            ASSERT_TRUE(sameStep(fast, plain)) << text;
        }
    }
}

// Every byte value at every offset up to past the first 64-byte block, inside a string,
// inside a word, and right after a word or string where the step goes straight into the
// next string: window, error and position equal the plain state machine's.
TEST(Scanner, EveryByteInStringsAndWordsAgreesWithPlainStateMachine) {
    const std::pair<const char*, uint64_t> keys[] = {{"k", 1}, {"a", 1}, {"", 0}, {nullptr, 1}, {nullptr, 2}};
    const std::string filler(140, 'x');
    for (unsigned b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        for (size_t at = 0; at < 132; ++at) {
            const std::string inString = filler.substr(0, at) + byte + filler.substr(at);
            const std::string texts[] = {
                R"({"k":")" + inString + R"(","a":1})",
                R"({"k":12)" + filler.substr(0, at) + byte + R"(34,"a":"v"})",
                R"({"k":1)" + byte + R"("a","a":2})",
                R"({"k":"v")" + byte + R"("a":3})",
            };
            for (const std::string& text : texts) {
                const std::vector<char> copy(text.begin(), text.end());
                for (const auto& [key, keylen] : keys) {
                    JsonParser fast(copy.data(), copy.size()), plain(copy.data(), copy.size());
                    fast._extract(key, keylen);
                    reference::extract(plain, key, keylen);
                    ASSERT_TRUE(sameStep(fast, plain)) << b << " " << text;
                }
            }
        }
    }
}

// Compares one step of the fast scanner with the plain state machine on each text and key.
template <size_t N>
void expectSameSteps(const std::string& text, const std::pair<const char*, uint64_t> (&keys)[N]) {
    const std::vector<char> copy(text.begin(), text.end());
    for (const auto& [key, keylen] : keys) {
        JsonParser fast(copy.data(), copy.size()), plain(copy.data(), copy.size());
        fast._extract(key, keylen);
        reference::extract(plain, key, keylen);
        ASSERT_TRUE(sameStep(fast, plain)) << (key ? key : "(index)") << " in " << text;
    }
}

// Runs of white space between values, starting at every offset of a block and long enough
// to cross one or two block boundaries, ended by every byte value (vertical tab, form feed
// and other rejected bytes included), after ":", after ",", and with a separator inside
// the run: window, error and position equal the plain state machine's.
TEST(Scanner, WhiteSpaceRunsAcrossBlocksAgreeWithPlainStateMachine) {
    const std::pair<const char*, uint64_t> keys[] = {{"k", 1}, {"a", 1}, {nullptr, 1}, {nullptr, 4}};
    const char blanks[] = {' ', '\n', '\t', '\r'};
    for (size_t at = 0; at < 66; ++at) {
        // The string before the run moves its start through the block.
        const std::string before = R"({"p":")" + std::string(at, 'x') + R"(",)";
        for (size_t len : {1, 2, 63, 64, 65, 130}) {
            std::string run;
            for (size_t j = 0; j < len; ++j) run += j % 3 == 2 ? blanks[(j + at) % 4] : ' ';
            const std::string half = run.substr(0, len / 2), rest = run.substr(len / 2);
            for (unsigned b = 0; b < 256; ++b) {
                const std::string byte(1, static_cast<char>(b));
                expectSameSteps(before + R"("k":)" + run + byte + R"(1,"a":2})", keys);
                expectSameSteps(before + R"("k":1,)" + run + byte + R"("a":2})", keys);
                expectSameSteps(before + R"("k":)" + half + "," + rest + byte + R"(,"a":[3]})", keys);
            }
            // The window ends inside the run.
            expectSameSteps(before + R"("k":1,)" + run, keys);
        }
    }
}

// UTF-8 sequences, whole and broken, at every offset of a string up to past the first two
// blocks, in values and in keys, and at the window's end: the bytes of whole sequences are
// skipped by the block masks, every other high byte goes back to the tables.
TEST(Scanner, Utf8SequencesAcrossBlocksAgreeWithPlainStateMachine) {
    const std::pair<const char*, uint64_t> keys[] = {{"k", 1}, {"a", 1}, {nullptr, 1}, {nullptr, 2}};
    const char* const sequences[] = {
        "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80", "\xC0\x80",
        "\xF7\xBF\xBF\xBF", "\xED\xA0\x80",                     // accepted as the tables take them
        "\xC3\xA9\xA9", "\xE2\x82", "\xF0\x9F\x98", "\xE2\xC3\xA9", "\xC3", "\xBF", "\xF8\x80\x80\x80",
        "\xC3\xA9\xE2\x82\xAC\x80", "\xF0\x9F\x98\x80\xF0\x9F\x98",  // broken
        "\\n\xC3\xA9\\\"", "\xC3\xA9\\u00e9\xE2\x82\xAC", "\xE2\x82\xAC\"\xC3\xA9",  // beside escapes and quotes
    };
    const std::string filler(132, 'x');
    for (size_t at = 0; at < 132; ++at) {
        const std::string lead = filler.substr(0, at);
        for (const char* seq : sequences) {
            expectSameSteps(R"({"k":")" + lead + seq + R"(x","a":1})", keys);
            expectSameSteps(R"({")" + lead + seq + R"(":1,"k":"v"})", keys);
            expectSameSteps(R"({"k":")" + lead + seq, keys);
        }
    }
}

// A realistic document cut at every length, so that the window ends at every offset of its
// blocks (whole blocks included) inside strings, words, escapes, UTF-8 sequences and nested
// containers, then two- and three-step paths whose later windows start at other offsets:
// window, error and position equal the plain state machine's at every step.
TEST(Scanner, EveryCutOfADocumentAgreesWithPlainStateMachine) {
    const std::string compact =
        R"({"id":1234,"name":"alpha bravo 12345","email":"golf.hotel@example.com","active":true,)"
        R"("score":612.5,"tags":["echo","delta","golf"],"address":{"street":"77 foxtrot Street",)"
        R"("city":"Zürichville","zip":"12345","geo":[12.345,-67.891]},"created":"2026-12-14T08:00:00Z",)"
        R"("notes":"alpha \ bravo with a "quoted" part é 😀 and more text to cross a block",)"
        R"("counts":[1,22,333],"level":7,"ratio":0.1234,"empty":"","status":"echo"})";
    // The same kind of document as pretty-printers write it: indentation that crosses
    // blocks, CRLF and tabs, text in CJK and emoji between escapes.
    const std::string indented =
        "{\n  \"id\": 1234,\n  \"name\" : \"alpha bravo 12345\",\n  \"text\": \"一言:お前は一生もんのダチ😘✨\\n"
        "名前:前田あゆみ \\\"引用\\\" 😋✨✨\",\r\n\t\"active\": true,\n  \"tags\": [\n    \"echo\",\n    "
        "\"delta\" ,\n    \"golf\"\n  ],\n  \"address\": {\n    \"street\": \"77 foxtrot Street\",\n    "
        "\"city\": \"Zürichville\",\n    \"geo\": [\n      12.345,\n      -67.891\n    ]\n  },\n  \"counts\": "
        "[ 1 , 22 , 333 ],\n                                                                      "
        "\"level\": 7,\n  \"empty\": \"\",\n  \"status\": \"echo\"\n}\n";
    using Path = std::vector<std::pair<const char*, uint64_t>>;
    const Path paths[] = {
        {{"id", 2}}, {{"status", 6}}, {{"notes", 5}}, {{"text", 4}}, {{"nope", 4}}, {{nullptr, 0}},
        {{nullptr, 27}}, {{"address", 7}, {"geo", 3}, {nullptr, 1}}, {{"address", 7}, {"city", 4}},
        {{"tags", 4}, {nullptr, 2}}, {{"counts", 6}, {nullptr, 2}}, {{"notes", 5}, {".", 1}},
        {{nullptr, 13}, {nullptr, 3}}, {{"tags", 4}, {".", 1}, {nullptr, 1}},
    };
    for (const std::string& doc : {compact, indented}) {
        for (size_t len = 0; len <= doc.size(); ++len) {
            const std::vector<char> copy(doc.begin(), doc.begin() + static_cast<std::ptrdiff_t>(len));
            for (const Path& path : paths) {
                JsonParser fast(copy.data(), copy.size()), plain(copy.data(), copy.size());
                for (const auto& [key, keylen] : path) {
                    fast._extract(key, keylen);
                    reference::extract(plain, key, keylen);
                    ASSERT_TRUE(sameStep(fast, plain)) << len;
                    if (fast.error || fast.length == 0) break;
                }
            }
        }
        // The whole document answers what it should, so the cuts above compared real scans.
        JsonParser whole(doc.data(), doc.size());
        whole._extract("address", 7);
        whole._extract("geo", 3);
        whole._extract(nullptr, 1);
        ASSERT_EQ(std::string(whole.value, whole.length), "-67.891");
    }
    // The compact one fails at its "\ " escape; the indented one is whole to its end.
    JsonParser last(indented.data(), indented.size());
    last._extract("status", 6);
    ASSERT_EQ(std::string(last.value, last.length), "\"echo\"");
    JsonParser text(indented.data(), indented.size());
    text._extract("text", 4);
    ASSERT_EQ(std::string(text.value, text.length),
              "\"一言:お前は一生もんのダチ😘✨\\n名前:前田あゆみ \\\"引用\\\" 😋✨✨\"");
}

// This binary runs three times: plainly, with SQLBRIDGE_JSON_SCAN=baseline and with
// SQLBRIDGE_JSON_SCAN=avx512, so that the agreement tests above cover both builds of the
// step wherever the CPU can run the wide one; each run must take the build it is meant to
// test.
TEST(Scanner, RunsTheBuildThatTheCpuAndTheSettingChoose) {
    const char* pick = std::getenv("SQLBRIDGE_JSON_SCAN");
    const std::string setting = pick != nullptr ? pick : "";
#if defined(__x86_64__)
    __builtin_cpu_init();
    const bool runsWide = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                          __builtin_cpu_supports("popcnt");
    const bool wideByDefault = runsWide && __builtin_cpu_supports("avx512vbmi2");
#else
    const bool runsWide = false, wideByDefault = false;
#endif
    const bool wide = setting == "baseline" ? false : setting == "avx512" ? runsWide : wideByDefault;
    EXPECT_STREQ(jsonScanKind(), wide ? "avx512" : "baseline");
}

}  // namespace
}  // namespace sqlbridge
