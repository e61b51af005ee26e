// JsonParser: finds one value inside a JSON text in a single pass, without building a
// tree, allocating or copying. The window (value, length) starts as the whole text; each
// _extract call is one path step that narrows it to the value found.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sqlbridge {

// What the scanner does with a byte, by table. Values are fixed: stored tables and the
// tests name them.
enum class Action : int32_t {
    Reject = 0,        // the step fails at this byte
    Skip = 1,          // nothing; next byte
    Open = 2,          // "[" or "{": candidate start at this depth, then one level deeper
    Close = 3,         // "]" or "}": one level up, then candidate end
    StringOpen = 4,    // candidate start, then inside a string
    StringClose = 5,   // candidate end, then between values
    Escape = 6,        // backslash inside a string
    EscapedChar = 7,   // the byte after a backslash, taken
    WordStart = 8,     // first byte of a bare word: candidate start, then inside the word
    WordEnd = 9,       // byte after a bare word: candidate end, then the same byte between values
    Utf8Lead1 = 10,    // lead byte with 1 continuation byte
    Utf8Lead2 = 11,    // ... with 2
    Utf8Lead3 = 12,    // ... with 3
    Utf8Continue = 13, // continuation byte
};

struct ActionTable {
    Action at[256];
    constexpr Action operator[](unsigned char c) const { return at[c]; }
};

// The five tables, each indexed by the unsigned byte; unlisted bytes reject.
// Between values (the start state, and after a value, "," or ":").
struct GoStruct : ActionTable { constexpr GoStruct(); };
// Inside a quoted string (after its opening quote, an escape, or a whole UTF-8 sequence).
struct GoString : ActionTable { constexpr GoString(); };
extern const GoStruct gostruct;
extern const GoString gostring;
// Inside a bare word (after its first byte).
extern const ActionTable gobare;
// Inside a UTF-8 sequence in a string (after its lead byte).
extern const ActionTable goutf8_continue;
// After a backslash inside a string.
extern const ActionTable goesc;

// Which build of the path step this process runs: "avx512" on CPUs with AVX-512 VBMI2 and
// BMI2, else "baseline" (also when SQLBRIDGE_JSON_SCAN=baseline). Both give the same results.
const char* jsonScanKind();

// For benchmarks: classifies the first `blocks` 64-byte blocks of text[0..len) exactly as
// the path step does (its stop masks, and with `space` its white-space masks too), through
// the build this process runs, and walks nothing. Answers the masks folded together, so
// that no classification can be dropped. What a step that must reach every block costs at
// the least.
uint64_t jsonClassifyOnly(const char* text, uint64_t len, uint64_t blocks, bool space);

class JsonParser {
public:
    // The window: the whole text before the first step, the value found after each.
    // Length 0 means nothing was found.
    const char* value = nullptr;
    uint64_t length = 0;
    // Null after a step that did not fail; after a failed one, the start of the window
    // that was scanned. Callers test this field alone.
    const char* error = nullptr;
    // After a failed step: offset of the rejected byte, or the window's length when the
    // text ended inside an open container.
    uint64_t errorpos = 0;

    JsonParser() = default;
    JsonParser(const char* text, uint64_t len) : value(text), length(len) {}

    // One path step. With a key, selects the token after the direct member that equals
    // the key (a key of length 1 that is "." trims surrounding white space instead).
    // With a null key, keylen is an element index (low 32 bits, signed): the token at
    // that position among the direct members.
    void _extract(const char* key, uint64_t keylen);

    // The window as a double (standard atof of its bytes); 0.0 unless 1 to 255 bytes long.
    double getNumber() const;
    // True when the window is not empty and begins with "t".
    bool getBoolean() const { return length != 0 && value[0] == 't'; }
};

}  // namespace sqlbridge
