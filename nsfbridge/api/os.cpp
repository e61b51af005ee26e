// Operating-system services.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/os.h>

#include "runtime/dynamic.h"
#include "runtime/holders.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

extern "C" {

// Memory handles: 32-bit handles cross zero-extended; block addresses as whole pointers.

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSMemAlloc(JNIEnv* env, jclass, jshort blockType,
                                                      jint size) {
  OutHandle handle;
  return handle.take(checkStatus(
      env, OSMemAlloc(static_cast<WORD>(blockType), static_cast<DWORD>(size), handle.slot())));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSMemFree(JNIEnv* env, jclass, jlong handle) {
  return checkStatus(env, OSMemFree(toHandle(handle)));
}

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSLockObject(JNIEnv*, jclass, jlong handle) {
  return toJava(OSLockObject(toHandle(handle)));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSUnlockObject(JNIEnv*, jclass, jlong handle) {
  return OSUnlockObject(toHandle(handle)) != FALSE;
}

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSMemoryLock(JNIEnv*, jclass, jlong handle) {
  return toJava(OSMemoryLock(toHandle(handle)));
}

// Only the low byte of Domino's BOOL is meaningful.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSMemoryUnlock(JNIEnv*, jclass, jlong handle) {
  return lowByte(OSMemoryUnlock(toHandle(handle)));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSMemoryFree(JNIEnv*, jclass, jlong handle) {
  OSMemoryFree(toHandle(handle));
}

// Not linked: looked up by name at the first call, once per process.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSGetThreadDebug(JNIEnv* env, jclass) {
  static const DynamicFunction<DWORD (*)()> osGetThreadDebug(env, "OSGetThreadDebug");
  if (!osGetThreadDebug) return 0;
  return static_cast<jlong>(osGetThreadDebug.get()());
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSSetThreadDebug(JNIEnv* env, jclass, jlong flags) {
  static const DynamicFunction<STATUS (*)(DWORD)> osSetThreadDebug(env, "OSSetThreadDebug");
  if (!osSetThreadDebug) return JNI_FALSE;
  return checkStatus(env, osSetThreadDebug.get()(static_cast<DWORD>(flags)));
}

}  // extern "C"
