// How plain values cross the JNI boundary, in one place for every wrapper.
#pragma once

#include <jni.h>

#include <notesapi/types.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace nsfbridge {

// Only the low 32 bits of a Java handle name a Domino handle.
inline DHANDLE toHandle(jlong handle) { return static_cast<DHANDLE>(handle); }

// A native address from Java, passed on unchanged.
template <typename T>
inline T* at(jlong address) {
  return reinterpret_cast<T*>(static_cast<intptr_t>(address));
}

// A native address for Java. (A template rather than const void*: GCC takes a const
// pointer parameter as a read of fresh, uninitialised memory from malloc.)
template <typename T>
inline jlong toJava(T* address) {
  return static_cast<jlong>(reinterpret_cast<intptr_t>(address));
}

// Only the low byte of Domino's BOOL is meaningful.
inline jboolean lowByte(BOOL value) { return (value & 0xFF) != 0 ? JNI_TRUE : JNI_FALSE; }

// A block from the runtime heap (malloc/calloc), freed when its owner ends.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using HeapPtr = std::unique_ptr<T, FreeDeleter>;

// ---- Values handed to Java on the runtime heap (ID tables) ----

// The address of a new block of the runtime heap (the one behind C.malloc and C.free)
// holding a copy of `value`; Java owns it and frees it with C.free. 0 when the heap has no
// room: nothing is raised, for wrappers that never raise. `allocate` is the heap's malloc,
// replaced only by tests.
template <typename T>
jlong heapCopy(const T& value, void* (*allocate)(size_t) = std::malloc) {
  void* block = allocate(sizeof(T));
  if (block == nullptr) return 0;
  std::memcpy(block, &value, sizeof(T));
  return toJava(block);
}

}  // namespace nsfbridge
