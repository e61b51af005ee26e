// A hand-made JVM for driving nsfbridge.dll without Java: the JNI functions the runtime's
// binding, status checks and late binding call, each recorded. Every other slot of the
// function table stops the process with its slot number, so a path that needs more
// fails plainly instead of jumping through a null pointer.
#pragma once

#include <jni.h>

#include <deque>
#include <string>
#include <vector>

namespace fakejvm {

struct Object {
  std::string kind;  // "class", "method", "string", "exception"
  std::string text;  // class or method name, string value, exception message
  jint code = 0;     // exception: the code given to createException
};

struct Jvm {
  Jvm();
  Jvm(const Jvm&) = delete;
  Jvm& operator=(const Jvm&) = delete;
  ~Jvm();

  JNIEnv* env() { return &env_; }
  JavaVM* vm() { return &vm_; }

  std::vector<std::string> lookups;  // "name signature" of each GetStaticMethodID
  std::vector<std::string> created;  // "createException(code, message)"
  std::vector<std::string> thrown;   // messages, in order
  Object* pending = nullptr;
  Object* jniUtils = nullptr;        // the class FindClass gave for JNIUtils
  int monitorEnters = 0;
  int monitorExits = 0;
  std::deque<Object> objects;

 private:
  JNINativeInterface_ functions_{};
  JNIInvokeInterface_ invoke_{};
  JNIEnv env_{};
  JavaVM vm_{};
};

}  // namespace fakejvm
