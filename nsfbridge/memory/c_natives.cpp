// Raw native memory for Java. Deliberately unchecked on the native side (addresses,
// offsets and counts are the caller's duty) and as thin as a JNI call allows: this is
// how Java walks Domino buffers field by field. Java arrays are the VM's memory, so
// their bounds are checked before a copy touches them.
#include <com_velkora_domino_napi_c_C.h>

#include <notesapi/structs.h>
#include <notesapi/types.h>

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
  // The offset is sign-extended to pointer width and added modulo that width, so negative offsets
  // work: 0x1000 with offset -16 gives 0xFF0.
  return reinterpret_cast<char*>(static_cast<uintptr_t>(address) +
                                 static_cast<uintptr_t>(static_cast<intptr_t>(offset)));
}

// Unaligned-safe loads and stores of T at the effective address.
template <typename T>
inline T load(jlong address, jint offset) {
  // Copying into a local avoids dereferencing a T* that may be misaligned, such as a 4-byte field
  // at offset 2 of a packed record. T alone decides how many bytes are read, in the machine's own
  // byte order.
  T value;
  std::memcpy(&value, at(address, offset), sizeof value);
  return value;
}

// T decides how many bytes are overwritten. Where a caller leaves T to be deduced, it casts the
// value to the exact field type first; a wider T would spill into the next field.
template <typename T>
inline void store(jlong address, jint offset, T value) {
  std::memcpy(at(address, offset), &value, sizeof value);
}

// True when [offset, offset + count) lies inside the Java array; else throws.
bool checkArrayRange(JNIEnv* env, jarray array, jint offset, jint count) {
  // Comes first because GetArrayLength must not be given a null array.
  if (array == nullptr) {
    throwJavaException(env, "java/lang/NullPointerException", "array");
    return false;
  }
  const jsize length = env->GetArrayLength(array);
  // Written as a subtraction because offset + count could overflow a jint. Once both are known to
  // be non-negative, length - count cannot: for length 10 and count 4, offset 6 passes and 7
  // throws. A count above the length makes the difference negative, so it is refused even at
  // offset 0, while count 0 at offset == length is allowed.
  if (offset < 0 || count < 0 || offset > length - count) {
    throwJavaException(env, "java/lang/ArrayIndexOutOfBoundsException",
                       "array offset and count outside the array");
    return false;
  }
  return true;
}

// Copies from native memory into a Java array. arrayOffset and count are in elements, offset is in
// bytes: for jint with arrayOffset 2 and count 3, 12 bytes land from byte 8 of the array on. E
// must be the array's real element type, since both the pointer step and the byte count come from
// it.
template <typename E>
void readArray(JNIEnv* env, jarray array, jint arrayOffset, jlong address, jint offset,
               jint count) {
  if (!checkArrayRange(env, array, arrayOffset, count)) return;
  // From here to the release no other JNI call and nothing that blocks may run, because the VM may
  // have suspended garbage collection. That is why the range check, which can throw, is done
  // beforehand.
  auto* elements = static_cast<E*>(env->GetPrimitiveArrayCritical(array, nullptr));
  if (elements == nullptr) return;  // out of memory, pending
  std::memcpy(elements + arrayOffset, at(address, offset), static_cast<size_t>(count) * sizeof(E));
  // Mode 0 copies the elements back if the VM handed out a copy, then frees it; without it the
  // bytes just read could be lost.
  env->ReleasePrimitiveArrayCritical(array, elements, 0);
}

// The opposite direction, from a Java array to native memory, under the same units and the same
// critical-section rule as readArray. The native block must have room for count * sizeof(E) bytes.
template <typename E>
void writeArray(JNIEnv* env, jlong address, jint offset, jarray array, jint arrayOffset,
                jint count) {
  if (!checkArrayRange(env, array, arrayOffset, count)) return;
  auto* elements = static_cast<E*>(env->GetPrimitiveArrayCritical(array, nullptr));
  if (elements == nullptr) return;
  std::memcpy(at(address, offset), elements + arrayOffset, static_cast<size_t>(count) * sizeof(E));
  // The elements were only read, so JNI_ABORT drops a possible VM copy without writing it back.
  env->ReleasePrimitiveArrayCritical(array, elements, JNI_ABORT);
}

}  // namespace

