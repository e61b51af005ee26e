// The JSON scanner: five action tables and the one-pass path step.
//
// The tables define what the scanner accepts; the step below follows them exactly but
// does not return to a table dispatch for every byte: the content of strings is checked
// eight bytes at a time for the few bytes that need a decision (quote, backslash, control
// bytes, 127 and above), and bare words run in a loop of their own. Measured on 400-byte
// documents (docs/sqlbridge.md): a plain dispatch per byte made the last key cost more
// than json_extract; this form brings it close to the cost of a trivial SQL function.

#include "Json.h"

#include <cstdlib>
#include <initializer_list>
#include <cstring>

namespace sqlbridge {

namespace {

constexpr bool isJsonSpace(unsigned c) { return c == 9 || c == 10 || c == 13 || c == 32; }

constexpr ActionTable makeBare() {
    ActionTable t{};
    for (unsigned c = 33; c <= 126; ++c) t.at[c] = Action::Skip;
    for (unsigned c : {9u, 10u, 13u, 32u, unsigned(','), unsigned(']'), unsigned('}')})
        t.at[c] = Action::WordEnd;
    return t;
}

constexpr ActionTable makeUtf8Continue() {
    ActionTable t{};
    for (unsigned c = 128; c <= 191; ++c) t.at[c] = Action::Utf8Continue;
    return t;
}

constexpr ActionTable makeEscape() {
    ActionTable t{};
    for (char c : {'"', '/', '\\', 'b', 'f', 'n', 'r', 't', 'u'})
        t.at[static_cast<unsigned char>(c)] = Action::EscapedChar;
    return t;
}

}  // namespace

constexpr GoStruct::GoStruct() : ActionTable{} {
    for (unsigned c : {9u, 10u, 13u, 32u, unsigned(','), unsigned(':')}) at[c] = Action::Skip;
    at['"'] = Action::StringOpen;
    at['-'] = Action::WordStart;
    for (unsigned c = '0'; c <= '9'; ++c) at[c] = Action::WordStart;
    for (unsigned c = 'A'; c <= 'Z'; ++c) at[c] = Action::WordStart;
    for (unsigned c = 'a'; c <= 'z'; ++c) at[c] = Action::WordStart;
    at['['] = at['{'] = Action::Open;
    at[']'] = at['}'] = Action::Close;
}

constexpr GoString::GoString() : ActionTable{} {
    for (unsigned c = 32; c <= 126; ++c) at[c] = Action::Skip;
    at['"'] = Action::StringClose;
    at['\\'] = Action::Escape;
    for (unsigned c = 192; c <= 223; ++c) at[c] = Action::Utf8Lead1;
    for (unsigned c = 224; c <= 239; ++c) at[c] = Action::Utf8Lead2;
    for (unsigned c = 240; c <= 247; ++c) at[c] = Action::Utf8Lead3;
}

constexpr GoStruct gostruct;
constexpr GoString gostring;
constexpr ActionTable gobare = makeBare();
constexpr ActionTable goutf8_continue = makeUtf8Continue();
constexpr ActionTable goesc = makeEscape();

// The entries that the matching rules and stored indexes depend on.
static_assert(gostruct['"'] == Action::StringOpen && gostruct['\''] == Action::Reject);
static_assert(gostruct[':'] == Action::Skip && gostruct[','] == Action::Skip);
static_assert(gostruct['{'] == Action::Open && gostruct[']'] == Action::Close);
static_assert(gostruct['-'] == Action::WordStart && gostruct['+'] == Action::Reject);
static_assert(gostruct[0x80] == Action::Reject && gostruct[0] == Action::Reject);
static_assert(gobare[':'] == Action::Skip && gobare['"'] == Action::Skip && gobare['\''] == Action::Skip);
static_assert(gobare['}'] == Action::WordEnd && gobare[' '] == Action::WordEnd);
static_assert(gobare[127] == Action::Reject && gobare[31] == Action::Reject);
static_assert(gostring[127] == Action::Reject && gostring[31] == Action::Reject);
static_assert(gostring['\\'] == Action::Escape && gostring['\''] == Action::Skip);
static_assert(gostring[0xC0] == Action::Utf8Lead1 && gostring[0xF7] == Action::Utf8Lead3);
static_assert(gostring[0x80] == Action::Reject && gostring[0xF8] == Action::Reject);
static_assert(goesc['u'] == Action::EscapedChar && goesc['x'] == Action::Reject);
static_assert(goutf8_continue[0xBF] == Action::Utf8Continue && goutf8_continue[0xC0] == Action::Reject);

namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kWordScan = true;
#else
constexpr bool kWordScan = false;
#endif

// For eight string bytes: a mask whose lowest set bit lies in the first byte that is not
// plain string content (gostring Skip), or 0 when all eight are plain. Bits above the
// lowest may be spurious; the lowest is exact.
inline uint64_t stringStops(const unsigned char* s) {
    constexpr uint64_t ones = 0x0101010101010101ULL, high = 0x8080808080808080ULL;
    uint64_t x;
    std::memcpy(&x, s, 8);
    const uint64_t quote = x ^ (ones * '"');
    const uint64_t backslash = x ^ (ones * '\\');
    const uint64_t control = (x - ones * 0x20) & ~x;      // byte < 32
    const uint64_t upper = (x + ones) | x;                 // byte >= 127
    const uint64_t q = (quote - ones) & ~quote;            // byte == '"'
    const uint64_t b = (backslash - ones) & ~backslash;    // byte == '\\'
    return (control | upper | q | b) & high;
}

}  // namespace

