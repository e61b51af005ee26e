// Java arrays that Domino takes as C arrays: built on the runtime heap, element by
// element, with every partial copy freed on every path.
#pragma once

#include <jni.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "memory/class_ids.h"
#include "runtime/status.h"
#include "runtime/values.h"

namespace nsfbridge {

// A String[] as a null-terminated array of modified-UTF-8 copies on the runtime heap
// (HTMLSetHTMLOptions). A null array counts as empty; a null element raises
// NullPointerException naming `parameter[i]`; a copy the heap refuses raises
// OutOfMemoryError naming `parameter`. ok() is false with the exception pending.
//
//   StringListArg list(env, options, "options");
//   if (!list.ok()) return;
class StringListArg {
 public:
  StringListArg(JNIEnv* env, jobjectArray strings, const char* parameter) : parameter_(parameter) {
    const jsize n = strings != nullptr ? env->GetArrayLength(strings) : 0;
    list_ = static_cast<char**>(std::calloc(static_cast<size_t>(n) + 1, sizeof(char*)));
    if (list_ == nullptr) {
      throwJavaException(env, "java/lang/OutOfMemoryError", parameter_);
      return;
    }
    for (jsize i = 0; i < n; ++i) {
      jstring string = static_cast<jstring>(env->GetObjectArrayElement(strings, i));
      if (string == nullptr) {
        if (!env->ExceptionCheck()) {
          const std::string what = std::string(parameter_) + "[" + std::to_string(i) + "]";
          throwJavaException(env, "java/lang/NullPointerException", what.c_str());
        }
        return;
      }
      const bool copied = copy(env, string, i);
      env->DeleteLocalRef(string);  // a long array must not fill the local frame
      if (!copied) return;
    }
    ok_ = true;
  }
  ~StringListArg() {
    if (list_ == nullptr) return;
    for (char** p = list_; *p != nullptr; ++p) std::free(*p);
    std::free(list_);
  }
  StringListArg(const StringListArg&) = delete;
  StringListArg& operator=(const StringListArg&) = delete;

  bool ok() const { return ok_; }
  const char* const* get() const { return list_; }

 private:
  bool copy(JNIEnv* env, jstring string, jsize i) {
    const char* chars = env->GetStringUTFChars(string, nullptr);
    if (chars == nullptr) return false;  // OutOfMemoryError pending
    const size_t length = std::strlen(chars);
    char* text = static_cast<char*>(std::malloc(length + 1));
    if (text != nullptr) std::memcpy(text, chars, length + 1);
    env->ReleaseStringUTFChars(string, chars);
    if (text == nullptr) {
      throwJavaException(env, "java/lang/OutOfMemoryError", parameter_);
      return false;
    }
    list_[i] = text;
    return true;
  }

  const char* const parameter_;
  char** list_ = nullptr;
  bool ok_ = false;
};

// The records of a structure-object array (each a BaseStruct over a T) copied into one
// array on the runtime heap, in order (HTMLConvertNote's URL arguments). A null array is
// none (count 0, null pointer). A null element, or one whose memory is gone, raises
// NullPointerException naming `parameter[i]`; an array the heap refuses raises
// OutOfMemoryError naming `parameter`. The size is computed in size_t.
template <typename T>
class StructArrayArg {
 public:
  StructArrayArg(JNIEnv* env, jobjectArray structs, const char* parameter) {
    if (structs == nullptr) {
      ok_ = true;
      return;
    }
    const jsize n = env->GetArrayLength(structs);
    const size_t bytes = static_cast<size_t>(n) * sizeof(T);
    records_.reset(static_cast<T*>(std::malloc(bytes > 0 ? bytes : 1)));
    if (!records_) {
      throwJavaException(env, "java/lang/OutOfMemoryError", parameter);
      return;
    }
    for (jsize i = 0; i < n; ++i) {
      jobject element = env->GetObjectArrayElement(structs, i);
      if (element == nullptr && env->ExceptionCheck()) return;
      const T* source = element != nullptr ? at<T>(env->GetLongField(element, baseStructData)) : nullptr;
      if (element != nullptr) env->DeleteLocalRef(element);
      if (source == nullptr) {
        const std::string what = std::string(parameter) + "[" + std::to_string(i) + "]";
        throwJavaException(env, "java/lang/NullPointerException", what.c_str());
        return;
      }
      std::memcpy(records_.get() + i, source, sizeof(T));
    }
    count_ = static_cast<DWORD>(n);
    ok_ = true;
  }

  bool ok() const { return ok_; }
  DWORD count() const { return count_; }
  T* get() const { return records_.get(); }

 private:
  HeapPtr<T> records_;
  DWORD count_ = 0;
  bool ok_ = false;
};

}  // namespace nsfbridge
