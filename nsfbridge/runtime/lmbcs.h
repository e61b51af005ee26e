// Java strings to LMBCS and back, always through Domino's own OSTranslate.
#pragma once

#include <jni.h>

#include <cstddef>

namespace nsfbridge {

// A Java string as a zero-terminated LMBCS text for one Domino call. A null or empty
// string gives a null pointer: Domino never sees an empty LMBCS string from us. Up to 127
// UTF-16 units live inside the holder; longer strings (of any length) go to the heap.
//
//   LmbcsArg path(env, javaPath);
//   if (!path.ok()) return 0;  // exception pending
class LmbcsArg {
 public:
  LmbcsArg(JNIEnv* env, jstring string);
  ~LmbcsArg();
  LmbcsArg(const LmbcsArg&) = delete;
  LmbcsArg& operator=(const LmbcsArg&) = delete;

  // False only when the conversion failed with a Java exception pending (out of memory).
  bool ok() const { return ok_; }
  // The text, or null for a null or empty string.
  char* get() const { return text_; }
  // strlen of the text; 0 for null.
  size_t length() const { return length_; }

 private:
  static constexpr size_t kInlineSize = 384;
  char inline_[kInlineSize];
  char* text_ = nullptr;
  size_t length_ = 0;
  bool ok_ = true;
};

// A new local reference to the Java string for `length` LMBCS bytes at `text` (a
// negative length: up to the terminator; the bytes need not be terminated otherwise).
// Null for a null `text`; an empty text gives "". Texts too long for one OSTranslate
// call are converted piece by piece. Null with an exception pending when the string
// cannot be made.
jstring lmbcsToString(JNIEnv* env, const char* text, long length);

}  // namespace nsfbridge
