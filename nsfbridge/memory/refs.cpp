// initNative of the reference classes and of BaseStruct. IDs are looked up on the class
// the VM passes in, so they belong to the class that is actually being initialised.
#include <com_velkora_domino_napi_c_BaseByteRef.h>
#include <com_velkora_domino_napi_c_BaseIntRef.h>
#include <com_velkora_domino_napi_c_BaseLongRef.h>
#include <com_velkora_domino_napi_c_BaseShortRef.h>
#include <com_velkora_domino_napi_struct_BaseStruct.h>

#include "memory/class_ids.h"
#include "runtime/messages.h"

namespace nsfbridge {

namespace {

// A missing method leaves the VM's error pending, which fails the class's initialisation.
void bindRefClass(JNIEnv* env, jclass cls, RefClassIds& ids, const char* getter,
                  const char* setter) {
  ids.get = env->GetMethodID(cls, "get", getter);
  if (ids.get == nullptr) return;
  ids.set = env->GetMethodID(cls, "set", setter);
}

}  // namespace
}  // namespace nsfbridge

using namespace nsfbridge;

extern "C" {

JNIEXPORT void JNICALL Java_com_velkora_domino_napi_c_BaseByteRef_initNative(JNIEnv* env, jclass cls) {
  bindRefClass(env, cls, byteRefIds, "()B", "(B)V");
}

JNIEXPORT void JNICALL Java_com_velkora_domino_napi_c_BaseShortRef_initNative(JNIEnv* env, jclass cls) {
  bindRefClass(env, cls, shortRefIds, "()S", "(S)V");
}

JNIEXPORT void JNICALL Java_com_velkora_domino_napi_c_BaseIntRef_initNative(JNIEnv* env, jclass cls) {
  bindRefClass(env, cls, intRefIds, "()I", "(I)V");
}

JNIEXPORT void JNICALL Java_com_velkora_domino_napi_c_BaseLongRef_initNative(JNIEnv* env, jclass cls) {
  bindRefClass(env, cls, longRefIds, "()J", "(J)V");
}

JNIEXPORT jboolean JNICALL Java_com_velkora_domino_napi_struct_BaseStruct_initNative(JNIEnv* env,
                                                                                    jclass cls) {
  baseStructData = env->GetFieldID(cls, "data", "J");
  if (baseStructData != nullptr) return JNI_TRUE;
  env->ExceptionClear();
  printMessage("Could not get field ID for BaseStruct.field!");
  return JNI_FALSE;
}

}  // extern "C"
