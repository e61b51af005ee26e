/*
 * Builds short texts in a fixed stack buffer with formatMessage and turns them into Java strings,
 * either printed through the bound JNIUtils class or returned to the caller.
 */
#include "runtime/messages.h"

#include "runtime/format.h"
#include "runtime/jni_utils.h"

namespace nsfbridge {

namespace {
constexpr size_t kMessageSize = 1024;
}

void printMessage(const char* pattern, std::initializer_list<const char*> args) {
  JNIEnv* env = JNIUtils::getJNIEnv();
  if (env == nullptr) return;
  char buffer[kMessageSize];
  jstring line = env->NewStringUTF(formatMessage(buffer, sizeof buffer, pattern, args));
  if (line == nullptr) return;
  env->CallStaticVoidMethod(JNIUtils::jniClass, JNIUtils::println, line);
  // Deleting a local reference is allowed even when println left an exception pending.
  env->DeleteLocalRef(line);
}

jstring formatJavaString(JNIEnv* env, const char* pattern, std::initializer_list<const char*> args) {
  char buffer[kMessageSize];
  return env->NewStringUTF(formatMessage(buffer, sizeof buffer, pattern, args));
}

}  // namespace nsfbridge
