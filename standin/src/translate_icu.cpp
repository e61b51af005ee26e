// LMBCS translation through ICU's converter: the whole character set. Builds without
// ICU (Windows) translate the ASCII range only, in translate_ascii.cpp.
#include <notesapi/os.h>

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "translate.h"

namespace standin {
namespace {

// One converter per thread: ICU converters are not thread-safe, and opening one per call
// would dominate the cost of short strings.
struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

UConverter* lmbcs() {
  thread_local std::unique_ptr<UConverter, ConverterCloser> converter;
  if (!converter) {
    UErrorCode err = U_ZERO_ERROR;
    converter.reset(ucnv_open("LMBCS-1", &err));
    if (U_FAILURE(err)) converter.reset();
  }
  return converter.get();
}

// UTF-16 units to LMBCS, at most `room` bytes, whole characters only. Answers the bytes
// written.
size_t toLmbcs(UConverter* cnv, const UChar* src, size_t units, char* out, size_t room) {
  ucnv_resetFromUnicode(cnv);
  UErrorCode err = U_ZERO_ERROR;
  // Fast path: the worst case fits, so ICU can neither overflow nor split anything.
  if (units * static_cast<size_t>(ucnv_getMaxCharSize(cnv)) <= room) {
    char* target = out;
    const UChar* source = src;
    ucnv_fromUnicode(cnv, &target, out + room, &source, src + units, nullptr, true, &err);
    return U_FAILURE(err) ? 0 : static_cast<size_t>(target - out);
  }
  // Near the limit ICU would hand out the first bytes of a character that does not fit
  // and keep the rest. Translate everything aside instead (the encoding of one character
  // depends on the ones before it, so piecewise translation would differ) and keep the
  // longest prefix that ends between two characters, a surrogate pair counting as one.
  size_t maxBytes = units * static_cast<size_t>(ucnv_getMaxCharSize(cnv));
  std::vector<char> all(maxBytes);
  std::vector<int32_t> offsets(maxBytes);  // source unit of each byte
  char* target = all.data();
  const UChar* source = src;
  ucnv_fromUnicode(cnv, &target, all.data() + maxBytes, &source, src + units, offsets.data(), true,
                   &err);
  if (U_FAILURE(err)) return 0;
  size_t total = static_cast<size_t>(target - all.data());
  size_t n = std::min(total, room);
  while (n > 0 && n < total) {
    if (offsets[n] >= 0 && offsets[n] != offsets[n - 1]) {
      size_t unit = static_cast<size_t>(offsets[n]);
      bool insidePair = unit > 0 && U16_IS_TRAIL(src[unit]) && U16_IS_LEAD(src[unit - 1]);
      if (!insidePair) break;
    }
    --n;
  }
  std::memcpy(out, all.data(), n);
  return n;
}

// LMBCS bytes to UTF-16, at most `roomUnits` units, never ending on half a surrogate
// pair. Answers the units written.
size_t fromLmbcs(UConverter* cnv, const char* src, size_t bytes, UChar* out, size_t roomUnits) {
  ucnv_resetToUnicode(cnv);
  UErrorCode err = U_ZERO_ERROR;
  // One LMBCS byte never yields more than one UTF-16 unit.
  if (bytes <= roomUnits) {
    UChar* target = out;
    const char* source = src;
    ucnv_toUnicode(cnv, &target, out + roomUnits, &source, src + bytes, nullptr, true, &err);
    return U_FAILURE(err) ? 0 : static_cast<size_t>(target - out);
  }
  std::vector<UChar> all(bytes);
  UChar* target = all.data();
  const char* source = src;
  ucnv_toUnicode(cnv, &target, all.data() + all.size(), &source, src + bytes, nullptr, true, &err);
  if (U_FAILURE(err)) return 0;
  size_t n = std::min(static_cast<size_t>(target - all.data()), roomUnits);
  if (n > 0 && n < static_cast<size_t>(target - all.data()) && U16_IS_LEAD(all[n - 1]) &&
      U16_IS_TRAIL(all[n]))
    --n;
  std::memcpy(out, all.data(), n * sizeof(UChar));
  return n;
}

// Room for `n` elements: on the stack for the short strings that are nearly all the
// traffic, on the heap beyond.
template <class T, size_t N>
class Scratch {
 public:
  explicit Scratch(size_t n) {
    if (n > N) heap_.resize(n);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  T* data() { return heap_.empty() ? local_ : heap_.data(); }

 private:
  T local_[N];
  std::vector<T> heap_;
};

}  // namespace

WORD translateLmbcs(WORD mode, const char* in, WORD inLength, char* out, WORD outLength) {
  UConverter* cnv = lmbcs();
  if (cnv == nullptr) return 0;

  if (mode == OS_TRANSLATE_UNICODE_TO_LMBCS) {
    // The input may sit at any address Java passes: copy it into UChars.
    size_t units = inLength / sizeof(UChar);
    Scratch<UChar, 512> source(units);
    std::memcpy(source.data(), in, units * sizeof(UChar));
    return static_cast<WORD>(toLmbcs(cnv, source.data(), units, out, outLength));
  }
  if (mode == OS_TRANSLATE_LMBCS_TO_UNICODE) {
    size_t roomUnits = outLength / sizeof(UChar);
    Scratch<UChar, 1024> target(roomUnits);
    size_t n = fromLmbcs(cnv, in, inLength, target.data(), roomUnits);
    std::memcpy(out, target.data(), n * sizeof(UChar));
    return static_cast<WORD>(n * sizeof(UChar));
  }
  return 0;
}

}  // namespace standin
