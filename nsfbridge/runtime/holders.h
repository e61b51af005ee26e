// Per-call argument holders. Each lives on a wrapper's stack for one Domino call and
// cleans up in its destructor, so every exit of the wrapper, success or failure, ends
// the same way (holders end in reverse order of construction). LmbcsArg is in lmbcs.h.
#pragma once

#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include <notesapi/os.h>
#include <notesapi/types.h>

#include "memory/class_ids.h"
#include "runtime/lmbcs.h"
#include "runtime/status.h"
#include "runtime/values.h"

namespace nsfbridge {

// The out-slot of a value that Domino produces, and its way to Java after the status
// check. The slot starts at 0.
//
//   OutValue<WORD> retClass;
//   return retClass.take<jshort>(checkStatus(env, NSFDbClassGet(hDb, retClass.slot())));
template <typename T>
class OutValue {
 public:
  OutValue() = default;
  OutValue(const OutValue&) = delete;
  OutValue& operator=(const OutValue&) = delete;

  T* slot() { return &value_; }
  // After the check `ok`: the value as the Java type J (the same bits, zero-extended into
  // a wider J), which the slot no longer holds; 0 when the check failed (the value stays).
  template <typename J>
  J take(bool ok) {
    if (!ok) return J{};
    const T value = value_;
    value_ = T{};
    return static_cast<J>(value);
  }

 protected:
  T value_{};
};

// A 32-bit Domino handle, which Java receives zero-extended and then owns:
//
//   OutHandle hDb;
//   return hDb.take(checkStatus(env, NSFDbOpen(path.get(), hDb.slot())));
class OutHandle : public OutValue<DHANDLE> {
 public:
  jlong take(bool ok) { return OutValue::take<jlong>(ok); }
};

// An OutHandle for a handle that Domino may produce even when it fails, or that the
// wrapper may decline to hand on: whatever does not go to Java through take() is given
// back with Release when the holder ends, so nothing leaks.
template <STATUS (*Release)(DHANDLE)>
class ProducedHandle : public OutHandle {
 public:
  ProducedHandle() = default;
  ~ProducedHandle() {
    if (value_ != NULLHANDLE) Release(value_);
  }
};

// A pointer-sized handle that Domino produces (an agent, a run context, a key-file
// context), for Java through take() after the status check. One that does not go to
// Java, because Domino answered an error together with it, is given back with Release
// when the holder ends, so nothing leaks.
//
//   ProducedPointer<HAGENT, AgentClose> hAgent;
//   return hAgent.take(checkStatus(env, AgentOpen(hDB, id, hAgent.slot())));
template <typename H, auto Release>
class ProducedPointer {
 public:
  ProducedPointer() = default;
  ~ProducedPointer() {
    if (value_ != nullptr) Release(value_);
  }
  ProducedPointer(const ProducedPointer&) = delete;
  ProducedPointer& operator=(const ProducedPointer&) = delete;

  H* slot() { return &value_; }
  // The handle for Java when `ok`, else 0 (the handle stays to be given back).
  jlong take(bool ok) {
    if (!ok) return 0;
    const jlong handle = toJava(value_);
    value_ = nullptr;
    return handle;
  }

 private:
  H value_ = nullptr;
};

// A buffer of `length` bytes from the heap for Domino to fill, freed on every exit. Null
// with OutOfMemoryError pending (naming `what`) when the heap has no room.
class TextBuffer {
 public:
  TextBuffer(JNIEnv* env, size_t length, const char* what)
      : data_(static_cast<char*>(std::malloc(length > 0 ? length : 1))) {
    if (data_ == nullptr) throwJavaException(env, "java/lang/OutOfMemoryError", what);
  }
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  char* get() const { return data_.get(); }

 private:
  const HeapPtr<char> data_;
};

// A length that Domino answered for a buffer of `bufferLength` bytes, bounded by it: a
// misbehaving answer must not take a read past the buffer.
template <typename N>
constexpr N within(N answered, N bufferLength) {
  return answered < bufferLength ? answered : bufferLength;
}

// The native memory of a Java structure object (its `data` field), handed to Domino in
// place: whatever Domino writes there is visible to Java at once. Null for a null object.
template <typename T>
class StructArg {
 public:
  StructArg(JNIEnv* env, jobject structure)
      : data_(structure != nullptr
                  ? reinterpret_cast<T*>(env->GetLongField(structure, baseStructData))
                  : nullptr) {}
  StructArg(const StructArg&) = delete;
  StructArg& operator=(const StructArg&) = delete;

  T* get() const { return data_; }

 private:
  T* const data_;
};

// A structure that Domino takes by value (a TIMEDATE, a BLOCKID): a copy of the bytes at
// the object's native address, read once when the holder is built. A null object, or one
// whose memory is gone, is absent; the wrappers that take such values decide what absent
// means (most return at once without calling Domino).
template <typename T>
class ByValue {
 public:
  ByValue(JNIEnv* env, jobject structure) {
    const StructArg<T> address(env, structure);
    if (address.get() == nullptr) return;
    std::memcpy(&value_, address.get(), sizeof(T));
    present_ = true;
  }
  ByValue(const ByValue&) = delete;
  ByValue& operator=(const ByValue&) = delete;

