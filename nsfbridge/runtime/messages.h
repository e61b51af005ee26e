// Diagnostic lines and messages built by the library itself.
#pragma once

#include <jni.h>

#include <initializer_list>

namespace nsfbridge {

// Formats `pattern` (at most 1023 bytes) and hands it to JNIUtils._println. Finds the
// calling thread's environment itself; prints nothing on a thread the VM does not know.
// No exception may be pending.
void printMessage(const char* pattern, std::initializer_list<const char*> args = {});

// Formats `pattern` (at most 1023 bytes) into a new Java string; null with the VM's
// error pending when the string cannot be made.
jstring formatJavaString(JNIEnv* env, const char* pattern,
                         std::initializer_list<const char*> args = {});

}  // namespace nsfbridge
