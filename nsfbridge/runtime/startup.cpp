// Starting and stopping the Domino runtime. The library keeps no record of it: pairing
// the calls is the Java side's duty.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/os.h>

#include <string>
#include <vector>

#include "runtime/status.h"

using namespace nsfbridge;

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_velkora_domino_napi_DominoAPIImpl_NotesInit(JNIEnv* env, jclass) {
  return checkStatus(env, NotesInit());
}

// The arguments cross as modified UTF-8, like a process's own argument vector would.
JNIEXPORT jboolean JNICALL Java_com_velkora_domino_napi_DominoAPIImpl_NotesInitExtended(
    JNIEnv* env, jclass, jobjectArray args) {
  if (args == nullptr) {
    throwJavaException(env, "java/lang/NullPointerException", "args");
    return JNI_FALSE;
  }
  const jsize count = env->GetArrayLength(args);
  std::vector<std::string> copies;
  copies.reserve(static_cast<size_t>(count));
  for (jsize i = 0; i < count; ++i) {
    auto element = static_cast<jstring>(env->GetObjectArrayElement(args, i));
    if (element == nullptr) {
      if (!env->ExceptionCheck()) throwJavaException(env, "java/lang/NullPointerException", "args element");
      return JNI_FALSE;
    }
    const char* utf = env->GetStringUTFChars(element, nullptr);
    if (utf != nullptr) {
      copies.emplace_back(utf);
      env->ReleaseStringUTFChars(element, utf);
    }
    env->DeleteLocalRef(element);
    if (utf == nullptr) return JNI_FALSE;  // out of memory, pending
  }
  std::vector<char*> argv;
  argv.reserve(copies.size() + 1);
  for (std::string& copy : copies) argv.push_back(copy.data());
  argv.push_back(nullptr);
  const STATUS status = NotesInitExtended(count, argv.data());
  // The copies are released before a failure is raised.
  copies.clear();
  argv.clear();
  return checkStatus(env, status);
}

JNIEXPORT jboolean JNICALL Java_com_velkora_domino_napi_DominoAPIImpl_NotesInitThread(JNIEnv* env,
                                                                                      jclass) {
  return checkStatus(env, NotesInitThread());
}

JNIEXPORT void JNICALL Java_com_velkora_domino_napi_DominoAPIImpl_NotesTerm(JNIEnv*, jclass) {
  NotesTerm();
}

JNIEXPORT void JNICALL Java_com_velkora_domino_napi_DominoAPIImpl_NotesTermThread(JNIEnv*, jclass) {
  NotesTermThread();
}

}  // extern "C"
