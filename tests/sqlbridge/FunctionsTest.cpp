// jsonval and rank through SQL on an in-memory connection, and the SQLite features the
// bridge relies on.

#include "Functions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sqlbridge {
namespace {

// Runs SQL text on a new in-memory connection and compares the first column of the first row with
// an expected Value. The Sql fixture opens the connection and registers the custom functions
// before each test body. Its eval turns a failed prepare, a failed step and a normal answer into
// the same Value type, so one equality check serves results and error messages alike. The Jsonval
// and Rank tables feed eval one case at a time, with Rank binding its blob as ?1. The last tests
// use a real FTS4 table and check how the linked SQLite was built.
struct Value {
    int type = SQLITE_NULL;
    double real = 0;
    int64_t integer = 0;
    std::string text;
    std::string error;  // non-empty: the statement failed with this message

    static Value Real(double d) { Value v; v.type = SQLITE_FLOAT; v.real = d; return v; }
    static Value Int(int64_t i) { Value v; v.type = SQLITE_INTEGER; v.integer = i; return v; }
    static Value Text(std::string s) { Value v; v.type = SQLITE_TEXT; v.text = std::move(s); return v; }
    static Value Null() { return Value{}; }
    // SQLite's type codes are 1 to 5, so -1 keeps a failure from ever equalling a NULL answer.
    static Value Error(std::string m) { Value v; v.type = -1; v.error = std::move(m); return v; }

    // Fields that a type does not use keep their defaults, so comparing all of them is sound. The
    // REAL comparison is exact, which suits values such as 0.5 and 1.25 but not thirds.
    bool operator==(const Value& o) const {
        return type == o.type && real == o.real && integer == o.integer && text == o.text && error == o.error;
    }
};

std::ostream& operator<<(std::ostream& os, const Value& v) {
    switch (v.type) {
    case SQLITE_FLOAT: return os << "REAL " << v.real;
    case SQLITE_INTEGER: return os << "INTEGER " << v.integer;
    case SQLITE_TEXT: return os << "TEXT '" << v.text << "'";
    case SQLITE_NULL: return os << "NULL";
    default: return os << "error '" << v.error << "'";
    }
}

class Sql : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no query runs on a
        // connection that did not open.
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        ASSERT_EQ(init_sqlite_custom(db_), SQLITE_OK);
    }
    // sqlite3_close answers SQLITE_BUSY while a statement is unfinalized, so this also catches a
    // statement left behind by a test.
    void TearDown() override { EXPECT_EQ(sqlite3_close(db_), SQLITE_OK); }

    // One-row query; a blob parameter ?1 when given.
    Value eval(const std::string& sql, const std::vector<int32_t>* blob = nullptr) {
        sqlite3_stmt* s = nullptr;
        // A failed prepare leaves s null, so this early return has nothing to finalize.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return Value::Error(sqlite3_errmsg(db_));
        // The size is in bytes, four per integer: 8 integers bind as 32 bytes. SQLITE_TRANSIENT
        // makes SQLite take its own copy.
        if (blob) sqlite3_bind_blob(s, 1, blob->data(), static_cast<int>(blob->size() * 4), SQLITE_TRANSIENT);
        Value v;
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW) {
            // The message is copied before sqlite3_finalize, which could change it. A statement
            // that ends without a row also lands here.
            v = Value::Error(sqlite3_errmsg(db_));
        } else {
            // The type is read first because a column conversion may make it undefined. The text
            // is copied into v because its pointer dies with the statement.
            v.type = sqlite3_column_type(s, 0);
            if (v.type == SQLITE_FLOAT) v.real = sqlite3_column_double(s, 0);
            if (v.type == SQLITE_INTEGER) v.integer = sqlite3_column_int64(s, 0);
            if (v.type == SQLITE_TEXT) v.text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
        return v;
    }

    // ASSERT_EQ needs a void function, and its failure returns from this helper only, not from the
    // calling test.
    void exec(const std::string& sql) {
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << err;
    }

    sqlite3* db_ = nullptr;
};

struct JsonvalCase {
    const char* name;
    std::string sql;
    Value expected;
};

// The suites have no name generator, so tests are numbered and this is what shows the case's name
// in GoogleTest's output.
void PrintTo(const JsonvalCase& c, std::ostream* os) { *os << c.name; }

// Sql already derives from testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class Jsonval : public Sql, public testing::WithParamInterface<JsonvalCase> {};

TEST_P(Jsonval, Answers) {
    EXPECT_EQ(eval(GetParam().sql), GetParam().expected) << GetParam().sql;
}

// The SQL single quotes are part of the string, so cases can paste it straight into a statement.
const std::string kDoc = R"('{"a":{"b":[5,"x",true]}}')";