extern "C" {

// Blocks and pointer arithmetic.

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_c_C_malloc(JNIEnv*, jclass, jint size) {
  // A negative size is sign-extended to a huge size_t (-1 becomes the largest one), which malloc
  // refuses with null. No Java exception is raised, so the caller must test the result.
  return toJava(std::malloc(static_cast<size_t>(static_cast<intptr_t>(size))));
}

// Differs from malloc in that the block is zeroed and that a product of count and size too large
// for size_t yields null instead of a short block.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_c_C_calloc(JNIEnv*, jclass, jint count, jint size) {
  return toJava(std::calloc(static_cast<size_t>(static_cast<intptr_t>(count)),
                            static_cast<size_t>(static_cast<intptr_t>(size))));
}

// Takes only the start address of a block from malloc, calloc or toLMBCSString in this class, and
// only once; an address moved by ptrAdd does not qualify. Address 0 does nothing.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_free(JNIEnv*, jclass, jlong address) {
  std::free(at(address, 0));
}

// Two's-complement arithmetic that wraps as Java's does: an address is only a number here,
// and signed overflow would be undefined behaviour.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_c_C_ptrAdd(JNIEnv*, jclass, jlong address, jint delta) {
  // The delta is widened to 64 bits with its sign before the unsigned addition, so 0x2000 with
  // delta -8 gives 0x1FF8.
  return static_cast<jlong>(static_cast<uint64_t>(address) + static_cast<uint64_t>(jlong{delta}));
}

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_c_C_ptrSub(JNIEnv*, jclass, jlong address, jint delta) {
  // Subtracts directly instead of negating delta, since the smallest jint has no positive
  // counterpart in 32 bits.
  return static_cast<jlong>(static_cast<uint64_t>(address) - static_cast<uint64_t>(jlong{delta}));
}

// Only the low 8 bits of value are written to each byte. The count must not be negative, as it
// would turn into a huge size_t. The result is the effective address, offset included, not the
// start of the block.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_c_C_memset(JNIEnv*, jclass, jlong address, jint offset, jbyte value,
                                        jint count) {
  return toJava(std::memset(at(address, offset), value, static_cast<size_t>(count)));
}

// The two ranges must not overlap, as std::memcpy requires. Both offsets are in bytes, and the
// result is the destination's effective address.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_c_C_memcpy(JNIEnv*, jclass, jlong destination, jint destinationOffset,
                                        jlong source, jint sourceOffset, jint count) {
  return toJava(std::memcpy(at(destination, destinationOffset), at(source, sourceOffset),
                            static_cast<size_t>(count)));
}

// Counts bytes up to the terminating NUL, not characters, so a multi-byte LMBCS character counts
// more than once. The text must be terminated.
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_c_C_strlen(JNIEnv*, jclass, jlong address, jint offset) {
  return static_cast<jint>(std::strlen(at(address, offset)));
}

// Copies the terminator too, so the destination needs strlen(source) + 1 bytes: 4 for a text of
// three bytes. Nothing here limits the length.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_c_C_strcpy(JNIEnv*, jclass, jlong destination, jint destinationOffset,
                                        jlong source, jint sourceOffset) {
  return toJava(std::strcpy(at(destination, destinationOffset), at(source, sourceOffset)));
}

