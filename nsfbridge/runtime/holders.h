// Per-call argument holders. Each lives on a wrapper's stack for one Domino call and
// cleans up in its destructor, so every exit of the wrapper, success or failure, ends
// the same way (holders end in reverse order of construction). LmbcsArg is in lmbcs.h.
#pragma once

#include <jni.h>

#include <cstring>

#include <notesapi/types.h>

#include "memory/class_ids.h"
#include "runtime/lmbcs.h"

namespace nsfbridge {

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
  const jobject ref_;
  Slot slot_ = 0;
};

// A slot that Domino reads as well as writes: it starts from the BaseIntRef's current
// value (cut to the slot's width), 0 for a null object, which is neither read nor written.
template <typename Kind>
class InOutRefArg : public RefArg<Kind> {
 public:
  InOutRefArg(JNIEnv* env, jobject ref) : RefArg<Kind>(env, ref) {
    if (ref == nullptr) return;
    const jint initial = env->CallIntMethod(ref, intRefIds.get);
    ok_ = !env->ExceptionCheck();
    if (ok_) this->slot_ = static_cast<typename Kind::Slot>(initial);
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

}  // namespace nsfbridge
