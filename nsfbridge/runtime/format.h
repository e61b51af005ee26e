// Pure text helpers of the runtime: the message formatter, NLS status names and the
// piece boundaries used when a text is too long for one OSTranslate call. No JNI here,
// so they are unit-tested without a JVM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace nsfbridge {

// Fills "{0}" to "{9}" in `pattern` with `args` (a missing or null argument leaves the
// placeholder as written). Writes at most size - 1 bytes plus a terminator and answers
// `output`; text that does not fit is cut without a marker. `size` must be at least 1.
char* formatMessage(char* output, size_t size, const char* pattern,
                    std::initializer_list<const char*> args = {});

// The name of a national-language status, or "Unknown".
const char* nlsStatusName(uint16_t status);

// OSTranslate takes 16-bit byte counts, so long texts are converted in pieces.
constexpr size_t kMaxUtf16UnitsPerTranslate = 21844;  // 21844 * 3 + 1 output bytes still fit
constexpr size_t kMaxLmbcsBytesPerTranslate = 32766;  // (32766 + 1) * 2 output bytes still fit

// The number of UTF-16 units of the next piece: at most `max`, never ending between the
// two halves of a surrogate pair.
size_t utf16PieceLength(const uint16_t* units, size_t remaining, size_t max);

// The end of the next LMBCS piece starting at `start` (a character boundary): `length`
// when the rest fits in `max` bytes, else the last offset up to start + max that is
// surely a character boundary, or `start` when there is none.
size_t lmbcsPieceEnd(const char* text, size_t start, size_t length, size_t max);

}  // namespace nsfbridge
