// Operating-system services.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/os.h>

#include "runtime/dynamic.h"
#include "runtime/status.h"

using namespace nsfbridge;

extern "C" {

// Not linked: looked up by name at the first call, once per process.
JNIEXPORT jlong JNICALL Java_com_velkora_domino_napi_DominoAPIImpl_OSGetThreadDebug(JNIEnv* env,
                                                                                   jclass) {
  static const DynamicFunction<DWORD (*)()> osGetThreadDebug(env, "OSGetThreadDebug");
  if (!osGetThreadDebug) return 0;
  return static_cast<jlong>(osGetThreadDebug.get()());
}

JNIEXPORT jboolean JNICALL Java_com_velkora_domino_napi_DominoAPIImpl_OSSetThreadDebug(JNIEnv* env,
                                                                                      jclass,
                                                                                      jlong flags) {
  static const DynamicFunction<STATUS (*)(DWORD)> osSetThreadDebug(env, "OSSetThreadDebug");
  if (!osSetThreadDebug) return JNI_FALSE;
  return checkStatus(env, osSetThreadDebug.get()(static_cast<DWORD>(flags)));
}

}  // extern "C"
