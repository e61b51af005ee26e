/*
 * Converts text between Java's UTF-16 and LMBCS, in pieces because OSTranslate counts bytes in 16
 * bits. Toward Domino, LmbcsArg picks the inline array or a heap block, translates inside a
 * critical region and terminates the result, whose size CountedLmbcsArg then checks. Toward Java,
 * lmbcsToString translates into a stack or heap buffer and builds the string from the bytes
 * written.
 */
#include "runtime/lmbcs.h"

#include <notesapi/os.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/format.h"
#include "runtime/status.h"
#include "runtime/values.h"

namespace nsfbridge {

namespace {

constexpr size_t kMaxWord = 0xFFFF;

// Converts `count` UTF-16 units into `out` (room for `outSize` bytes, at least
// count * 3 + 1) and answers the LMBCS bytes written. Runs inside a critical region:
// no JNI calls.
size_t utf16ToLmbcs(const jchar* units, size_t count, char* out, size_t outSize) {
  size_t written = 0;
  size_t done = 0;
  while (done < count) {
    const size_t piece = utf16PieceLength(units + done, count - done, kMaxUtf16UnitsPerTranslate);
    // Capped before the cast to WORD: 30000 units come with an outSize of 90001, which the cast
    // alone would turn into 24465. They go in two pieces, 21844 and 8156 units, unless the first
    // would split a surrogate pair.
    const size_t room = std::min(outSize - written, kMaxWord);
    written += OSTranslate(OS_TRANSLATE_UNICODE_TO_LMBCS,
                           reinterpret_cast<const char*>(units + done),
                           static_cast<WORD>(piece * sizeof(jchar)), out + written,
                           static_cast<WORD>(room));
    done += piece;
  }
  return written;
}

}  // namespace

LmbcsArg::LmbcsArg(JNIEnv* env, jstring string) {
  const jsize units = string != nullptr ? env->GetStringLength(string) : 0;
  if (units <= 0) return;
  const jchar* chars = env->GetStringCritical(string, nullptr);
  if (chars == nullptr) {
    ok_ = false;
    return;
  }
  // LMBCS needs at most three bytes per UTF-16 unit.
  const size_t capacity = static_cast<size_t>(units) * 3;
  // 127 units need 382 bytes and stay inline; 128 need 385 and go to the heap.
  char* out = capacity + 1 < kInlineSize ? inline_ : static_cast<char*>(std::malloc(capacity + 1));
  size_t written = 0;
  if (out != nullptr) written = utf16ToLmbcs(chars, static_cast<size_t>(units), out, capacity + 1);
  // Released before the error is thrown, since no other JNI call is allowed inside the critical
  // region.
  env->ReleaseStringCritical(string, chars);
  if (out == nullptr) {
    ok_ = false;
    throwJavaException(env, "java/lang/OutOfMemoryError", "no memory for the LMBCS form of a string");
    return;
  }
  out[written] = '\0';
  text_ = out;
  // Stops at the first zero byte: for "ab", U+0000, "c" this is 2, while converted_ is 4.
  length_ = std::strlen(out);
  converted_ = written;
  capacity_ = out == inline_ ? kInlineSize : capacity + 1;
}

LmbcsArg::~LmbcsArg() {
  // text_ is null after an empty string or a failed conversion, and free ignores null.
  if (text_ != inline_) std::free(text_);
}

CountedLmbcsArg::CountedLmbcsArg(JNIEnv* env, jstring string) : LmbcsArg(env, string) {
  // Checked before wordLength() narrows the count: 65536 bytes would become 0.
  if (!ok() || convertedLength() <= kMaxWord) return;
  refuse();
  char message[96];
  std::snprintf(message, sizeof message, "text of %zu LMBCS bytes, more than the 65535 Domino can take",
                convertedLength());
  throwJavaException(env, "java/lang/IllegalArgumentException", message);
}

jstring lmbcsToString(JNIEnv* env, const char* text, long length) {
  if (text == nullptr) return nullptr;
  const size_t n = length >= 0 ? static_cast<size_t>(length) : std::strlen(text);

  // One UTF-16 unit per LMBCS byte at most, plus one spare as Domino expects.
  const size_t outSize = (n + 1) * sizeof(jchar);
  jchar local[2048];
  HeapPtr<jchar> heap;
  jchar* out = local;
  // A text of 2046 bytes needs 4094 and uses the stack; 2047 bytes need 4096 and go to the heap.
  if (outSize >= sizeof local) {
    heap.reset(static_cast<jchar*>(std::malloc(outSize)));
    if (!heap) {
      throwJavaException(env, "java/lang/OutOfMemoryError", "no memory to convert an LMBCS text");
      return nullptr;
    }
    out = heap.get();
  }

  size_t written = 0;  // bytes
  for (size_t start = 0; start < n;) {
    const size_t end = lmbcsPieceEnd(text, start, n, kMaxLmbcsBytesPerTranslate);
    // An empty piece would leave start where it is and the loop would never end.
    if (end == start) {
      char message[160];
      std::snprintf(message, sizeof message,
                    "LMBCS text of %zu bytes has no character boundary after byte %zu", n, start);
      throwJavaException(env, "java/lang/IllegalArgumentException", message);
      return nullptr;
    }
    // The cap of 65534 is even, so it holds whole UTF-16 units, and equals (32766 + 1) * 2, enough
    // for the longest piece and its spare unit.
    const size_t room = std::min(outSize - written, kMaxWord - 1);
    written += OSTranslate(OS_TRANSLATE_LMBCS_TO_UNICODE, text + start,
                           static_cast<WORD>(end - start),
                           reinterpret_cast<char*>(out) + written, static_cast<WORD>(room));
    start = end;
  }
  return env->NewString(out, static_cast<jsize>(written / sizeof(jchar)));
}

}  // namespace nsfbridge
