// Passwords on their way to Domino: converted like any string, never kept, and wiped
// before their memory goes back, so no copy of ours outlives the call (in the heap, in a
// core file or in a swapped page).
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstring>

#include "runtime/lmbcs.h"
#include "runtime/status.h"

namespace nsfbridge {

// Zeroes n bytes in a way the compiler may not drop as a dead store.
inline void wipeMemory(void* p, size_t n) {
#if defined(__GLIBC__)
  explicit_bzero(p, n);
#else
  volatile unsigned char* b = static_cast<volatile unsigned char*>(p);
  while (n-- > 0) *b++ = 0;
#endif
}

// A password as LMBCS for one Domino call. Domino always gets a valid text: a null or
// empty string is "", never a null pointer. A password with a U+0000 in it is refused
// with IllegalArgumentException: Domino would read it up to the zero byte, and a cut
// password is another password (it would open an ID sealed with its first part). Every
// byte of the copy, the inline array or the heap block whole, is zeroed when the holder
// ends, on every path.
//
//   SecretArg secret(env, password);
//   if (!secret.ok()) return 0;  // out of memory or refused, pending
//   SECKFMOpen(&hKFC, file.get(), secret.get(), ...);
class SecretArg : public LmbcsArg {
 public:
  SecretArg(JNIEnv* env, jstring secret) : LmbcsArg(env, secret) {
    if (!ok() || convertedLength() == length()) return;
    wipe();
    refuse();
    throwJavaException(env, "java/lang/IllegalArgumentException", "a password cannot contain U+0000");
  }
  ~SecretArg() { wipe(); }

  const char* get() const {
    const char* text = LmbcsArg::get();
    return text != nullptr ? text : "";
  }

  // Zeroes the copy now (get() is "" afterwards); the destructor does it anyway.
  void wipe() {
    if (LmbcsArg::get() != nullptr) wipeMemory(LmbcsArg::get(), capacity());
  }
};

}  // namespace nsfbridge