// JSON numbers answer as REAL, even 5, while true and false answer as INTEGER 1 and 0. A bad step
// is an error even after a missing key, but a malformed document met first gives NULL. The long
// number is '1' plus 255 zeros, 256 bytes, one more than is converted, hence 0.0. The step
// 4294967297 is 2^32 + 1, which truncates to index 1 and picks 8.
INSTANTIATE_TEST_SUITE_P(Functions, Jsonval, testing::Values(
    JsonvalCase{"element_0_real", "SELECT jsonval(" + kDoc + ",'a','b',0)", Value::Real(5.0)},
    JsonvalCase{"element_1_text", "SELECT jsonval(" + kDoc + ",'a','b',1)", Value::Text("x")},
    JsonvalCase{"element_2_integer", "SELECT jsonval(" + kDoc + ",'a','b',2)", Value::Int(1)},
    JsonvalCase{"element_3_missing", "SELECT jsonval(" + kDoc + ",'a','b',3)", Value::Null()},
    JsonvalCase{"key_missing", "SELECT jsonval(" + kDoc + ",'a','c')", Value::Null()},
    JsonvalCase{"missing_then_more_steps", "SELECT jsonval(" + kDoc + ",'z','b',0)", Value::Null()},
    JsonvalCase{"document_number", "SELECT jsonval('123')", Value::Real(123.0)},
    JsonvalCase{"document_string", R"(SELECT jsonval('"abc"'))", Value::Text("abc")},
    JsonvalCase{"document_object", R"(SELECT jsonval('{"a":1}'))", Value::Null()},
    JsonvalCase{"leading_space", "SELECT jsonval(' 1')", Value::Null()},
    JsonvalCase{"leading_space_dot", "SELECT jsonval(' 1','.')", Value::Real(1.0)},
    JsonvalCase{"single_quoted_after_dot", "SELECT jsonval(' ''q'' ','.')", Value::Text("q")},
    JsonvalCase{"lone_quote_is_empty_text", R"(SELECT jsonval('"'))", Value::Text("")},
    JsonvalCase{"null_document", "SELECT jsonval(NULL,'a')", Value::Error("JSON document is not a string")},
    JsonvalCase{"integer_document", "SELECT jsonval(12,'a')", Value::Error("JSON document is not a string")},
    JsonvalCase{"blob_document", "SELECT jsonval(x'7b7d')", Value::Error("JSON document is not a string")},
    JsonvalCase{"no_argument", "SELECT jsonval()", Value::Error("Missing JSON document")},
    JsonvalCase{"real_step", R"(SELECT jsonval('{"a":1}',1.5))", Value::Error("Invalid parameter in JSON function")},
    JsonvalCase{"null_step", R"(SELECT jsonval('{"a":1}',NULL))", Value::Error("Invalid parameter in JSON function")},
    JsonvalCase{"bad_step_after_missing", R"(SELECT jsonval('{"a":1}','z',1.5))",
                Value::Error("Invalid parameter in JSON function")},
    JsonvalCase{"malformed_before_bad_step", R"(SELECT jsonval('{"a":'||char(1),'a',1.5))", Value::Null()},
    JsonvalCase{"escape_not_decoded", R"(SELECT jsonval('{"a":"x\u00e9"}','a'))", Value::Text(R"(x\u00e9)")},
    JsonvalCase{"json_null", R"(SELECT jsonval('{"a":null}','a'))", Value::Null()},
    JsonvalCase{"negative_exponent", R"(SELECT jsonval('{"a":-0.5e1}','a'))", Value::Real(-5.0)},
    JsonvalCase{"false", R"(SELECT jsonval('{"a":false}','a'))", Value::Int(0)},
    JsonvalCase{"bare_word_tiger", R"(SELECT jsonval('{"a":tiger}','a'))", Value::Int(1)},
    JsonvalCase{"bare_word_fish", R"(SELECT jsonval('{"a":fish}','a'))", Value::Int(0)},
    JsonvalCase{"nested_object_is_null", R"(SELECT jsonval('{"a":{"b":1}}','a'))", Value::Null()},
    JsonvalCase{"number_past_255_bytes", "SELECT jsonval('[' || '1' || printf('%.*c', 255, '0') || ']', 0)",
                Value::Real(0.0)},
    JsonvalCase{"integer_step_truncated_to_32_bits", "SELECT jsonval('[7,8]', 4294967297)", Value::Real(8.0)},
    JsonvalCase{"utf16_text_step", R"(SELECT jsonval('{"é":2}', 'é'))", Value::Real(2.0)}));

TEST_F(Sql, JsonvalIsDeterministicSoItCanBeIndexed) {
    exec("CREATE TABLE d(doc TEXT)");
    // SQLite refuses a function not registered as deterministic in an index expression, so this
    // statement is the real check.
    exec("CREATE INDEX dk ON d(jsonval(doc,'k'))");
    exec(R"(INSERT INTO d VALUES ('{"k":3}'),('{"k":1}'))");
    EXPECT_EQ(eval("SELECT count(*) FROM d WHERE jsonval(doc,'k') > 2"), Value::Int(1));
}

// Default matchinfo layout: P, C, then (here, all rows, docs) per phrase and column.
std::vector<int32_t> matchinfo(int32_t p, int32_t c, std::vector<int32_t> triples) {
    std::vector<int32_t> v{p, c};
    v.insert(v.end(), triples.begin(), triples.end());
    return v;
}

struct RankCase {
    const char* name;
    std::vector<int32_t> blob;
    std::string weights;  // appended to rank(?1
    Value expected;
};

void PrintTo(const RankCase& c, std::ostream* os) { *os << c.name; }

class Rank : public Sql, public testing::WithParamInterface<RankCase> {};

TEST_P(Rank, Scores) {
    // Weights bring their own leading comma: ",4" gives rank(?1,4), and an empty string gives
    // rank(?1).
    EXPECT_EQ(eval("SELECT rank(?1" + GetParam().weights + ")", &GetParam().blob), GetParam().expected);
}

// One phrase, two columns: column 0 has 2 of 4 hits in this row, column 1 has 0 of 3.
const auto kOneByTwo = matchinfo(1, 2, {2, 4, 1, 0, 3, 1});
const char* const kBadBlob = "invalid matchinfo blob passed to function rank()";

// The score sums weight * hits here / hits in all rows, with weight 1 when none are given: 2*2/4 +
// 7*0/3 = 1.0, and for two phrases 1/2 + 3/4 = 1.25. A blob needs 2 + 3*P*C integers, so one by
// two needs 8 and short_blob has 7. In the overflow case INT32_MAX squared wraps to 1 in 32 bits,
// which would match the single triple supplied, so the size check must not wrap.
INSTANTIATE_TEST_SUITE_P(Functions, Rank, testing::Values(
    RankCase{"weighted", kOneByTwo, ",2.0,7.0", Value::Real(1.0)},
    RankCase{"unweighted", kOneByTwo, "", Value::Real(0.5)},
    RankCase{"fewer_weights_than_columns", kOneByTwo, ",4", Value::Real(2.0)},
    RankCase{"more_weights_than_columns", kOneByTwo, ",1,2,3", Value::Error("wrong number of arguments to function rank()")},
    RankCase{"two_phrases", matchinfo(2, 1, {1, 2, 1, 3, 4, 2}), "", Value::Real(1.25)},
    RankCase{"no_phrases", matchinfo(0, 3, {}), ",1", Value::Real(0.0)},
    RankCase{"short_blob", matchinfo(1, 2, {2, 4, 1, 0, 3}), "", Value::Error(kBadBlob)},
    RankCase{"counts_only_no_triples", matchinfo(5, 5, {}), "", Value::Error(kBadBlob)},
    RankCase{"one_int", std::vector<int32_t>{1}, "", Value::Error(kBadBlob)},
    RankCase{"negative_columns", matchinfo(1, -1, {1, 1, 1}), "", Value::Error(kBadBlob)},
    RankCase{"counts_that_overflow", matchinfo(INT32_MAX, INT32_MAX, {1, 1, 1}), "", Value::Error(kBadBlob)}));

TEST_F(Sql, RankRefusesNullAndText) {
    EXPECT_EQ(eval("SELECT rank(NULL)"), Value::Error(kBadBlob));
    EXPECT_EQ(eval("SELECT rank('ab')"), Value::Error(kBadBlob));
    // The function itself must answer here: an argument count refused by SQLite would give the
    // "wrong number of arguments" text instead.
    EXPECT_EQ(eval("SELECT rank()"), Value::Error(kBadBlob));
}

TEST_F(Sql, RankOnRealFts4Matchinfo) {
    exec("CREATE VIRTUAL TABLE t USING fts4(title, body)");
    exec("INSERT INTO t VALUES ('apple pie', 'apple apple banana'), ('cherry', 'apple')");
    // Row 1, phrase "apple": title 1 of 1 in all rows, body 2 of 3: 1*10 + 2/3*1.
    EXPECT_NEAR(eval("SELECT rank(matchinfo(t), 10, 1) FROM t WHERE t MATCH 'apple' AND rowid = 1").real,
                10.0 + 2.0 / 3.0, 1e-12);
    // Grouping by parentheses needs the enhanced FTS query syntax. Row 2 has both apple and cherry
    // but no pie, so only row 1 matches.
    EXPECT_EQ(eval("SELECT rowid FROM t WHERE t MATCH '(apple OR cherry) AND pie'"), Value::Int(1));
}

TEST(SqliteBuild, HasWhatTheBridgeNeeds) {
    // 1 means SQLite was compiled in serialized mode; the call reports the build setting, not a
    // later sqlite3_config change.
    EXPECT_EQ(sqlite3_threadsafe(), 1);
    // Option names are accepted without their SQLITE_ prefix. The column metadata functions exist
    // only in builds with this option.
    EXPECT_TRUE(sqlite3_compileoption_used("ENABLE_COLUMN_METADATA"));
    EXPECT_TRUE(sqlite3_compileoption_used("ENABLE_FTS3_PARENTHESIS"));
    EXPECT_EQ(sqlite3_libversion_number(), SQLITE_VERSION_NUMBER) << "headers and library disagree";
}

}  // namespace
}  // namespace sqlbridge
