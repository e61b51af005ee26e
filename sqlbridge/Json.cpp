// The JSON scanner: five action tables and the one-pass path step.
//
// The tables define what the scanner accepts; the step below follows them exactly but
// does not return to a table dispatch for every byte: where string content (whole UTF-8
// sequences included), bare words and runs of white space between values end is read from
// masks of 64 bytes at a time (StopMasks), separators are taken in a loop of their own. Measured on 412-byte documents, thread CPU time (docs/sqlbridge.md): first
// key about 1.35 times the cost of a trivial SQL function, last key about 2.45 times (2.55
// with the baseline build), against json_extract's 6.2 to 7.5 times.

#include "Json.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// A second build of the step for x86-64 CPUs with AVX-512 and BMI2, chosen at load.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SQLBRIDGE_WIDE_SCAN 1
#include <immintrin.h>
#endif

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
    at[unsigned('"')] = Action::StringOpen;
    at[unsigned('-')] = Action::WordStart;
    for (unsigned c = '0'; c <= '9'; ++c) at[c] = Action::WordStart;
    for (unsigned c = 'A'; c <= 'Z'; ++c) at[c] = Action::WordStart;
    for (unsigned c = 'a'; c <= 'z'; ++c) at[c] = Action::WordStart;
    at[unsigned('[')] = at[unsigned('{')] = Action::Open;
    at[unsigned(']')] = at[unsigned('}')] = Action::Close;
}

constexpr GoString::GoString() : ActionTable{} {
    for (unsigned c = 32; c <= 126; ++c) at[c] = Action::Skip;
    at[unsigned('"')] = Action::StringClose;
    at[unsigned('\\')] = Action::Escape;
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

// Where plain runs end, for 64 bytes: a bit per byte, set where the byte is not a table's
// Skip: `string` for gostring (quote, backslash, control bytes, 127 and above, except the
// bytes of whole UTF-8 sequences), `word` for gobare (white space and other bytes below 33,
// ",", "]", "}", 127 and above). The stops of white-space runs between values (every byte
// but tab, line feed, carriage return and space) come from a classification of their own,
// made only for blocks in which such a run is taken: compact text has none.
//
// A set bit only sends the step back to its byte-by-byte path, which follows the tables: a
// bit set where it need not be costs time, never a result. So a UTF-8 sequence that crosses
// the block's end stays a stop, and "," and ":", which the loop between values takes on
// its own, are stops of the white-space runs.
struct Stops {
    uint64_t string, word;
};

// The bytes of whole UTF-8 sequences as gostring takes them (a lead byte, then exactly its
// number of continuation bytes; the scanner checks nothing else), from the masks of
// continuation bytes and of the lead bytes of two, three and four bytes. A scan run reaches
// a continuation byte only through its lead byte: runs start right after ASCII bytes or
// whole sequences.
inline uint64_t wholeSequences(uint64_t cont, uint64_t lead2, uint64_t lead3, uint64_t lead4) {
    const uint64_t c1 = cont >> 1, c2 = cont >> 2, c3 = cont >> 3;
    const uint64_t s2 = lead2 & c1, s3 = lead3 & c1 & c2, s4 = lead4 & c1 & c2 & c3;
    return s2 | s2 << 1 | s3 | s3 << 1 | s3 << 2 | s4 | s4 << 1 | s4 << 2 | s4 << 3;
}

[[gnu::noinline]] Stops classifyBaseline(const unsigned char* s) {
#if defined(__SSE2__)
    // Plus one (wrapping) and taken as signed, exactly the bytes 32 to 126 are greater than
    // 32 (33 to 126 greater than 33): one compare finds the printable range. The masks are
    // built as "plain" and inverted once, because a "less than" compare costs GCC a second
    // instruction.
    const __m128i one = _mm_set1_epi8(1), over32 = _mm_set1_epi8(32), over33 = _mm_set1_epi8(33),
                  quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), comma = _mm_set1_epi8(','),
                  lower = _mm_set1_epi8(0x20), brace = _mm_set1_epi8('}');
    uint64_t str = 0, word = 0, high = 0;
#pragma GCC unroll 4
    for (int k = 0; k < 64; k += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
        const __m128i shifted = _mm_add_epi8(x, one);
        const __m128i inString = _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)),
                                                  _mm_cmpgt_epi8(shifted, over32));
        // "]" and "}" differ only in the bit 0x20.
        const __m128i inWord = _mm_andnot_si128(
            _mm_or_si128(_mm_cmpeq_epi8(x, comma), _mm_cmpeq_epi8(_mm_or_si128(x, lower), brace)),
            _mm_cmpgt_epi8(shifted, over33));
        str |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(inString))) << k;
        word |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(inWord))) << k;
        high |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(x))) << k;
    }
    if (high != 0) {
        // Signed, continuation bytes are -128 to -65, lead bytes -64 to -33 (two bytes),
        // -32 to -17 (three), -16 to -9 (four); ASCII is above them all.
        uint64_t cont = 0, fromC0 = 0, fromE0 = 0, fromF0 = 0, fromF8 = 0;
        const __m128i m64 = _mm_set1_epi8(-64), m65 = _mm_set1_epi8(-65), m33 = _mm_set1_epi8(-33),
                      m17 = _mm_set1_epi8(-17), m9 = _mm_set1_epi8(-9);
#pragma GCC unroll 4
        for (int k = 0; k < 64; k += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
            auto bits = [&](__m128i v) { return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(v))) << k; };
            cont |= bits(_mm_cmpgt_epi8(m64, x));
            fromC0 |= bits(_mm_cmpgt_epi8(x, m65));
            fromE0 |= bits(_mm_cmpgt_epi8(x, m33));
            fromF0 |= bits(_mm_cmpgt_epi8(x, m17));
            fromF8 |= bits(_mm_cmpgt_epi8(x, m9));
        }
        str |= wholeSequences(cont, fromC0 & ~fromE0, fromE0 & ~fromF0, fromF0 & ~fromF8);
    }
    return {~str, ~word};