  bool present() const { return present_; }
  // The copy; all zero bytes when absent.
  const T& get() const { return value_; }

 private:
  T value_{};
  bool present_ = false;
};

// Calls `setter` on `ref` with `value`. An exception already pending (the wrapper's
// Domino error) stays the one pending: it is taken, cleared, the value written, and
// thrown again; an exception of the setter itself then gives way to it.
void writeBack(JNIEnv* env, jobject ref, jmethodID setter, jvalue value);

// One kind per way an out-value crosses: the Domino slot's width, the Java class's
// setter and how the slot's bits become the Java value.
struct DwordToLong {  // DWORD or 32-bit handle into BaseLongRef, zero-extended
  using Slot = DWORD;
  static jmethodID setter() { return longRefIds.set; }
  static jvalue toJava(Slot s) { jvalue v; v.j = static_cast<jlong>(s); return v; }
};
struct WordToShort {  // WORD into BaseShortRef, the same 16 bits
  using Slot = WORD;
  static jmethodID setter() { return shortRefIds.set; }
  static jvalue toJava(Slot s) { jvalue v; v.s = static_cast<jshort>(s); return v; }
};
struct DwordToInt {  // DWORD or NOTEID into BaseIntRef, the same 32 bits
  using Slot = DWORD;
  static jmethodID setter() { return intRefIds.set; }
  static jvalue toJava(Slot s) { jvalue v; v.i = static_cast<jint>(s); return v; }
};
struct WordToInt {  // WORD into BaseIntRef, zero-extended
  using Slot = WORD;
  static jmethodID setter() { return intRefIds.set; }
  static jvalue toJava(Slot s) { jvalue v; v.i = static_cast<jint>(s); return v; }
};
struct ByteToByte {  // BYTE into BaseByteRef, the same 8 bits
  using Slot = BYTE;
  static jmethodID setter() { return byteRefIds.set; }
  static jvalue toJava(Slot s) { jvalue v; v.b = static_cast<jbyte>(s); return v; }
};

// An out-parameter slot bound to a Java reference object (or null, which gives Domino a
// valid slot whose value is dropped). The slot starts at 0; when the holder ends the
// object receives the slot's value through its `set`, on the failure path as well.
template <typename Kind>
class RefArg {
 public:
  using Slot = typename Kind::Slot;

  RefArg(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
  ~RefArg() {
    if (ref_ != nullptr) writeBack(env_, ref_, Kind::setter(), Kind::toJava(slot_));
  }
  RefArg(const RefArg&) = delete;
  RefArg& operator=(const RefArg&) = delete;

  Slot* get() { return &slot_; }
  Slot value() const { return slot_; }

 protected:
  JNIEnv* const env_;
  jobject ref_;  // null: nothing to write back
  Slot slot_ = 0;
};

// A slot that Domino reads as well as writes: it starts from the BaseIntRef's current
// value (cut to the slot's width), 0 for a null object, which is neither read nor written.
// When reading the value raised, nothing is written back: the object keeps its value.
template <typename Kind>
class InOutRefArg : public RefArg<Kind> {
  // The initial value comes from BaseIntRef.get: only the kinds that write a BaseIntRef.
  static_assert(std::is_same_v<Kind, DwordToInt> || std::is_same_v<Kind, WordToInt>,
                "in-out slots are read from a BaseIntRef");

 public:
  InOutRefArg(JNIEnv* env, jobject ref) : RefArg<Kind>(env, ref) {
    if (ref == nullptr) return;
    const jint initial = env->CallIntMethod(ref, intRefIds.get);
    ok_ = !env->ExceptionCheck();
    if (ok_) {
      this->slot_ = static_cast<typename Kind::Slot>(initial);
    } else {
      this->ref_ = nullptr;
    }
  }

  // False when reading the initial value raised (the exception is pending).
  bool ok() const { return ok_; }

