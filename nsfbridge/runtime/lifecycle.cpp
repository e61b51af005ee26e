// The load and unload hooks of the bridge library.
#include "runtime/dynamic.h"
#include "runtime/jni_utils.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), nsfbridge::kJniVersion) != JNI_OK) return JNI_ERR;
  return nsfbridge::JNIUtils::init(vm, env) ? nsfbridge::kJniVersion : JNI_ERR;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) {
  nsfbridge::releaseNotesLibrary();
}

}  // extern "C"