#else
    Stops m{0, 0};
    uint64_t cont = 0, lead2 = 0, lead3 = 0, lead4 = 0;
    for (int k = 0; k < 64; ++k) {
        const Action a = gostring[s[k]];
        m.string |= static_cast<uint64_t>(a != Action::Skip) << k;
        m.word |= static_cast<uint64_t>(gobare[s[k]] != Action::Skip) << k;
        cont |= static_cast<uint64_t>(goutf8_continue[s[k]] == Action::Utf8Continue) << k;
        lead2 |= static_cast<uint64_t>(a == Action::Utf8Lead1) << k;
        lead3 |= static_cast<uint64_t>(a == Action::Utf8Lead2) << k;
        lead4 |= static_cast<uint64_t>(a == Action::Utf8Lead3) << k;
    }
    m.string &= ~wholeSequences(cont, lead2, lead3, lead4);
    return m;
#endif
}

// The stops of white-space runs in 64 bytes.
[[gnu::noinline]] uint64_t classifySpaceBaseline(const unsigned char* s) {
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'),
                  cr = _mm_set1_epi8('\r');
    uint64_t blank = 0;
#pragma GCC unroll 4
    for (int k = 0; k < 64; k += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
        const __m128i isBlank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, space), _mm_cmpeq_epi8(x, lf)),
                                             _mm_or_si128(_mm_cmpeq_epi8(x, tab), _mm_cmpeq_epi8(x, cr)));
        blank |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(isBlank))) << k;
    }
    return ~blank;
#else
    uint64_t m = 0;
    for (int k = 0; k < 64; ++k) m |= static_cast<uint64_t>(!isJsonSpace(s[k])) << k;
    return m;
#endif
}