 private:
  bool ok_ = true;
};

using LongRefArg = RefArg<DwordToLong>;
using ShortRefArg = RefArg<WordToShort>;
using IntRefArg = RefArg<DwordToInt>;
using WordIntRefArg = RefArg<WordToInt>;
using ByteRefArg = RefArg<ByteToByte>;
using InOutIntRefArg = InOutRefArg<DwordToInt>;
using InOutWordIntRefArg = InOutRefArg<WordToInt>;

// ---- Handles produced into reference objects (ACLs, collections) ----

// A handle slot bound to a reference object for a handle that Domino produces and Java
// then owns (a BaseLongRef, zero-extended, by default; written back on every path like
// any RefArg of its kind). Given a null object, nobody would own the handle, so it is
// given back with Release when the holder ends.
template <STATUS (*Release)(DHANDLE), typename Kind = DwordToLong>
class ProducedHandleRef : public RefArg<Kind> {
 public:
  ProducedHandleRef(JNIEnv* env, jobject ref) : RefArg<Kind>(env, ref) {}
  ~ProducedHandleRef() {
    if (this->ref_ == nullptr && this->slot_ != NULLHANDLE) Release(this->slot_);
  }
};

// ---- Heap copies, locked blocks, BOOL slots (search, formulas, compute) ----

// A counted text's LMBCS bytes in a heap copy of their own, without a terminator, for a
// function that keeps the pointer beyond the call (NSFFormulaCompile's name). A null
// string is no text (null, 0); every other string, the empty one included, gets a valid
// pointer. ok() is false with an exception pending when the text is over 65535 bytes
// (IllegalArgumentException, before anything is copied) or the heap has no room
// (OutOfMemoryError with the message `what`).
class CountedLmbcsCopy {
 public:
  CountedLmbcsCopy(JNIEnv* env, jstring string, const char* what) {
    if (string == nullptr) return;
    const CountedLmbcsArg lmbcs(env, string);
    if (!lmbcs.ok()) {
      ok_ = false;
      return;
    }
    // Every converted byte: an embedded U+0000 neither cuts the text nor lets Domino read
    // past the copy.
    const size_t size = lmbcs.convertedLength();
    copy_.reset(static_cast<char*>(std::malloc(size > 0 ? size : 1)));
    if (!copy_) {
      throwJavaException(env, "java/lang/OutOfMemoryError", what);
      ok_ = false;
      return;
    }
    if (size > 0) std::memcpy(copy_.get(), lmbcs.get(), size);
    length_ = lmbcs.wordLength();
  }
  CountedLmbcsCopy(const CountedLmbcsCopy&) = delete;
  CountedLmbcsCopy& operator=(const CountedLmbcsCopy&) = delete;

  bool ok() const { return ok_; }
  const char* get() const { return copy_.get(); }
  WORD length() const { return length_; }

 private:
  HeapPtr<char> copy_;
  WORD length_ = 0;
  bool ok_ = true;
};

// The memory behind a handle while the holder lives; null when Domino would not lock it.
class LockedBlock {
 public:
  explicit LockedBlock(DHANDLE handle)
      : handle_(handle), address_(static_cast<const char*>(OSLockObject(handle))) {}
  ~LockedBlock() {
    if (address_ != nullptr) OSUnlockObject(handle_);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;

  const char* get() const { return address_; }

 private:
  const DHANDLE handle_;
  const char* const address_;
};

// BOOL into BaseIntRef, the same 32 bits.
struct BoolToInt {
  using Slot = BOOL;
  static jmethodID setter() { return intRefIds.set; }
  static jvalue toJava(Slot s) {
    jvalue v;
    v.i = static_cast<jint>(s);
    return v;
  }
};
using BoolRefArg = RefArg<BoolToInt>;

// ---- Character sets ----

// NLS_translate's size: a BaseIntRef read once into the WORD Domino reads and writes, and
// written back (zero-extended) when the wrapper returns, on the failure path too. A
// negative size names no buffer and is refused with IllegalArgumentException: ok() is
// false and the object keeps its value. Above 65535 the low 16 bits are Domino's size.
class NlsSizeArg {
 public:
  NlsSizeArg(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {
    if (ref == nullptr) return;
    const jint requested = env->CallIntMethod(ref, intRefIds.get);
    if (env->ExceptionCheck()) {
      ref_ = nullptr;
      return;
    }
    if (requested < 0) {
      ref_ = nullptr;
      char message[64];
      std::snprintf(message, sizeof message, "negative translation buffer size %d", requested);
      throwJavaException(env, "java/lang/IllegalArgumentException", message);
      return;
    }
    slot_ = static_cast<WORD>(requested);
  }
  ~NlsSizeArg() {
    if (ref_ != nullptr) writeBack(env_, ref_, intRefIds.set, WordToInt::toJava(slot_));
  }
  NlsSizeArg(const NlsSizeArg&) = delete;
  NlsSizeArg& operator=(const NlsSizeArg&) = delete;

  // False with an exception pending: the size could not be read or was negative.
  bool ok() const { return !env_->ExceptionCheck(); }
  WORD* get() { return &slot_; }

 private:
  JNIEnv* const env_;
  jobject ref_;
  WORD slot_ = 0;
};

// ---- Arguments Domino dereferences (time and date, text lists, character sets) ----

// A structure object whose memory Domino reads or writes without checking for null: a
// null object, or one already closed, raises NullPointerException naming the parameter
// before Domino is called.
//
//   RequiredStruct<TIMEDATE> time(env, td, "td");
//   if (!time.ok()) return;  // NullPointerException pending
template <typename T>
class RequiredStruct : public StructArg<T> {
 public:
  RequiredStruct(JNIEnv* env, jobject structure, const char* parameter)
      : StructArg<T>(env, structure) {
    if (this->get() == nullptr) throwJavaException(env, "java/lang/NullPointerException", parameter);
  }
  bool ok() const { return this->get() != nullptr; }
};

// A native address from Java that Domino dereferences: 0 raises NullPointerException
// naming the parameter, and the answer is false.
inline bool requireAddress(JNIEnv* env, jlong address, const char* parameter) {
  if (address != 0) return true;
  throwJavaException(env, "java/lang/NullPointerException", parameter);
  return false;
}

}  // namespace nsfbridge