void JsonParser::_extract(const char* key, uint64_t keylen) {
    error = nullptr;
    if (length == 0) return;
    const auto* const p = reinterpret_cast<const unsigned char*>(value);
    const uint64_t n = length;

    if (key != nullptr && keylen == 1 && key[0] == '.') {
        uint64_t b = 0, e = n;
        while (b < e && isJsonSpace(p[b])) ++b;
        while (e > b && isJsonSpace(p[e - 1])) --e;
        value += b;
        length = e - b;
        return;
    }

    // Key mode counts down from 1 and drops to 0 when a candidate matches; element mode
    // counts down from the index. 64 bits so that no index can overflow it.
    int64_t countdown;
    uint64_t klen;
    if (key != nullptr) {
        countdown = 1;
        klen = keylen;
    } else {
        countdown = static_cast<int32_t>(static_cast<uint32_t>(keylen));
        klen = 0;
    }
    int64_t depth = 0;
    const unsigned char* valueStart = nullptr;
    const unsigned char* candStart = p;

    // Only tokens directly inside the outermost container (depth 1) are candidates.
    auto candidateStart = [&](uint64_t at) {
        if (countdown == 0) valueStart = p + at;
        else if (countdown == 1 && klen != 0) candStart = p + at;
        else --countdown;
    };
    // `close` is the byte that ended the token, `end` one past the token's last byte.
    // True when the step is done and the window holds the value.
    auto candidateEnd = [&](uint64_t close, uint64_t end) {
        if (valueStart != nullptr && countdown == 0) {
            value = reinterpret_cast<const char*>(valueStart);
            length = static_cast<uint64_t>(p + end - valueStart);
            return true;
        }
        if (klen != 0) {
            // The compared bytes never hold a NUL (the scanner rejects it everywhere), so
            // memcmp answers what strncmp would.
            const auto inner = static_cast<uint64_t>(p + close - candStart - 1);
            countdown = (inner == klen && std::memcmp(candStart + 1, key, klen) == 0) ? 0 : 1;
        }
        return false;
    };

    uint64_t i = 0;
    while (i < n) {
        switch (gostruct[p[i]]) {
        case Action::Skip:
            ++i;
            break;
        case Action::Open:
            if (depth == 1) candidateStart(i);
            ++depth;
            ++i;
            break;
        case Action::Close:
            --depth;
            if (depth == 1 && candidateEnd(i, i + 1)) return;
            ++i;
            break;
        case Action::StringOpen: {
            if (depth == 1) candidateStart(i);
            ++i;
            for (;;) {
                if (kWordScan) {
                    while (i + 8 <= n) {
                        const uint64_t stops = stringStops(p + i);
                        if (stops != 0) {
                            i += static_cast<uint64_t>(__builtin_ctzll(stops)) >> 3;
                            break;
                        }
                        i += 8;
                    }
                }
                if (i >= n) goto endOfWindow;
                const Action a = gostring[p[i]];
                if (a == Action::Skip) {
                    ++i;
                } else if (a == Action::StringClose) {
                    break;
                } else if (a == Action::Escape) {
                    if (++i >= n) goto endOfWindow;
                    if (goesc[p[i]] != Action::EscapedChar) goto reject;
                    ++i;
                } else if (a >= Action::Utf8Lead1 && a <= Action::Utf8Lead3) {
                    int follow = static_cast<int>(a) - static_cast<int>(Action::Utf8Lead1) + 1;
                    ++i;
                    for (; follow > 0; --follow, ++i) {
                        if (i >= n) goto endOfWindow;
                        if (goutf8_continue[p[i]] != Action::Utf8Continue) goto reject;
                    }
                } else {
                    goto reject;
                }
            }
            // p[i] is the closing quote.
            if (depth == 1 && candidateEnd(i, i + 1)) return;
            ++i;
            break;
        }
        case Action::WordStart: {
            if (depth == 1) candidateStart(i);
            ++i;
            while (i < n && gobare[p[i]] == Action::Skip) ++i;
            if (i >= n) goto endOfWindow;
            if (gobare[p[i]] != Action::WordEnd) goto reject;
            // The byte that ended the word is taken again between values.
            if (depth == 1 && candidateEnd(i, i)) return;
            break;
        }
        default:
            goto reject;
        }
    }

endOfWindow:
    if (depth != 0) {
        error = value;
        errorpos = n;
    }
    length = 0;
    return;

reject:
    error = value;
    errorpos = i;
    length = 0;
}

double JsonParser::getNumber() const {
    if (length == 0 || length > 255) return 0.0;
    // An optional minus and up to 15 digits is an integer that a double holds exactly:
    // the same value atof gives, without its cost.
    const auto* s = reinterpret_cast<const unsigned char*>(value);
    const bool negative = s[0] == '-';
    const uint64_t digits = length - (negative ? 1 : 0);
    if (digits >= 1 && digits <= 15) {
        uint64_t v = 0;
        uint64_t k = negative ? 1 : 0;
        for (; k < length && s[k] >= '0' && s[k] <= '9'; ++k) v = v * 10 + (s[k] - '0');
        if (k == length) {
            const double d = static_cast<double>(v);
            return negative ? -d : d;
        }
    }
    char buf[256];
    std::memcpy(buf, value, length);
    buf[length] = '\0';
    return std::atof(buf);
}

}  // namespace sqlbridge