#if defined(SQLBRIDGE_WIDE_SCAN)
// The same masks from one 64-byte load, the compares going straight into mask registers.
[[gnu::noinline, gnu::target("avx512f,avx512bw")]] Stops classifyWide(const unsigned char* s) {
    const __m512i x = _mm512_loadu_si512(s);
    const __m512i shifted = _mm512_add_epi8(x, _mm512_set1_epi8(1));
    const __mmask64 printable = _mm512_cmpgt_epi8_mask(shifted, _mm512_set1_epi8(32));
    const __mmask64 wordByte = _mm512_cmpgt_epi8_mask(shifted, _mm512_set1_epi8(33));
    const __mmask64 quoteOrBackslash =
        _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('"')) | _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('\\'));
    const __mmask64 commaOrClose =
        _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(',')) |
        _mm512_cmpeq_epi8_mask(_mm512_or_si512(x, _mm512_set1_epi8(0x20)), _mm512_set1_epi8('}'));
    uint64_t plain = printable & ~quoteOrBackslash;
    const __mmask64 high = _mm512_movepi8_mask(x);
    if (high != 0) {
        // As in the baseline build: signed ranges of continuation and lead bytes.
        const __mmask64 fromE0 = _mm512_cmpgt_epi8_mask(x, _mm512_set1_epi8(-33)),
                        fromF0 = _mm512_cmpgt_epi8_mask(x, _mm512_set1_epi8(-17));
        plain |= wholeSequences(_mm512_cmplt_epi8_mask(x, _mm512_set1_epi8(-64)),
                                _mm512_cmpgt_epi8_mask(x, _mm512_set1_epi8(-65)) & ~fromE0, fromE0 & ~fromF0,
                                fromF0 & ~_mm512_cmpgt_epi8_mask(x, _mm512_set1_epi8(-9)));
    }
    return {~plain, ~static_cast<uint64_t>(wordByte & ~commaOrClose)};
}

[[gnu::noinline, gnu::target("avx512f,avx512bw")]] uint64_t classifySpaceWide(const unsigned char* s) {
    const __m512i x = _mm512_loadu_si512(s);
    return ~static_cast<uint64_t>(
        _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(' ')) | _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('\n')) |
        _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('\t')) | _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('\r')));
}
#endif

// How a build of the step classifies a block.
struct Baseline {
    static Stops classify(const unsigned char* s) { return classifyBaseline(s); }
    static uint64_t classifySpace(const unsigned char* s) { return classifySpaceBaseline(s); }
};
#if defined(SQLBRIDGE_WIDE_SCAN)
struct Wide {
    static Stops classify(const unsigned char* s) { return classifyWide(s); }
    static uint64_t classifySpace(const unsigned char* s) { return classifySpaceWide(s); }
};
#endif

// The stops of the last `left` (below 64) bytes of a window p[0..n), with the bits for
// offsets from `left` on set, so that a run always stops at the window's end. Classified
// as the 64 bytes that end the window when there are that many, else as a copy: nothing
// past the window is read.
template <class Isa>
[[gnu::noinline]] Stops classifyTail(const unsigned char* p, uint64_t n, uint64_t left) {
    if (left == 0) return {~uint64_t{0}, ~uint64_t{0}};
    Stops m;
    if (n >= 64) {
        m = Isa::classify(p + n - 64);
        m.string >>= 64 - left;
        m.word >>= 64 - left;
    } else {
        unsigned char tail[64] = {};
        std::memcpy(tail, p + n - left, left);
        m = Isa::classify(tail);
    }
    const uint64_t past = ~uint64_t{0} << left;
    return {m.string | past, m.word | past};
}

// The same for the stops of white-space runs.
template <class Isa>
[[gnu::noinline]] uint64_t classifySpaceTail(const unsigned char* p, uint64_t n, uint64_t left) {
    if (left == 0) return ~uint64_t{0};
    uint64_t m;
    if (n >= 64) {
        m = Isa::classifySpace(p + n - 64) >> (64 - left);
    } else {
        unsigned char tail[64] = {};
        std::memcpy(tail, p + n - left, left);
        m = Isa::classifySpace(tail);
    }
    return m | ~uint64_t{0} << left;
}

