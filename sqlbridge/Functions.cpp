/*
 * Implements two SQL functions and registers them on a connection. rankfunc checks a blob of
 * 32-bit counts against its own header, then sums weighted hit ratios from it. json_val_func moves
 * one JsonParser along the path given by the arguments and converts the value it ends on. Both
 * answer through the context and keep no state between calls; unusable arguments give an SQL
 * error, while a path step that fails gives NULL.
 */
#include "Functions.h"

#include "Json.h"

#include <cstdint>
#include <cstring>

namespace sqlbridge {

namespace {

int32_t blobInt(const unsigned char* blob, int64_t index) {
    int32_t v;  // the blob need not be aligned
    std::memcpy(&v, blob + 4 * index, sizeof v);
    return v;
}

}  // namespace

void rankfunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // matchinfo's default format: phrase count P, column count C, then for each phrase
    // and column three counts, of which the first two are read. Any other argument,
    // including one too short for its own counts, is refused before it is read.
    const auto* blob = argc > 0 ? static_cast<const unsigned char*>(sqlite3_value_blob(argv[0])) : nullptr;
    // Asked after sqlite3_value_blob, since fetching the blob may convert the value and change its
    // size. The division drops trailing bytes that do not fill an integer.
    const int64_t ints = argc > 0 ? sqlite3_value_bytes(argv[0]) / 4 : 0;
    if (blob == nullptr || ints < 2) {
        sqlite3_result_error(ctx, "invalid matchinfo blob passed to function rank()", -1);
        return;
    }
    const int64_t phrases = blobInt(blob, 0);
    const int64_t columns = blobInt(blob, 1);
    // 2 + 3 * P * C must fit in the blob; asked without multiplying, which could overflow.
    if (phrases > 0 && (columns < 0 || (columns > 0 && phrases > (ints - 2) / 3 / columns))) {
        // P = 2 and C = 3 need 20 integers: a blob of 20 gives (20 - 2) / 3 / 3 = 2 and passes,
        // one of 19 gives 1 and ends here.
        sqlite3_result_error(ctx, "invalid matchinfo blob passed to function rank()", -1);
        return;
    }
    // Fewer weights than columns are accepted; the columns left over weigh 1.0.
    if (argc - 1 > columns) {
        sqlite3_result_error(ctx, "wrong number of arguments to function rank()", -1);
        return;
    }
    double score = 0.0;
    for (int64_t p = 0; p < phrases; ++p) {
        for (int64_t c = 0; c < columns; ++c) {
            // With three columns, phrase 1 and column 2 start at 2 + 3 * (1 * 3 + 2) = 17.
            const int64_t at = 2 + 3 * (p * columns + c);
            const double weight = c + 1 < argc ? sqlite3_value_double(argv[c + 1]) : 1.0;
            const int32_t hitsHere = blobInt(blob, at);
            const int32_t hitsAll = blobInt(blob, at + 1);
            // Two hits here out of eight in all, with weight 3.0, add 0.75. Skipping zero hits
            // also avoids 0 / 0, which would make the whole score NaN.
            if (hitsHere > 0) score += static_cast<double>(hitsHere) / static_cast<double>(hitsAll) * weight;
        }
    }
    sqlite3_result_double(ctx, score);
}

void json_val_func(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 1) {
        sqlite3_result_error(ctx, "Missing JSON document", -1);
        return;
    }
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_error(ctx, "JSON document is not a string", -1);
        return;
    }
    const int bytes = sqlite3_value_bytes(argv[0]);
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (text == nullptr) {
        sqlite3_result_null(ctx);
        return;
    }
    JsonParser jp(text, static_cast<uint64_t>(bytes));
    for (int k = 1; k < argc; ++k) {
        switch (sqlite3_value_type(argv[k])) {
        case SQLITE_INTEGER:
            // An index goes in the second argument with a null key; a text step puts its key
            // length there. The cast through uint32_t makes -1 into 4294967295 instead of
            // sign-extending it to 64 bits.
            jp._extract(nullptr, static_cast<uint64_t>(static_cast<uint32_t>(sqlite3_value_int(argv[k]))));
            break;
        case SQLITE_TEXT: {
            const int keyBytes = sqlite3_value_bytes(argv[k]);
            const auto* key = reinterpret_cast<const char*>(sqlite3_value_text(argv[k]));
            if (key == nullptr) {  // out of memory
                sqlite3_result_error_nomem(ctx);
                return;
            }
            jp._extract(key, static_cast<uint64_t>(keyBytes));
            break;
        }
        default:
            sqlite3_result_error(ctx, "Invalid parameter in JSON function", -1);
            return;
        }
        // Tested after each step, so once a step has failed the arguments behind it are not
        // examined, not even for their type.
        if (jp.error != nullptr) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    // Must precede the switch, which reads the first character.
    if (jp.length == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    // The first character alone picks the result type. Numbers come back as REAL, so 7 yields 7.0;
    // objects, arrays and null fall to the default and give NULL.
    switch (jp.value[0]) {
    case '"':
    case '\'':
        // The text between the quotes, escapes as written. A lone quote has nothing between.
        sqlite3_result_text64(ctx, jp.value + 1, jp.length >= 2 ? jp.length - 2 : 0, SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    case '-': case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
        sqlite3_result_double(ctx, jp.getNumber());
        break;
    case 't':
    case 'f':
        sqlite3_result_int(ctx, jp.getBoolean() ? 1 : 0);
        break;
    default:
        sqlite3_result_null(ctx);
        break;
    }
}

// The -1 lets SQLite pass any number of arguments, which is why both functions check argc
// themselves.
int init_sqlite_custom(sqlite3* db) {
    sqlite3_create_function(db, "rank", -1, SQLITE_ANY, nullptr, rankfunc, nullptr, nullptr);
    return sqlite3_create_function(db, "jsonval", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   json_val_func, nullptr, nullptr);
}

}  // namespace sqlbridge