// The byte sizes of the native types that the Java structure code works with, entries 1
// to 26 of its table, in the order C.initSizes documents. They are the deliverable
// platforms' sizes: the C long is the 4 bytes of Windows x64 on every build.
constexpr jint kNativeSizes[] = {
    sizeof(BYTE),       // 1
    sizeof(WORD),       // 2
    sizeof(SWORD),      // 3
    sizeof(DWORD),      // 4
    sizeof(LONG),       // 5
    sizeof(USHORT),     // 6
    sizeof(BOOL),       // 7
    sizeof(STATUS),     // 8
    sizeof(NOTEID),     // 9
    sizeof(DHANDLE),    // 10
    sizeof(FONTID),     // 11
    sizeof(NUMBER),     // 12
    sizeof(TIMEDATE),   // 13
    sizeof(int32_t),    // 14 int
    sizeof(char),       // 15 char
    sizeof(float),      // 16 float
    sizeof(int16_t),    // 17 short
    sizeof(uint32_t),   // 18 unsigned int
    sizeof(double),     // 19 double
    sizeof(int32_t),    // 20 long (Windows x64)
    sizeof(void*),      // 21 pointer
    sizeof(MEMHANDLE),  // 22
    sizeof(int32_t),    // 23 HTMLAPI_REF_TYPE (an enumeration)
    sizeof(int32_t),    // 24 CmdArgValueType (an enumeration)
    sizeof(int32_t),    // 25 CmdArgID (an enumeration)
    sizeof(int64_t),    // 26 pointer-sized handle
};
// Computed from the table, so the copy in initSizes follows its length while the assertion below
// pins it to what Java expects.
constexpr jint kNativeSizeCount = sizeof kNativeSizes / sizeof kNativeSizes[0];
static_assert(kNativeSizeCount == 26, "Java reads entries 1 to 26");
// Array indexes are one below the entry numbers: [9] is entry 10, DHANDLE, and [19] is entry 20,
// long. A build whose types have other widths fails here instead of handing Java wrong structure
// layouts.
static_assert(kNativeSizes[0] == 1 && kNativeSizes[1] == 2 && kNativeSizes[3] == 4 &&
                  kNativeSizes[6] == 4 && kNativeSizes[9] == 4 && kNativeSizes[11] == 8 &&
                  kNativeSizes[12] == 8 && kNativeSizes[19] == 4 && kNativeSizes[20] == 8 &&
                  kNativeSizes[25] == 8,
              "BYTE, WORD, DWORD, BOOL, DHANDLE, NUMBER, TIMEDATE, long, pointer, handle");

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_initSizes(JNIEnv* env, jclass, jintArray sizes) {
  // Entry 0 is left untouched, so the array needs at least 27 elements: with 27 the check compares
  // 1 > 27 - 26 and passes, with 26 it compares 1 > 0 and throws.
  if (!checkArrayRange(env, sizes, 1, kNativeSizeCount)) return;
  env->SetIntArrayRegion(sizes, 1, kNativeSizeCount, kNativeSizes);
}

// Scalars. Unsigned Domino types are returned in the Java type of the same width.

