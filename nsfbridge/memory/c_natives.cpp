// Raw native memory for Java. Deliberately unchecked on the native side (addresses,
// offsets and counts are the caller's duty) and as thin as a JNI call allows: this is
// how Java walks Domino buffers field by field. Java arrays are the VM's memory, so
// their bounds are checked before a copy touches them.
#include <com_velkora_domino_napi_c_C.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/lmbcs.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

namespace {

// Integer arithmetic: an offset from address 0 is the caller's business, not undefined behaviour.
inline char* at(jlong address, jint offset) {
  return reinterpret_cast<char*>(static_cast<uintptr_t>(address) +
                                 static_cast<uintptr_t>(static_cast<intptr_t>(offset)));
}

// Unaligned-safe loads and stores of T at the effective address.
template <typename T>
inline T load(jlong address, jint offset) {
  T value;
  std::memcpy(&value, at(address, offset), sizeof value);
  return value;
}

template <typename T>
inline void store(jlong address, jint offset, T value) {
  std::memcpy(at(address, offset), &value, sizeof value);
}

// True when [offset, offset + count) lies inside the Java array; else throws.
bool checkArrayRange(JNIEnv* env, jarray array, jint offset, jint count) {
  if (array == nullptr) {
    throwJavaException(env, "java/lang/NullPointerException", "array");
    return false;
  }
  const jsize length = env->GetArrayLength(array);
  if (offset < 0 || count < 0 || offset > length - count) {
    throwJavaException(env, "java/lang/ArrayIndexOutOfBoundsException",
                       "array offset and count outside the array");
    return false;
  }
  return true;
}

template <typename E>
void readArray(JNIEnv* env, jarray array, jint arrayOffset, jlong address, jint offset, jint count) {
  if (!checkArrayRange(env, array, arrayOffset, count)) return;
  auto* elements = static_cast<E*>(env->GetPrimitiveArrayCritical(array, nullptr));
  if (elements == nullptr) return;  // out of memory, pending
  std::memcpy(elements + arrayOffset, at(address, offset), static_cast<size_t>(count) * sizeof(E));
  env->ReleasePrimitiveArrayCritical(array, elements, 0);
}

template <typename E>
void writeArray(JNIEnv* env, jlong address, jint offset, jarray array, jint arrayOffset, jint count) {
  if (!checkArrayRange(env, array, arrayOffset, count)) return;
  auto* elements = static_cast<E*>(env->GetPrimitiveArrayCritical(array, nullptr));
  if (elements == nullptr) return;
  std::memcpy(at(address, offset), elements + arrayOffset, static_cast<size_t>(count) * sizeof(E));
  env->ReleasePrimitiveArrayCritical(array, elements, JNI_ABORT);
}

}  // namespace

#define C_NATIVE(type, name) JNIEXPORT type JNICALL Java_com_velkora_domino_napi_c_C_##name

