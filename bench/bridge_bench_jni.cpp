// The floors of the bridge benchmark: what a call, a string in and a string out cannot
// avoid, written as plainly as JNI allows, so that BridgeBench's ratios are the bridge's own
// cost. Benchmark-only; the translation is the stand-in's own OSTranslate, as the bridge's.
#include <jni.h>

#include <notesapi/callbacks.h>
#include <notesapi/nsf.h>
#include <notesapi/os.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

// Empty natives of the accessors' shapes.
JNIEXPORT jint JNICALL Java_com_velkora_bench_BridgeBench_emptyGetInt(JNIEnv*, jclass, jlong, jint) { return 0; }
JNIEXPORT void JNICALL Java_com_velkora_bench_BridgeBench_emptySetInt(JNIEnv*, jclass, jlong, jint, jint) {}
JNIEXPORT jlong JNICALL Java_com_velkora_bench_BridgeBench_emptyGetLong(JNIEnv*, jclass, jlong, jint) { return 0; }

// The JVM's own string calls, each with its release.
JNIEXPORT jint JNICALL Java_com_velkora_bench_BridgeBench_getStringChars(JNIEnv* env, jclass, jstring s) {
  const jchar* chars = env->GetStringChars(s, nullptr);
  const jint first = chars[0];
  env->ReleaseStringChars(s, chars);
  return first;
}
JNIEXPORT jint JNICALL Java_com_velkora_bench_BridgeBench_getStringUTFChars(JNIEnv* env, jclass, jstring s) {
  const char* chars = env->GetStringUTFChars(s, nullptr);
  const jint first = static_cast<unsigned char>(chars[0]);
  env->ReleaseStringUTFChars(s, chars);
  return first;
}
JNIEXPORT jint JNICALL Java_com_velkora_bench_BridgeBench_getStringCritical(JNIEnv* env, jclass, jstring s) {
  const jchar* chars = env->GetStringCritical(s, nullptr);
  const jint first = chars[0];
  env->ReleaseStringCritical(s, chars);
  return first;
}
// NewString of the UTF-16 units at `units` (count of them), NewStringUTF of the modified
// UTF-8 at `utf8`: the makers of a String from native text.
JNIEXPORT jstring JNICALL Java_com_velkora_bench_BridgeBench_newString(JNIEnv* env, jclass, jlong units, jint count) {
  return env->NewString(reinterpret_cast<const jchar*>(units), count);
}
JNIEXPORT jstring JNICALL Java_com_velkora_bench_BridgeBench_newStringUTF(JNIEnv* env, jclass, jlong utf8) {
  return env->NewStringUTF(reinterpret_cast<const char*>(utf8));
}

// What C.toLMBCSString must do: fetch the characters, have the server translate them,
// release them, hand back a new terminated block (freed by the caller, as the bridge's).
JNIEXPORT jlong JNICALL Java_com_velkora_bench_BridgeBench_floorToLmbcs(JNIEnv* env, jclass, jstring s) {
  const jsize units = env->GetStringLength(s);
  char out[128 * 3 + 1];
  const jchar* chars = env->GetStringCritical(s, nullptr);
  const WORD n = OSTranslate(OS_TRANSLATE_UNICODE_TO_LMBCS, reinterpret_cast<const char*>(chars),
                             static_cast<WORD>(units * 2), out, sizeof out);
  env->ReleaseStringCritical(s, chars);
  auto* block = static_cast<char*>(std::malloc(n + 1u));
  std::memcpy(block, out, n);
  block[n] = '\0';
  return reinterpret_cast<jlong>(block);
}

// What C.getLMBCSString must do: have the server translate the terminated text, make the
// String of the result.
JNIEXPORT jstring JNICALL Java_com_velkora_bench_BridgeBench_floorFromLmbcs(JNIEnv* env, jclass, jlong address) {
  const char* text = reinterpret_cast<const char*>(address);
  const size_t n = std::strlen(text);
  jchar out[256];
  const WORD written = OSTranslate(OS_TRANSLATE_LMBCS_TO_UNICODE, text, static_cast<WORD>(n),
                                   reinterpret_cast<char*>(out), sizeof out);
  return env->NewString(out, written / 2);
}

// The translations alone, from C, `times` over: the server's share of both paths.
JNIEXPORT jlong JNICALL Java_com_velkora_bench_BridgeBench_translateToLmbcs(JNIEnv*, jclass, jlong units, jint count,
                                                                           jint times) {
  char out[128 * 3 + 1];
  jlong sum = 0;
  for (jint k = 0; k < times; ++k) {
    sum += OSTranslate(OS_TRANSLATE_UNICODE_TO_LMBCS, reinterpret_cast<const char*>(units),
                       static_cast<WORD>(count * 2), out, sizeof out);
    sum += out[0];
  }
  return sum;
}
JNIEXPORT jlong JNICALL Java_com_velkora_bench_BridgeBench_translateFromLmbcs(JNIEnv*, jclass, jlong address,
                                                                             jint times) {
  jchar out[256];
  jlong sum = 0;
  for (jint k = 0; k < times; ++k) {
    const char* text = reinterpret_cast<const char*>(address);
    sum += OSTranslate(OS_TRANSLATE_LMBCS_TO_UNICODE, text, static_cast<WORD>(std::strlen(text)),
                       reinterpret_cast<char*>(out), sizeof out);
    sum += out[0];
  }
  return sum;
}