JNIEXPORT jbyte JNICALL
Java_com_velkora_domino_napi_c_C_getBYTE(JNIEnv*, jclass, jlong a, jint o) {
  // Java has no unsigned byte, so 0xFF arrives as -1 and the caller masks with 0xFF to get 255.
  return static_cast<jbyte>(load<uint8_t>(a, o));
}
// The cast makes store deduce a one-byte T, and the bits are kept: Java's -1 is stored as 0xFF.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setBYTE(JNIEnv*, jclass, jlong a, jint o, jbyte v) {
  store(a, o, static_cast<uint8_t>(v));
}
JNIEXPORT jshort JNICALL
Java_com_velkora_domino_napi_c_C_getWORD(JNIEnv*, jclass, jlong a, jint o) {
  // 0xFFFE arrives as -2; masking with 0xFFFF gives 65534 again.
  return static_cast<jshort>(load<uint16_t>(a, o));
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setWORD(JNIEnv*, jclass, jlong a, jint o, jshort v) {
  store(a, o, static_cast<uint16_t>(v));
}
// The field is signed like Java's short, so the value needs no masking on the Java side.
JNIEXPORT jshort JNICALL
Java_com_velkora_domino_napi_c_C_getSWORD(JNIEnv*, jclass, jlong a, jint o) {
  return load<int16_t>(a, o);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setSWORD(JNIEnv*, jclass, jlong a, jint o, jshort v) {
  store<int16_t>(a, o, v);
}
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_c_C_getDWORD(JNIEnv*, jclass, jlong a, jint o) {
  // Values from 0x80000000 up arrive negative; Java gets the unsigned number with & 0xFFFFFFFFL.
  return static_cast<jint>(load<uint32_t>(a, o));
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setDWORD(JNIEnv*, jclass, jlong a, jint o, jint v) {
  store(a, o, static_cast<uint32_t>(v));
}
// LONG is read as a fixed 32-bit type, whatever the width of the platform's C long.
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_c_C_getLONG(JNIEnv*, jclass, jlong a, jint o) {
  return load<int32_t>(a, o);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setLONG(JNIEnv*, jclass, jlong a, jint o, jint v) {
  store<int32_t>(a, o, v);
}
JNIEXPORT jshort JNICALL
Java_com_velkora_domino_napi_c_C_getUSHORT(JNIEnv*, jclass, jlong a, jint o) {
  return static_cast<jshort>(load<uint16_t>(a, o));
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setUSHORT(JNIEnv*, jclass, jlong a, jint o, jshort v) {
  store(a, o, static_cast<uint16_t>(v));
}
// Only the lowest byte of a 32-bit BOOL is meaningful.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_c_C_getBOOL(JNIEnv*, jclass, jlong a, jint o) {
  // Reads one byte at the effective address, the lowest on a little-endian machine, so a field
  // holding 0x100 reads as false.
  return load<uint8_t>(a, o) != 0;
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setBOOL(JNIEnv*, jclass, jlong a, jint o, jboolean v) {
  // Writes all four bytes although the getter reads one, so no stale upper bytes remain for native
  // code that tests the whole field.
  store<int32_t>(a, o, v ? 1 : 0);
}
// A NUMBER is read as a C double, the same eight bytes as getDouble.
JNIEXPORT jdouble JNICALL
Java_com_velkora_domino_napi_c_C_getNUMBER(JNIEnv*, jclass, jlong a, jint o) {
  return load<double>(a, o);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setNUMBER(JNIEnv*, jclass, jlong a, jint o, jdouble v) {
  store<double>(a, o, v);
}
// The 32 bits pass through unchanged; a negative result is only the top bit being set.
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_c_C_getFONTID(JNIEnv*, jclass, jlong a, jint o) {
  return static_cast<jint>(load<uint32_t>(a, o));
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setFONTID(JNIEnv*, jclass, jlong a, jint o, jint v) {
  store(a, o, static_cast<uint32_t>(v));
}
// Enumeration fields are read as 32-bit integers, matching entries 23 to 25 of the size table. The
// _1 in the function name is JNI's spelling of an underscore.
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_c_C_getHTMLAPI_1REF_1TYPE(JNIEnv*, jclass, jlong a, jint o) {
  return load<int32_t>(a, o);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setHTMLAPI_1REF_1TYPE(JNIEnv*, jclass, jlong a, jint o, jint v) {
  store<int32_t>(a, o, v);
}
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_c_C_getCmdArgValueType(JNIEnv*, jclass, jlong a, jint o) {
  return load<int32_t>(a, o);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setCmdArgValueType(JNIEnv*, jclass, jlong a, jint o, jint v) {
  store<int32_t>(a, o, v);
}
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_c_C_getCmdArgID(JNIEnv*, jclass, jlong a, jint o) {
  return load<int32_t>(a, o);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setCmdArgID(JNIEnv*, jclass, jlong a, jint o, jint v) {
  store<int32_t>(a, o, v);
}
// Gives the same result as getBYTE, whose cast also ends in a signed byte; the two Java names
// differ only in case.
JNIEXPORT jbyte JNICALL
Java_com_velkora_domino_napi_c_C_getByte(JNIEnv*, jclass, jlong a, jint o) {
  return load<int8_t>(a, o);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setByte(JNIEnv*, jclass, jlong a, jint o, jbyte v) {
  store<int8_t>(a, o, v);
}
JNIEXPORT jshort JNICALL
Java_com_velkora_domino_napi_c_C_getShort(JNIEnv*, jclass, jlong a, jint o) {
  return load<int16_t>(a, o);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setShort(JNIEnv*, jclass, jlong a, jint o, jshort v) {
  store<int16_t>(a, o, v);
}
// Fixed at 32 bits, unlike getLong below, whose width follows the platform.
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_c_C_getInt(JNIEnv*, jclass, jlong a, jint o) {
  return load<int32_t>(a, o);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setInt(JNIEnv*, jclass, jlong a, jint o, jint v) {
  store<int32_t>(a, o, v);
}
// The platform's C long: 8 bytes here, 4 on Windows x64 (sign-extended either way).
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_c_C_getLong(JNIEnv*, jclass, jlong a, jint o) {
  return load<long>(a, o);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setLong(JNIEnv*, jclass, jlong a, jint o, jlong v) {
  // Where long has 4 bytes the cast keeps only the low 32 bits, and the store touches 4 bytes
  // instead of 8, so the space a field needs depends on the platform.
  store<long>(a, o, static_cast<long>(v));
}
// Loaded as a float, not through an integer, so the four bytes are taken as a floating-point value
// without numeric conversion.
JNIEXPORT jfloat JNICALL
Java_com_velkora_domino_napi_c_C_getFloat(JNIEnv*, jclass, jlong a, jint o) {
  return load<float>(a, o);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setFloat(JNIEnv*, jclass, jlong a, jint o, jfloat v) {
  store<float>(a, o, v);
}
JNIEXPORT jdouble JNICALL
Java_com_velkora_domino_napi_c_C_getDouble(JNIEnv*, jclass, jlong a, jint o) {
  return load<double>(a, o);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setDouble(JNIEnv*, jclass, jlong a, jint o, jdouble v) {
  store<double>(a, o, v);
}
// A pointer-sized handle: Java sees its low 32 bits and stores them sign-extended.
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_c_C_getHandle(JNIEnv*, jclass, jlong a, jint o) {
  // All 8 bytes are loaded and the upper half is then dropped.
  return static_cast<jint>(load<uint64_t>(a, o));
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setHandle(JNIEnv*, jclass, jlong a, jint o, jint v) {
  // The explicit int64_t widens v with its sign and writes 8 bytes: -1 fills the field with 0xFF
  // bytes, and getHandle reads -1 back.
  store<int64_t>(a, o, v);
}
// A 32-bit Domino handle: zero-extended for Java.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_c_C_getDHandle(JNIEnv*, jclass, jlong a, jint o) {
  // The unsigned load keeps the result non-negative: 0x80000001 becomes 2147483649, not a negative
  // long.
  return static_cast<jlong>(load<uint32_t>(a, o));
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setDHandle(JNIEnv*, jclass, jlong a, jint o, jlong v) {
  // Keeps the low 32 bits, so a value obtained from getDHandle is written back unchanged, and only
  // 4 bytes are touched.
  store(a, o, static_cast<uint32_t>(v));
}
// Moves 8 bytes, the pointer size the assertion on the size table demands. The result can serve as
// the address argument of the other methods here.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_c_C_getPointer(JNIEnv*, jclass, jlong a, jint o) {
  return load<int64_t>(a, o);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_setPointer(JNIEnv*, jclass, jlong a, jint o, jlong v) {
  store<int64_t>(a, o, v);
}

// Arrays: native memory first or second as in memcpy (destination first).

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_readByteArray(JNIEnv* env, jclass, jbyteArray arr, jint ao,
                                               jlong a, jint o, jint n) {
  // In this whole group ao and n count array elements while o counts bytes; only for byte arrays
  // are the two units the same.
  readArray<jbyte>(env, arr, ao, a, o, n);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_writeByteArray(JNIEnv* env, jclass, jlong a, jint o,
                                                jbyteArray arr, jint ao, jint n) {
  writeArray<jbyte>(env, a, o, arr, ao, n);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_readShortArray(JNIEnv* env, jclass, jshortArray arr, jint ao,
                                                jlong a, jint o, jint n) {
  // Two bytes per element: n = 3 reads 6 bytes of native memory.
  readArray<jshort>(env, arr, ao, a, o, n);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_writeShortArray(JNIEnv* env, jclass, jlong a, jint o,
                                                 jshortArray arr, jint ao, jint n) {
  writeArray<jshort>(env, a, o, arr, ao, n);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_readIntArray(JNIEnv* env, jclass, jintArray arr, jint ao, jlong a,
                                              jint o, jint n) {
  // The native address need not be aligned for the element type, because readArray copies bytes.
  readArray<jint>(env, arr, ao, a, o, n);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_writeIntArray(JNIEnv* env, jclass, jlong a, jint o, jintArray arr,
                                               jint ao, jint n) {
  writeArray<jint>(env, a, o, arr, ao, n);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_readLongArray(JNIEnv* env, jclass, jlongArray arr, jint ao,
                                               jlong a, jint o, jint n) {
  readArray<jlong>(env, arr, ao, a, o, n);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_writeLongArray(JNIEnv* env, jclass, jlong a, jint o,
                                                jlongArray arr, jint ao, jint n) {
  // Eight bytes per element, so the native side needs n * 8 bytes from the effective address on.
  writeArray<jlong>(env, a, o, arr, ao, n);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_readFloatArray(JNIEnv* env, jclass, jfloatArray arr, jint ao,
                                                jlong a, jint o, jint n) {
  // The elements are copied as raw bytes, so floating-point bit patterns, NaNs included, stay as
  // they are.
  readArray<jfloat>(env, arr, ao, a, o, n);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_writeFloatArray(JNIEnv* env, jclass, jlong a, jint o,
                                                 jfloatArray arr, jint ao, jint n) {
  writeArray<jfloat>(env, a, o, arr, ao, n);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_readDoubleArray(JNIEnv* env, jclass, jdoubleArray arr, jint ao,
                                                 jlong a, jint o, jint n) {
  readArray<jdouble>(env, arr, ao, a, o, n);
}
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_c_C_writeDoubleArray(JNIEnv* env, jclass, jlong a, jint o,
                                                  jdoubleArray arr, jint ao, jint n) {
  // Array bounds are checked as in the other copies, but the native room of n * 8 bytes remains
  // the caller's duty.
  writeArray<jdouble>(env, a, o, arr, ao, n);
}

// LMBCS strings. The null test is made on the effective address.

JNIEXPORT jstring JNICALL
Java_com_velkora_domino_napi_c_C_getLMBCSString__JI(JNIEnv* env, jclass, jlong a, jint o) {
  // Address 16 with offset -16 counts as null and gives a null string, whereas address 0 with
  // offset 8 does not and would be read. The __JI suffix is JNI's way of telling overloaded native
  // methods apart by their parameter types.
  const char* text = at(a, o);
  return text != nullptr ? lmbcsToString(env, text, -1) : nullptr;
}

// The overload for text with a known length. A length of -1 makes the same call as the overload
// without one.
JNIEXPORT jstring JNICALL
Java_com_velkora_domino_napi_c_C_getLMBCSString__JII(JNIEnv* env, jclass, jlong a, jint o,
                                                     jint length) {
  const char* text = at(a, o);
  return text != nullptr ? lmbcsToString(env, text, length) : nullptr;
}

// A new block owned by the caller; a null or empty string gives a one-byte empty text.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_c_C_toLMBCSString(JNIEnv* env, jclass, jstring string) {
  // Holds the converted text for this call only, which is why the bytes are copied to a block that
  // outlives it. Java releases that block with free of this class.
  LmbcsArg itemName(env, string);
  if (!itemName.ok()) return 0;
  const size_t n = itemName.length();
  // One byte more than the text, for the terminator: a three-byte text takes 4 bytes, an empty one
  // takes 1.
  auto* copy = static_cast<char*>(std::malloc(n + 1));
  // The caller sees the same 0 as for a failed conversion; no exception is raised at this point.
  if (copy == nullptr) return 0;
  copy[n] = '\0';
  // Skipped for an empty text, since memcpy requires valid pointers even for zero bytes; the
  // terminator is already in place.
  if (n != 0) std::memcpy(copy, itemName.get(), n);
  return toJava(copy);
}

}  // extern "C"
