// Server add-in services: idle and elapsed tests, console and status lines, the event
// log and the server list.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/addin.h>

#include <cstdint>

#include "runtime/holders.h"
#include "runtime/lmbcs.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

namespace {

// A null or empty Java string logs an empty line: "%s" must not meet a null pointer.
const char* formatArgument(const LmbcsArg& text) { return text.get() != nullptr ? text.get() : ""; }

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AddInIdle(JNIEnv*, jclass) {
  return lowByte(AddInIdle());
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AddInIdleDelay(JNIEnv*, jclass, jint delay) {
  return lowByte(AddInIdleDelay(static_cast<DWORD>(delay)));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AddInSecondsHaveElapsed(JNIEnv*, jclass, jint seconds) {
  return lowByte(AddInSecondsHaveElapsed(static_cast<DWORD>(seconds)));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AddInDayHasElapsed(JNIEnv*, jclass) {
  return lowByte(AddInDayHasElapsed());
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AddInShouldTerminate(JNIEnv*, jclass) {
  return lowByte(AddInShouldTerminate());
}

// The server formats its log lines like printf. Java's text is never the format: a "%s"
// or "%n" typed by a user would read or write through arbitrary memory. It goes in as
// the argument of a constant "%s", which logs the same line for every text without "%".

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AddInLogErrorText(JNIEnv* env, jclass, jstring text,
                                                             jshort additionalError) {
  LmbcsArg lmbcs(env, text);
  if (!lmbcs.ok()) return;
  AddInLogErrorText("%s", static_cast<STATUS>(additionalError), formatArgument(lmbcs));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AddInLogMessageText(JNIEnv* env, jclass, jstring text,
                                                               jshort additionalError) {
  LmbcsArg lmbcs(env, text);
  if (!lmbcs.ok()) return;
  AddInLogMessageText("%s", static_cast<STATUS>(additionalError), formatArgument(lmbcs));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AddInSetStatusText(JNIEnv* env, jclass, jstring text) {
  LmbcsArg lmbcs(env, text);
  if (!lmbcs.ok()) return;
  AddInSetStatusText(lmbcs.get());
}

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AddInCreateStatusLine(JNIEnv* env, jclass,
                                                                 jstring taskName) {
  LmbcsArg name(env, taskName);
  if (!name.ok()) return 0;
  return static_cast<jlong>(AddInCreateStatusLine(name.get()));  // zero-extended
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AddInSetStatusLine(JNIEnv* env, jclass, jlong statusLine,
                                                              jstring text) {
  LmbcsArg lmbcs(env, text);
  if (!lmbcs.ok()) return;
  AddInSetStatusLine(toHandle(statusLine), lmbcs.get());
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AddInDeleteStatusLine(JNIEnv*, jclass,
                                                                 jlong statusLine) {
  AddInDeleteStatusLine(toHandle(statusLine));
}

// Java passes the module as a 32-bit value; Domino takes it pointer-sized, sign-extended.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_LogEventText(JNIEnv* env, jclass, jstring message,
                                                        jint module, jshort additionalError) {
  LmbcsArg text(env, message);
  if (!text.ok()) return;
  HMODULE hModule = reinterpret_cast<HMODULE>(static_cast<intptr_t>(module));
  checkStatus(
      env, LogEventText("%s", hModule, static_cast<STATUS>(additionalError), formatArgument(text)));
}

// The caller owns the returned text list and frees it with OSMemFree.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSGetServerList(JNIEnv* env, jclass, jstring portName) {
  LmbcsArg port(env, portName);
  if (!port.ok()) return 0;
  OutHandle list;
  return list.take(checkStatus(env, NSGetServerList(port.get(), list.slot())));
}

}  // extern "C"
