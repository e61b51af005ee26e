/*
 * Writes an out-value into a Java reference object even with an exception pending, a state in
 * which JNI forbids calling Java methods.
 */
#include "runtime/holders.h"

namespace nsfbridge {

void writeBack(JNIEnv* env, jobject ref, jmethodID setter, jvalue value) {
  jthrowable pending = env->ExceptionOccurred();
  if (pending != nullptr) env->ExceptionClear();
  env->CallVoidMethodA(ref, setter, &value);
  if (pending == nullptr) return;
  if (env->ExceptionCheck()) env->ExceptionClear();  // the Domino error is the cause
  env->Throw(pending);
  env->DeleteLocalRef(pending);
}

}  // namespace nsfbridge
