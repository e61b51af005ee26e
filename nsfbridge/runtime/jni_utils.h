// Process-wide binding of the Java class com.velkora.domino.napi.JNIUtils: the VM, a
// global reference to the class and its static methods. Written once by the load hook,
// read without a lock afterwards.
#pragma once

#include <jni.h>

namespace nsfbridge {

constexpr jint kJniVersion = JNI_VERSION_1_2;

class JNIUtils {
 public:
  JNIUtils() = delete;

  // Stores `vm`, then binds the class and its nine methods in order; false at the first
  // lookup that fails, with the VM's error pending.
  static bool init(JavaVM* vm, JNIEnv* env);

  // The calling thread's environment, or null for a thread the VM does not know.
  // Never attaches a thread.
  static JNIEnv* getJNIEnv();

  static JavaVM* globalVM;
  static jclass jniClass;
  static jmethodID createException;                   // (ILjava/lang/String;)Ljava/lang/Object;
  static jmethodID createFormulaException;            // (ILjava/lang/String;ILjava/lang/String;IIII)Ljava/lang/Object;
  static jmethodID createExceptionWithoutStackTrace;  // (ILjava/lang/String;)Ljava/lang/Object;
  static jmethodID flush;                             // _flush ()V
  static jmethodID print;                             // _print (Ljava/lang/String;)V
  static jmethodID println;                           // _println (Ljava/lang/String;)V
  static jmethodID addObjectToList;                   // _addObjectToList
  static jmethodID addIntToList;                      // _addIntToList
  static jmethodID addLongToList;                     // _addLongToList
};

}  // namespace nsfbridge