extern "C" {

// Blocks and pointer arithmetic.

C_NATIVE(jlong, malloc)(JNIEnv*, jclass, jint size) {
  return toJava(std::malloc(static_cast<size_t>(static_cast<intptr_t>(size))));
}

C_NATIVE(jlong, calloc)(JNIEnv*, jclass, jint count, jint size) {
  return toJava(std::calloc(static_cast<size_t>(static_cast<intptr_t>(count)),
                            static_cast<size_t>(static_cast<intptr_t>(size))));
}

C_NATIVE(void, free)(JNIEnv*, jclass, jlong address) { std::free(at(address, 0)); }

C_NATIVE(jlong, ptrAdd)(JNIEnv*, jclass, jlong address, jint delta) { return address + delta; }

C_NATIVE(jlong, ptrSub)(JNIEnv*, jclass, jlong address, jint delta) { return address - delta; }

C_NATIVE(jlong, memset)(JNIEnv*, jclass, jlong address, jint offset, jbyte value, jint count) {
  return toJava(std::memset(at(address, offset), value, static_cast<size_t>(count)));
}

C_NATIVE(jlong, memcpy)(JNIEnv*, jclass, jlong destination, jint destinationOffset, jlong source,
                        jint sourceOffset, jint count) {
  return toJava(std::memcpy(at(destination, destinationOffset), at(source, sourceOffset),
                            static_cast<size_t>(count)));
}

C_NATIVE(jint, strlen)(JNIEnv*, jclass, jlong address, jint offset) {
  return static_cast<jint>(std::strlen(at(address, offset)));
}

C_NATIVE(jlong, strcpy)(JNIEnv*, jclass, jlong destination, jint destinationOffset, jlong source,
                        jint sourceOffset) {
  return toJava(std::strcpy(at(destination, destinationOffset), at(source, sourceOffset)));
}

// The byte sizes of the native types the Java structure code works with, entries 1 to 26.
C_NATIVE(void, initSizes)(JNIEnv* env, jclass, jintArray sizes) {
  static const jint kSizes[] = {1, 2, 2, 4, 4, 2, 4, 2, 4, 4, 4, 8, 8,
                                4, 1, 4, 2, 4, 8, 4, 8, 4, 4, 4, 4, 8};
  constexpr jint kCount = sizeof kSizes / sizeof kSizes[0];
  if (!checkArrayRange(env, sizes, 1, kCount)) return;
  env->SetIntArrayRegion(sizes, 1, kCount, kSizes);
}

// Scalars. Unsigned Domino types are returned in the Java type of the same width.

C_NATIVE(jbyte, getBYTE)(JNIEnv*, jclass, jlong a, jint o) { return static_cast<jbyte>(load<uint8_t>(a, o)); }
C_NATIVE(void, setBYTE)(JNIEnv*, jclass, jlong a, jint o, jbyte v) { store(a, o, static_cast<uint8_t>(v)); }
C_NATIVE(jshort, getWORD)(JNIEnv*, jclass, jlong a, jint o) { return static_cast<jshort>(load<uint16_t>(a, o)); }
C_NATIVE(void, setWORD)(JNIEnv*, jclass, jlong a, jint o, jshort v) { store(a, o, static_cast<uint16_t>(v)); }
C_NATIVE(jshort, getSWORD)(JNIEnv*, jclass, jlong a, jint o) { return load<int16_t>(a, o); }
C_NATIVE(void, setSWORD)(JNIEnv*, jclass, jlong a, jint o, jshort v) { store<int16_t>(a, o, v); }
C_NATIVE(jint, getDWORD)(JNIEnv*, jclass, jlong a, jint o) { return static_cast<jint>(load<uint32_t>(a, o)); }
C_NATIVE(void, setDWORD)(JNIEnv*, jclass, jlong a, jint o, jint v) { store(a, o, static_cast<uint32_t>(v)); }
C_NATIVE(jint, getLONG)(JNIEnv*, jclass, jlong a, jint o) { return load<int32_t>(a, o); }
C_NATIVE(void, setLONG)(JNIEnv*, jclass, jlong a, jint o, jint v) { store<int32_t>(a, o, v); }
C_NATIVE(jshort, getUSHORT)(JNIEnv*, jclass, jlong a, jint o) { return static_cast<jshort>(load<uint16_t>(a, o)); }
C_NATIVE(void, setUSHORT)(JNIEnv*, jclass, jlong a, jint o, jshort v) { store(a, o, static_cast<uint16_t>(v)); }
// Only the lowest byte of a 32-bit BOOL is meaningful.
C_NATIVE(jboolean, getBOOL)(JNIEnv*, jclass, jlong a, jint o) { return load<uint8_t>(a, o) != 0; }
C_NATIVE(void, setBOOL)(JNIEnv*, jclass, jlong a, jint o, jboolean v) { store<int32_t>(a, o, v ? 1 : 0); }
C_NATIVE(jdouble, getNUMBER)(JNIEnv*, jclass, jlong a, jint o) { return load<double>(a, o); }
C_NATIVE(void, setNUMBER)(JNIEnv*, jclass, jlong a, jint o, jdouble v) { store<double>(a, o, v); }
C_NATIVE(jint, getFONTID)(JNIEnv*, jclass, jlong a, jint o) { return static_cast<jint>(load<uint32_t>(a, o)); }
C_NATIVE(void, setFONTID)(JNIEnv*, jclass, jlong a, jint o, jint v) { store(a, o, static_cast<uint32_t>(v)); }
C_NATIVE(jint, getHTMLAPI_1REF_1TYPE)(JNIEnv*, jclass, jlong a, jint o) { return load<int32_t>(a, o); }
C_NATIVE(void, setHTMLAPI_1REF_1TYPE)(JNIEnv*, jclass, jlong a, jint o, jint v) { store<int32_t>(a, o, v); }
C_NATIVE(jint, getCmdArgValueType)(JNIEnv*, jclass, jlong a, jint o) { return load<int32_t>(a, o); }
C_NATIVE(void, setCmdArgValueType)(JNIEnv*, jclass, jlong a, jint o, jint v) { store<int32_t>(a, o, v); }
C_NATIVE(jint, getCmdArgID)(JNIEnv*, jclass, jlong a, jint o) { return load<int32_t>(a, o); }
C_NATIVE(void, setCmdArgID)(JNIEnv*, jclass, jlong a, jint o, jint v) { store<int32_t>(a, o, v); }
C_NATIVE(jbyte, getByte)(JNIEnv*, jclass, jlong a, jint o) { return load<int8_t>(a, o); }
C_NATIVE(void, setByte)(JNIEnv*, jclass, jlong a, jint o, jbyte v) { store<int8_t>(a, o, v); }
C_NATIVE(jshort, getShort)(JNIEnv*, jclass, jlong a, jint o) { return load<int16_t>(a, o); }
C_NATIVE(void, setShort)(JNIEnv*, jclass, jlong a, jint o, jshort v) { store<int16_t>(a, o, v); }
C_NATIVE(jint, getInt)(JNIEnv*, jclass, jlong a, jint o) { return load<int32_t>(a, o); }
C_NATIVE(void, setInt)(JNIEnv*, jclass, jlong a, jint o, jint v) { store<int32_t>(a, o, v); }
// The platform's C long: 8 bytes here, 4 on Windows x64 (sign-extended either way).
C_NATIVE(jlong, getLong)(JNIEnv*, jclass, jlong a, jint o) { return load<long>(a, o); }
C_NATIVE(void, setLong)(JNIEnv*, jclass, jlong a, jint o, jlong v) { store<long>(a, o, static_cast<long>(v)); }
C_NATIVE(jfloat, getFloat)(JNIEnv*, jclass, jlong a, jint o) { return load<float>(a, o); }
C_NATIVE(void, setFloat)(JNIEnv*, jclass, jlong a, jint o, jfloat v) { store<float>(a, o, v); }
C_NATIVE(jdouble, getDouble)(JNIEnv*, jclass, jlong a, jint o) { return load<double>(a, o); }
C_NATIVE(void, setDouble)(JNIEnv*, jclass, jlong a, jint o, jdouble v) { store<double>(a, o, v); }
// A pointer-sized handle: Java sees its low 32 bits and stores them sign-extended.
C_NATIVE(jint, getHandle)(JNIEnv*, jclass, jlong a, jint o) { return static_cast<jint>(load<uint64_t>(a, o)); }
C_NATIVE(void, setHandle)(JNIEnv*, jclass, jlong a, jint o, jint v) { store<int64_t>(a, o, v); }
// A 32-bit Domino handle: zero-extended for Java.
C_NATIVE(jlong, getDHandle)(JNIEnv*, jclass, jlong a, jint o) { return static_cast<jlong>(load<uint32_t>(a, o)); }
C_NATIVE(void, setDHandle)(JNIEnv*, jclass, jlong a, jint o, jlong v) { store(a, o, static_cast<uint32_t>(v)); }
C_NATIVE(jlong, getPointer)(JNIEnv*, jclass, jlong a, jint o) { return load<int64_t>(a, o); }
C_NATIVE(void, setPointer)(JNIEnv*, jclass, jlong a, jint o, jlong v) { store<int64_t>(a, o, v); }

// Arrays: native memory first or second as in memcpy (destination first).

C_NATIVE(void, readByteArray)(JNIEnv* env, jclass, jbyteArray arr, jint ao, jlong a, jint o, jint n) { readArray<jbyte>(env, arr, ao, a, o, n); }
C_NATIVE(void, writeByteArray)(JNIEnv* env, jclass, jlong a, jint o, jbyteArray arr, jint ao, jint n) { writeArray<jbyte>(env, a, o, arr, ao, n); }
C_NATIVE(void, readShortArray)(JNIEnv* env, jclass, jshortArray arr, jint ao, jlong a, jint o, jint n) { readArray<jshort>(env, arr, ao, a, o, n); }
C_NATIVE(void, writeShortArray)(JNIEnv* env, jclass, jlong a, jint o, jshortArray arr, jint ao, jint n) { writeArray<jshort>(env, a, o, arr, ao, n); }
C_NATIVE(void, readIntArray)(JNIEnv* env, jclass, jintArray arr, jint ao, jlong a, jint o, jint n) { readArray<jint>(env, arr, ao, a, o, n); }
C_NATIVE(void, writeIntArray)(JNIEnv* env, jclass, jlong a, jint o, jintArray arr, jint ao, jint n) { writeArray<jint>(env, a, o, arr, ao, n); }
C_NATIVE(void, readLongArray)(JNIEnv* env, jclass, jlongArray arr, jint ao, jlong a, jint o, jint n) { readArray<jlong>(env, arr, ao, a, o, n); }
C_NATIVE(void, writeLongArray)(JNIEnv* env, jclass, jlong a, jint o, jlongArray arr, jint ao, jint n) { writeArray<jlong>(env, a, o, arr, ao, n); }
C_NATIVE(void, readFloatArray)(JNIEnv* env, jclass, jfloatArray arr, jint ao, jlong a, jint o, jint n) { readArray<jfloat>(env, arr, ao, a, o, n); }
C_NATIVE(void, writeFloatArray)(JNIEnv* env, jclass, jlong a, jint o, jfloatArray arr, jint ao, jint n) { writeArray<jfloat>(env, a, o, arr, ao, n); }
C_NATIVE(void, readDoubleArray)(JNIEnv* env, jclass, jdoubleArray arr, jint ao, jlong a, jint o, jint n) { readArray<jdouble>(env, arr, ao, a, o, n); }
C_NATIVE(void, writeDoubleArray)(JNIEnv* env, jclass, jlong a, jint o, jdoubleArray arr, jint ao, jint n) { writeArray<jdouble>(env, a, o, arr, ao, n); }

// LMBCS strings. The null test is made on the effective address.

C_NATIVE(jstring, getLMBCSString__JI)(JNIEnv* env, jclass, jlong a, jint o) {
  const char* text = at(a, o);
  return text != nullptr ? lmbcsToString(env, text, -1) : nullptr;
}

C_NATIVE(jstring, getLMBCSString__JII)(JNIEnv* env, jclass, jlong a, jint o, jint length) {
  const char* text = at(a, o);
  return text != nullptr ? lmbcsToString(env, text, length) : nullptr;
}

// A new block owned by the caller; a null or empty string gives a one-byte empty text.
C_NATIVE(jlong, toLMBCSString)(JNIEnv* env, jclass, jstring string) {
  LmbcsArg itemName(env, string);
  if (!itemName.ok()) return 0;
  const size_t n = itemName.length();
  auto* copy = static_cast<char*>(std::malloc(n + 1));
  if (copy == nullptr) return 0;
  copy[n] = '\0';
  if (n != 0) std::memcpy(copy, itemName.get(), n);
  return toJava(copy);
}

}  // extern "C"