// The stops of a window, 64 bytes at a time, classified as the scan reaches them.
//
// Why blocks: the next stop of a run is then a shift and a count of trailing zeros of masks
// that do not depend on where the scan is, instead of a load and compares of the bytes at
// the scan position, which chained each token's end to the previous token's end through the
// load. Every member function is inlined into the step and the object's address never
// escapes, so that the masks stay in registers; through a stack object every stop cost a
// store and a reload, and the masks were no faster than the compares.
template <class Isa>
class StopMasks {
public:
    StopMasks(const unsigned char* p, uint64_t n) : p_(p), n_(n) { load(0); }

    // Offset of the first byte at or after i that is not plain string content, or n.
    [[gnu::always_inline]] uint64_t stringStop(uint64_t i) { return stop<Run::String>(i); }
    // The first string stop after the quote at `opener`, when the stop answered last is the
    // quote that closed the string before and `opener` the stop right after it. Clearing
    // the two lowest bits instead of shifting by the position keeps a run of strings off the
    // dependency chain through their offsets.
    [[gnu::always_inline]] uint64_t stringStopAfterOpener(uint64_t opener) {
        rest_ &= rest_ - 1;
        rest_ &= rest_ - 1;
        if (rest_ != 0) return base_ + static_cast<uint64_t>(__builtin_ctzll(rest_));
        return stringStop(opener + 1);
    }
    // Offset of the first byte at or after i that is not plain bare-word content, or n.
    [[gnu::always_inline]] uint64_t wordStop(uint64_t i) { return stop<Run::Word>(i); }
    // Offset of the first byte at or after i that is not white space, or n.
    [[gnu::always_inline]] uint64_t spaceStop(uint64_t i) { return stop<Run::Space>(i); }

private:
    enum class Run { String, Word, Space };

    template <Run kRun>
    [[gnu::always_inline]] uint64_t stop(uint64_t i) {
        for (;;) {
            if (i - base_ >= 64) {
                if (i >= n_) return n_;
                load(i & ~uint64_t{63});
            }
            // 0 stands for "not classified yet": a block of nothing but white space is
            // then classified again at each run, which costs time only.
            if (kRun == Run::Space && space_ == 0) {
                const uint64_t left = n_ - base_;
                space_ = left >= 64 ? Isa::classifySpace(p_ + base_) : classifySpaceTail<Isa>(p_, n_, left);
            }
            const uint64_t all = kRun == Run::String ? stops_.string : kRun == Run::Word ? stops_.word : space_;
            const uint64_t m = all & (~uint64_t{0} << (i - base_));
            if (kRun == Run::String) rest_ = m;
            if (m != 0) return base_ + static_cast<uint64_t>(__builtin_ctzll(m));
            i = base_ + 64;
        }
    }

    [[gnu::always_inline]] void load(uint64_t base) {
        base_ = base;
        space_ = 0;
        const uint64_t left = n_ - base;
        stops_ = left >= 64 ? Isa::classify(p_ + base) : classifyTail<Isa>(p_, n_, left);
    }

    const unsigned char* const p_;
    const uint64_t n_;
    uint64_t base_ = 0;
    Stops stops_{0, 0};
    uint64_t rest_ = 0;  // stops_.string from the stop answered last on
    uint64_t space_ = 0;  // the white-space run stops of the block, 0 until classified
};

// The two bytes at s are "," (or, with colon, ":") and a quote: the separator before a
// string, taken without going back to the loop between values. One 16-bit compare each.
inline bool startsNextString(const unsigned char* s, bool colon) {
    const unsigned pair = static_cast<unsigned>(s[0]) | static_cast<unsigned>(s[1]) << 8;
    return pair == (',' | '"' << 8) || (colon && pair == (':' | '"' << 8));
}

