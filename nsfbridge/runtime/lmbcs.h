// Java strings to LMBCS and back, always through Domino's own OSTranslate.
#pragma once

#include <jni.h>

#include <notesapi/types.h>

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

  // False when the text cannot be used, with a Java exception pending: out of memory,
  // or refused by a holder built on this one.
  bool ok() const { return ok_; }
  // The text, or null for a null or empty string.
  char* get() const { return text_; }
  // strlen of the text; 0 for null.
  size_t length() const { return length_; }
  // Every byte of the converted text, an embedded U+0000 (a zero byte) included; 0 for
  // null. What a counted text hands Domino.
  size_t convertedLength() const { return converted_; }

 protected:
  // For a holder that finds the converted text unusable; its exception is then pending.
  void refuse() { ok_ = false; }
  // The bytes of the block behind get() (the inline array, or the heap block), which may
  // hold more than the text when the string has a U+0000 in it; 0 when get() is null.
  size_t capacity() const { return capacity_; }

 private:
  static constexpr size_t kInlineSize = 384;
  char inline_[kInlineSize];
  char* text_ = nullptr;
  size_t length_ = 0;
  size_t converted_ = 0;
  size_t capacity_ = 0;
  bool ok_ = true;
};

// A new local reference to the Java string for `length` LMBCS bytes at `text` (a
// negative length: up to the terminator; the bytes need not be terminated otherwise).
// Null for a null `text`; an empty text gives "". Texts too long for one OSTranslate
// call are converted piece by piece. Null with an exception pending when the string
// cannot be made.
jstring lmbcsToString(JNIEnv* env, const char* text, long length);

// A Java string that Domino takes with its LMBCS length as a WORD (item names, message
// texts, list entries). The length counts every converted byte, so an embedded U+0000
// does not cut the text. A text of more than 65535 bytes is refused before Domino is
// called: ok() is false with IllegalArgumentException pending, since a cut name names
// another item and a cut message loses data.
//
//   CountedLmbcsArg name(env, itemName);
//   if (!name.ok()) return;  // exception pending
//   NSFItemDelete(hNote, name.get(), name.wordLength());
class CountedLmbcsArg : public LmbcsArg {
 public:
  CountedLmbcsArg(JNIEnv* env, jstring string);

  // The length for Domino; 0 for a null or empty string.
  WORD wordLength() const { return static_cast<WORD>(convertedLength()); }
};

// A Java string made from an LMBCS text for the length of one callback call: a local
// reference deleted when the holder ends (a routine may run thousands of times within
// one native call, and the VM's local frame is small).
class LocalString {
 public:
  LocalString(JNIEnv* env, const char* text, long length)
      : env_(env), string_(lmbcsToString(env, text, length)) {}
  ~LocalString() {
    if (string_ != nullptr) env_->DeleteLocalRef(string_);
  }
  LocalString(const LocalString&) = delete;
  LocalString& operator=(const LocalString&) = delete;

  jstring get() const { return string_; }
  // False when a non-null text could not be converted (an exception is pending).
  bool ok(const char* text) const { return text == nullptr || string_ != nullptr; }

 private:
  JNIEnv* const env_;
  const jstring string_;
};

}  // namespace nsfbridge
