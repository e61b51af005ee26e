/*
 * Caches the VM, a global reference to one Java class and its static method IDs, so later calls
 * need no lookup. The class and the IDs are usable only once init has answered true, while
 * getJNIEnv needs just the stored VM. After a failed init the VM is set although the class or some
 * IDs may still be null.
 */
#include "runtime/jni_utils.h"

namespace nsfbridge {

JavaVM* JNIUtils::globalVM = nullptr;
jclass JNIUtils::jniClass = nullptr;
jmethodID JNIUtils::createException = nullptr;
jmethodID JNIUtils::createFormulaException = nullptr;
jmethodID JNIUtils::createExceptionWithoutStackTrace = nullptr;
jmethodID JNIUtils::flush = nullptr;
jmethodID JNIUtils::print = nullptr;
jmethodID JNIUtils::println = nullptr;
jmethodID JNIUtils::addObjectToList = nullptr;
jmethodID JNIUtils::addIntToList = nullptr;
jmethodID JNIUtils::addLongToList = nullptr;

bool JNIUtils::init(JavaVM* vm, JNIEnv* env) {
  globalVM = vm;  // kept even when the binding fails
  jclass local = env->FindClass("com/velkora/domino/napi/JNIUtils");
  if (local == nullptr) return false;
  // The local reference ends when the load hook returns to the VM. The global one stays valid and
  // keeps the class loaded, which the method IDs depend on.
  jniClass = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  if (jniClass == nullptr) return false;

  // Bound even when this library never calls them: they are part of the contract with
  // the Java side, and a class without them is refused at load.
  struct Binding {
    jmethodID* id;
    const char* name;
    const char* signature;
  };
  const Binding bindings[] = {
      {&createException, "createException", "(ILjava/lang/String;)Ljava/lang/Object;"},
      {&createFormulaException, "createFormulaException",
       "(ILjava/lang/String;ILjava/lang/String;IIII)Ljava/lang/Object;"},
      {&createExceptionWithoutStackTrace, "createExceptionWithoutStackTrace",
       "(ILjava/lang/String;)Ljava/lang/Object;"},
      {&flush, "_flush", "()V"},
      {&print, "_print", "(Ljava/lang/String;)V"},
      {&println, "_println", "(Ljava/lang/String;)V"},
      {&addObjectToList, "_addObjectToList", "(Ljava/util/List;Ljava/lang/Object;)V"},
      {&addIntToList, "_addIntToList", "(Ljava/util/List;I)V"},
      {&addLongToList, "_addLongToList", "(Ljava/util/List;J)V"},
  };
  for (const Binding& b : bindings) {
    *b.id = env->GetStaticMethodID(jniClass, b.name, b.signature);
    // Stops here because another lookup must not be made while the error of this one is pending.
    if (*b.id == nullptr) return false;
  }
  return true;
}

JNIEnv* JNIUtils::getJNIEnv() {
  JNIEnv* env = nullptr;
  // Before init has stored a VM the answer is null too.
  if (globalVM == nullptr ||
      globalVM->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) != JNI_OK) {
    return nullptr;
  }
  return env;
}

}  // namespace nsfbridge