// The window as a double when it is a plain decimal that atof would read exactly so: an
// optional minus, digits, optionally "." and more digits, nothing else, 15 digits at most.
// Such a number is m / 10^k with m < 2^53 and k <= 15, both exact doubles, so one correctly
// rounded division gives the double that atof (correctly rounded strtod) gives. Only when
// the locale's decimal point is ".", as atof depends on it. perf put strtod and its
// helpers at 7% of a loop in which half the paths end in a decimal.
std::optional<double> plainDecimal(const char* s, uint64_t n) {
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    uint64_t k = s[0] == '-' ? 1 : 0;
    const bool negative = k == 1;
    uint64_t mantissa = 0;
    int digits = 0, fraction = -1;
    for (; k < n; ++k) {
        const char c = s[k];
        if (c >= '0' && c <= '9') {
            if (++digits > 15) return std::nullopt;
            mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
            if (fraction >= 0) ++fraction;
        } else if (c == '.' && fraction < 0 && digits > 0) {
            fraction = 0;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    if (fraction > 0) {
        const char* point = std::localeconv()->decimal_point;
        if (point[0] != '.' || point[1] != '\0') return std::nullopt;
    }
    double d = static_cast<double>(mantissa);
    if (fraction > 0) d /= kPow10[fraction];
    return negative ? -d : d;
}

}  // namespace

namespace {

// The step after its set-up: kKey for a key of one byte or more (the countdown is then 1, or
// 0 after a match), else an element index (an empty key counts as index 1).
template <bool kKey, class Isa>
[[gnu::always_inline]] inline void scanStep(JsonParser& jp, const unsigned char* const p, const uint64_t n,
                                            const char* key, uint64_t klen, int64_t countdown) {
    StopMasks<Isa> stops(p, n);
    int64_t depth = 0;
    const unsigned char* valueStart = nullptr;
    const unsigned char* candStart = p;

    // Only tokens directly inside the outermost container (depth 1) are candidates.
    auto candidateStart = [&](uint64_t at) {
        if constexpr (kKey) {
            // The countdown is 1, or 0 after a match; the token that starts after a match is
            // the value, so the latest start serves as both (valgrind: 8% fewer
            // instructions per document than the general form below).
            candStart = p + at;
        } else {
            if (countdown == 0) valueStart = p + at;
            else --countdown;
        }
    };
    // `close` is the byte that ended the token, `end` one past the token's last byte.
    // True when the step is done and the window holds the value.
    auto candidateEnd = [&](uint64_t close, uint64_t end) {
        if constexpr (kKey) {
            // A countdown of 0 here always follows a start at depth 1 after the match: the
            // bracket that closes back to depth 1 was opened there.
            if (countdown == 0) {
                jp.value = reinterpret_cast<const char*>(candStart);
                jp.length = static_cast<uint64_t>(p + end - candStart);
                return true;
            }
            // The compared bytes never hold a NUL (the scanner rejects it everywhere), so
            // memcmp answers what strncmp would.
            const auto inner = static_cast<uint64_t>(p + close - candStart - 1);
            countdown = (inner == klen && candStart[1] == static_cast<unsigned char>(key[0]) &&
                         std::memcmp(candStart + 1, key, klen) == 0) ? 0 : 1;
            return false;
        } else {
            (void)close;
            if (valueStart != nullptr && countdown == 0) {
                jp.value = reinterpret_cast<const char*>(valueStart);
                jp.length = static_cast<uint64_t>(p + end - valueStart);
                return true;
            }
            return false;
        }
    };

    uint64_t i = 0;
    for (;;) {
        // Between values. Separators and white space are taken here without leaving the
        // loop, runs of white space (indentation) by the block masks; the other actions are
        // tested most frequent first.
        Action a;
        for (;;) {
            if (i >= n) goto endOfWindow;
            a = gostruct[p[i]];
            if (a != Action::Skip) break;
            // Below 33 a Skip byte is white space; "," and ":" are above.
            i = p[i] <= ' ' ? stops.spaceStop(i + 1) : i + 1;
        }
        if (a == Action::StringOpen) {
        stringOpen:
            if (depth == 1) candidateStart(i);
            i = stops.stringStop(i + 1);
        stringBody:
            for (;;) {
                if (i >= n) goto endOfWindow;
                if (p[i] == '"') break;  // the usual stop
                const Action s = gostring[p[i]];
                if (s == Action::Escape) {
                    if (++i >= n) goto endOfWindow;
                    if (goesc[p[i]] != Action::EscapedChar) goto reject;
                    ++i;
                } else if (s >= Action::Utf8Lead1 && s <= Action::Utf8Lead3) {
                    int follow = static_cast<int>(s) - static_cast<int>(Action::Utf8Lead1) + 1;
                    ++i;
                    for (; follow > 0; --follow, ++i) {
                        if (i >= n) goto endOfWindow;
                        if (goutf8_continue[p[i]] != Action::Utf8Continue) goto reject;
                    }
                } else {
                    goto reject;
                }
                i = stops.stringStop(i);
            }
            // p[i] is the closing quote, the string stop answered last.
            if (depth == 1 && candidateEnd(i, i + 1)) return;
            // Most strings are followed by ":" or "," and then another string, whose
            // opening quote is then the next string stop.
            if (i + 2 < n && startsNextString(p + i + 1, true)) {
                i += 2;
                if (depth == 1) candidateStart(i);
                i = stops.stringStopAfterOpener(i);
                goto stringBody;
            }
            // Pretty-printed text puts white space between the separator and the next
            // token: the run is skipped here, and a string after it opened at once.
            // The first test fails at once in compact text.
            if (i + 2 < n && p[i + 2] <= ' ' && isJsonSpace(p[i + 2]) && (p[i + 1] == ':' || p[i + 1] == ',')) {
                i = stops.spaceStop(i + 3);
                if (i < n && p[i] == '"') goto stringOpen;
                continue;
            }
            ++i;
        } else if (a == Action::WordStart) {
            if (depth == 1) candidateStart(i);
            i = stops.wordStop(i + 1);
            if (i >= n) goto endOfWindow;
            if (gobare[p[i]] != Action::WordEnd) goto reject;
            // The byte that ended the word is taken again between values.
            if (depth == 1 && candidateEnd(i, i)) return;
            // As after a string (1% fewer instructions per document on the benchmark's).
            if (i + 1 < n && startsNextString(p + i, false)) {
                ++i;
                goto stringOpen;
            }
        } else if (a == Action::Open) {
            if (depth == 1) candidateStart(i);
            ++depth;
            ++i;
        } else if (a == Action::Close) {
            --depth;
            if (depth == 1 && candidateEnd(i, i + 1)) return;
            ++i;
        } else {
            goto reject;
        }
    }

endOfWindow:
    if (depth != 0) {
        jp.error = jp.value;
        jp.errorpos = n;
    }
    jp.length = 0;
    return;

reject:
    jp.error = jp.value;
    jp.errorpos = i;
    jp.length = 0;
}

template <bool kKey>
[[gnu::noinline]] void scanBaseline(JsonParser& jp, const unsigned char* p, uint64_t n, const char* key,
                                    uint64_t klen, int64_t countdown) {
    scanStep<kKey, Baseline>(jp, p, n, key, klen, countdown);
}

#if defined(SQLBRIDGE_WIDE_SCAN)
// The whole step compiled for these CPUs: besides the 64-byte classification, BMI2's shifts
// and bit operations shorten every stop (scanner-only loop, last key: about 10% less time;
// the classification alone gave 4%).
template <bool kKey>
[[gnu::noinline, gnu::target("avx512f,avx512bw,bmi,bmi2,lzcnt,popcnt")]] void scanWide(
    JsonParser& jp, const unsigned char* p, uint64_t n, const char* key, uint64_t klen, int64_t countdown) {
    scanStep<kKey, Wide>(jp, p, n, key, klen, countdown);
}
#endif

// Every block classified as StopMasks does it, tail included, with no walk.
template <class Isa>
[[gnu::always_inline]] inline uint64_t classifyBlocks(const unsigned char* p, uint64_t n, uint64_t blocks,
                                                      bool space) {
    uint64_t fold = 0;
    for (uint64_t base = 0; base < n && blocks != 0; base += 64, --blocks) {
        const uint64_t left = n - base;
        const Stops m = left >= 64 ? Isa::classify(p + base) : classifyTail<Isa>(p, n, left);
        fold ^= m.string ^ (m.word << 1 | m.word >> 63);
        if (space) fold ^= left >= 64 ? Isa::classifySpace(p + base) : classifySpaceTail<Isa>(p, n, left);
    }
    return fold;
}

[[gnu::noinline]] uint64_t classifyBlocksBaseline(const unsigned char* p, uint64_t n, uint64_t blocks, bool space) {
    return classifyBlocks<Baseline>(p, n, blocks, space);
}

#if defined(SQLBRIDGE_WIDE_SCAN)
[[gnu::noinline, gnu::target("avx512f,avx512bw,bmi,bmi2,lzcnt,popcnt")]] uint64_t classifyBlocksWide(
    const unsigned char* p, uint64_t n, uint64_t blocks, bool space) {
    return classifyBlocks<Wide>(p, n, blocks, space);
}
#endif

// Ice Lake, Zen 4 and later cores (those with AVX-512 VBMI2) run light 512-bit integer
// instructions at little or no cost in clock speed, where earlier AVX-512 server cores
// lowered it for the whole core; only they get the wide step by default.
// SQLBRIDGE_JSON_SCAN=baseline keeps the other; SQLBRIDGE_JSON_SCAN=avx512 takes the wide
// one on any CPU that has the instructions it uses, so that both builds can be tested and
// measured on such an earlier core.
bool chooseWideScan() {
#if defined(SQLBRIDGE_WIDE_SCAN)
    __builtin_cpu_init();
    // LZCNT is not asked for (clang cannot): every CPU with BMI2 has it.
    const bool runs = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                      __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                      __builtin_cpu_supports("popcnt");
    const char* pick = std::getenv("SQLBRIDGE_JSON_SCAN");
    if (pick != nullptr && std::strcmp(pick, "baseline") == 0) return false;
    if (pick != nullptr && std::strcmp(pick, "avx512") == 0) return runs;
    return runs && __builtin_cpu_supports("avx512vbmi2");
#else
    return false;
#endif
}

// Read before it is set (from another library's static initialiser) it is false: the
// baseline build, which gives the same results.
const bool wideScan = chooseWideScan();

}  // namespace

const char* jsonScanKind() { return wideScan ? "avx512" : "baseline"; }

uint64_t jsonClassifyOnly(const char* text, uint64_t len, uint64_t blocks, bool space) {
    const auto* const p = reinterpret_cast<const unsigned char*>(text);
#if defined(SQLBRIDGE_WIDE_SCAN)
    if (wideScan) return classifyBlocksWide(p, len, blocks, space);
#endif
    return classifyBlocksBaseline(p, len, blocks, space);
}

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
#if defined(SQLBRIDGE_WIDE_SCAN)
    if (wideScan) {
        if (klen != 0) scanWide<true>(*this, p, n, key, klen, countdown);
        else scanWide<false>(*this, p, n, key, klen, countdown);
        return;
    }
#endif
    if (klen != 0) scanBaseline<true>(*this, p, n, key, klen, countdown);
    else scanBaseline<false>(*this, p, n, key, klen, countdown);
}

double JsonParser::getNumber() const {
    if (length == 0 || length > 255) return 0.0;
    if (const std::optional<double> exact = plainDecimal(value, length)) return *exact;
    char buf[256];
    std::memcpy(buf, value, length);
    buf[length] = '\0';
    return std::atof(buf);
}

}  // namespace sqlbridge