// What DominoAPIImpl.NSFItemGetText must do: the name's characters fetched and translated,
// the server's call into a buffer of `bufferLength`, its text translated back into a String.
JNIEXPORT jstring JNICALL Java_com_velkora_bench_BridgeBench_floorItemGetText(JNIEnv* env, jclass, jlong hNote,
                                                                             jstring itemName, jint bufferLength) {
  const jsize units = env->GetStringLength(itemName);
  char name[128 * 3 + 1];
  const jchar* chars = env->GetStringCritical(itemName, nullptr);
  const WORD n = OSTranslate(OS_TRANSLATE_UNICODE_TO_LMBCS, reinterpret_cast<const char*>(chars),
                             static_cast<WORD>(units * 2), name, sizeof name - 1);
  env->ReleaseStringCritical(itemName, chars);
  name[n] = '\0';
  char text[1024];
  const WORD length = NSFItemGetText(static_cast<DHANDLE>(hNote), name, text, static_cast<WORD>(bufferLength));
  jchar out[1024];
  const WORD written = OSTranslate(OS_TRANSLATE_LMBCS_TO_UNICODE, text, length, reinterpret_cast<char*>(out), sizeof out);
  return env->NewString(out, written / 2);
}

// What DominoAPIImpl.NSFDbUserNameGet must do: the server's call, the name translated into
// a String.
JNIEXPORT jstring JNICALL Java_com_velkora_bench_BridgeBench_floorUserName(JNIEnv* env, jclass, jlong hDb) {
  char name[257] = {};
  if (NSFDbUserNameGet(static_cast<DHANDLE>(hDb), name, 256) != NOERROR) return nullptr;
  jchar out[512];
  const WORD written = OSTranslate(OS_TRANSLATE_LMBCS_TO_UNICODE, name, static_cast<WORD>(std::strlen(name)),
                                   reinterpret_cast<char*>(out), sizeof out);
  return env->NewString(out, written / 2);
}

// The same ID walk from C with a routine that does nothing: the server's share of a
// callback walk. Answers the walk's status.
static STATUS emptyRoutine(void*, NOTEID) { return NOERROR; }

JNIEXPORT jint JNICALL Java_com_velkora_bench_BridgeBench_walkEmpty(JNIEnv*, jclass, jlong hTable) {
  return IDEnumerate(static_cast<DHANDLE>(hTable), emptyRoutine, nullptr);
}

// `times` native -> Java calls of `short callback(int)` on the object, the method looked up
// once: the JVM's own floor for a callback.
JNIEXPORT jlong JNICALL Java_com_velkora_bench_BridgeBench_callJava(JNIEnv* env, jclass, jobject target, jint times) {
  const jmethodID callback = env->GetMethodID(env->GetObjectClass(target), "callback", "(I)S");
  jlong sum = 0;
  for (jint k = 0; k < times; ++k) {
    sum += env->CallShortMethod(target, callback, k);
    if (env->ExceptionCheck()) return -1;
  }
  return sum;
}

// Reads the number items N0 to N<count - 1> of the note `repeats` times over as the bridge's
// caller does through Java: each name (UTF-16, made beforehand) translated to LMBCS,
// NSFItemInfo, the value's pool locked, the number after the type word read, unlocked.
// Answers the sum of the numbers, or -1 after a failure.
JNIEXPORT jdouble JNICALL Java_com_velkora_bench_BridgeBench_readItemsC(JNIEnv*, jclass, jlong hNote, jint count,
                                                                      jint repeats) {
  struct Name {
    jchar units[16];
    WORD bytes;
  };
  auto* names = static_cast<Name*>(std::calloc(static_cast<size_t>(count), sizeof(Name)));
  for (jint k = 0; k < count; ++k) {
    char ascii[16];
    const int n = std::snprintf(ascii, sizeof ascii, "N%d", k);
    for (int j = 0; j < n; ++j) names[k].units[j] = static_cast<unsigned char>(ascii[j]);
    names[k].bytes = static_cast<WORD>(n * 2);
  }
  double sum = 0;
  for (jint r = 0; r < repeats; ++r) {
    for (jint k = 0; k < count; ++k) {
      char name[64];
      const WORD length = OSTranslate(OS_TRANSLATE_UNICODE_TO_LMBCS, reinterpret_cast<const char*>(names[k].units),
                                      names[k].bytes, name, sizeof name);
      BLOCKID item, value;
      WORD type = 0;
      DWORD valueLength = 0;
      if (NSFItemInfo(static_cast<DHANDLE>(hNote), name, length, &item, &type, &value, &valueLength) != NOERROR) {
        std::free(names);
        return -1;
      }
      const char* pool = static_cast<const char*>(OSLockObject(value.pool));
      double number;
      std::memcpy(&number, pool + value.block + sizeof(WORD), sizeof number);
      OSUnlockObject(value.pool);
      sum += number;
    }
  }
  std::free(names);
  return sum;
}

}  // extern "C"
