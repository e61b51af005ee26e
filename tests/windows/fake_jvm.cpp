/*
 * Implements the JNI calls as plain functions that read and write one Jvm through the shared
 * current pointer, so a Jvm has to be constructed before they run. The constructor fills the whole
 * table with aborting stubs, then overwrites the slots it provides. Handles given to the caller
 * are addresses of Object entries, cast to JNI types and cast back by obj. Throwing sets pending
 * and appends to thrown; ExceptionClear resets pending alone, so the record survives.
 */
#include "fake_jvm.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace fakejvm {
namespace {

Jvm* current = nullptr;

// The returned address becomes a JNI handle, so it has to stay valid as more objects arrive:
// push_back on a deque leaves existing elements in place, where a vector could move them.
Object* add(Object o) {
  current->objects.push_back(std::move(o));
  return &current->objects.back();
}
Object* obj(const void* o) { return static_cast<Object*>(const_cast<void*>(o)); }

template <size_t Slot>
void JNICALL unexpected() {
  std::fprintf(stderr, "fake JVM: JNI function in slot %u is not provided\n", static_cast<unsigned>(Slot));
  std::abort();
}

// A stub gets no slot number at run time, so each slot has its own instantiation with the index
// compiled in.
template <size_t... Slot>
void fillUnexpected(void** slots, std::index_sequence<Slot...>) {
  ((slots[Slot] = reinterpret_cast<void*>(&unexpected<Slot>)), ...);
}

jint JNICALL GetEnv(JavaVM*, void** env, jint) {
  *env = current->env();
  return JNI_OK;
}

jclass JNICALL FindClass(JNIEnv*, const char* name) {
  Object* c = add({"class", name});
  // Each lookup adds a new Object, so a repeated one replaces the pointer MonitorEnter compares
  // with.
  if (std::strcmp(name, "com/velkora/domino/napi/JNIUtils") == 0) current->jniUtils = c;
  return reinterpret_cast<jclass>(c);
}

// Handing back the same pointer keeps a global reference to the class equal to jniUtils, which
// MonitorEnter checks.
jobject JNICALL NewGlobalRef(JNIEnv*, jobject o) { return o; }
void JNICALL DeleteLocalRef(JNIEnv*, jobject) {}

jmethodID JNICALL GetStaticMethodID(JNIEnv*, jclass, const char* name, const char* signature) {
  current->lookups.push_back(std::string(name) + " " + signature);
  return reinterpret_cast<jmethodID>(add({"method", name}));
}

jint JNICALL MonitorEnter(JNIEnv*, jobject o) {
  if (o != reinterpret_cast<jobject>(current->jniUtils)) std::abort();  // the library's only lock
  ++current->monitorEnters;
  return JNI_OK;
}

jint JNICALL MonitorExit(JNIEnv*, jobject) {
  ++current->monitorExits;
  return JNI_OK;
}

jstring JNICALL NewStringUTF(JNIEnv*, const char* s) { return reinterpret_cast<jstring>(add({"string", s})); }

// Domino's texts here are ASCII: one char per unit is enough.
jstring JNICALL NewString(JNIEnv*, const jchar* units, jsize length) {
  std::string s;
  for (jsize i = 0; i < length; ++i) s += static_cast<char>(units[i]);
  return reinterpret_cast<jstring>(add({"string", s}));
}

// The C++ wrapper CallStaticObjectMethod forwards its variable arguments here. They are read as a
// jint, then an object: code 5 with message "x" records "createException(5, x)".
jobject JNICALL CallStaticObjectMethodV(JNIEnv*, jclass, jmethodID method, va_list args) {
  const std::string& name = obj(method)->text;
  if (name != "createException" && name != "createExceptionWithoutStackTrace") std::abort();
  jint code = va_arg(args, jint);
  Object* message = obj(va_arg(args, jobject));
  current->created.push_back(name + "(" + std::to_string(code) + ", " + message->text + ")");
  Object* e = add({"exception", message->text});
  e->code = code;
  return reinterpret_cast<jobject>(e);
}

jint JNICALL Throw(JNIEnv*, jthrowable t) {
  current->pending = obj(t);
  current->thrown.push_back(obj(t)->text);
  return 0;
}

jint JNICALL ThrowNew(JNIEnv*, jclass c, const char* message) {
  // The class name goes in front, so class "A" with message "x" is recorded as "A: x", while Throw
  // records the bare message.
  current->pending = add({"exception", obj(c)->text + ": " + message});
  current->thrown.push_back(current->pending->text);
  return 0;
}

jboolean JNICALL ExceptionCheck(JNIEnv*) { return current->pending != nullptr; }
jthrowable JNICALL ExceptionOccurred(JNIEnv*) { return reinterpret_cast<jthrowable>(current->pending); }
void JNICALL ExceptionDescribe(JNIEnv*) {}
void JNICALL ExceptionClear(JNIEnv*) { current->pending = nullptr; }

}  // namespace

Jvm::Jvm() {
  constexpr size_t kSlots = sizeof(JNINativeInterface_) / sizeof(void*);
  fillUnexpected(reinterpret_cast<void**>(&functions_), std::make_index_sequence<kSlots>());
  functions_.FindClass = FindClass;
  functions_.NewGlobalRef = NewGlobalRef;
  functions_.DeleteLocalRef = DeleteLocalRef;
  functions_.GetStaticMethodID = GetStaticMethodID;
  functions_.MonitorEnter = MonitorEnter;
  functions_.MonitorExit = MonitorExit;
  functions_.NewStringUTF = NewStringUTF;
  functions_.NewString = NewString;
  functions_.CallStaticObjectMethodV = CallStaticObjectMethodV;
  functions_.Throw = Throw;
  functions_.ThrowNew = ThrowNew;
  functions_.ExceptionCheck = ExceptionCheck;
  functions_.ExceptionOccurred = ExceptionOccurred;
  functions_.ExceptionDescribe = ExceptionDescribe;
  functions_.ExceptionClear = ExceptionClear;
  invoke_.GetEnv = GetEnv;
  env_.functions = &functions_;
  vm_.functions = &invoke_;
  current = this;
}

Jvm::~Jvm() { current = nullptr; }

}  // namespace fakejvm
