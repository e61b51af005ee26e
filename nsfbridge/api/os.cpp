// Operating-system services.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/nls.h>
#include <notesapi/os.h>

#include <cstdlib>
#include <cstring>

#include "runtime/dynamic.h"
#include "runtime/holders.h"
#include "runtime/lmbcs.h"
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

// ---- Environment, directories, network paths, translation, character sets, strings ----

namespace {

constexpr size_t kPathLength = 256;  // MAXPATH

// A path Domino wrote into a buffer of kPathLength bytes: up to its terminator, never
// past the buffer.
jstring pathString(JNIEnv* env, const char* buffer) {
  const void* end = std::memchr(buffer, '\0', kPathLength);
  return lmbcsToString(env, buffer, end != nullptr ? static_cast<const char*>(end) - buffer
                                                   : static_cast<long>(kPathLength));
}

}  // namespace

extern "C" {

// The environment. OSGetEnvironmentInt is OSGetEnvironmentLong cut to 32 bits; the long
// form is sign-extended.

JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSGetEnvironmentInt(JNIEnv* env, jclass, jstring name) {
  LmbcsArg variable(env, name);
  if (!variable.ok()) return 0;
  return static_cast<jint>(OSGetEnvironmentLong(variable.get()));
}

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSGetEnvironmentLong(JNIEnv* env, jclass, jstring name) {
  LmbcsArg variable(env, name);
  if (!variable.ok()) return 0;
  return static_cast<jlong>(OSGetEnvironmentLong(variable.get()));
}

// Null when the setting does not exist. Domino writes up to the length it is given and
// then a terminator, so the buffer holds one byte more than that length.
JNIEXPORT jstring JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSGetEnvironmentString(JNIEnv* env, jclass,
                                                                  jstring name) {
  LmbcsArg variable(env, name);
  if (!variable.ok()) return nullptr;
  constexpr WORD kValueLength = 0x1000;
  char retBuffer[kValueLength + 1];
  retBuffer[0] = '\0';
  if (!lowByte(OSGetEnvironmentString(variable.get(), retBuffer, kValueLength))) return nullptr;
  retBuffer[kValueLength] = '\0';
  return lmbcsToString(env, retBuffer, -1);
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSSetEnvironmentInt(JNIEnv* env, jclass, jstring name,
                                                               jint value) {
  LmbcsArg variable(env, name);
  if (!variable.ok()) return;
  OSSetEnvironmentInt(variable.get(), value);
}

// A null or empty value passes a null pointer, which removes the setting.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSSetEnvironmentVariable(JNIEnv* env, jclass,
                                                                    jstring name, jstring value) {
  LmbcsArg variable(env, name);
  if (!variable.ok()) return;
  LmbcsArg text(env, value);
  if (!text.ok()) return;
  OSSetEnvironmentVariable(variable.get(), text.get());
}

// Directories, into path buffers of MAXPATH bytes.

JNIEXPORT jstring JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSGetDataDirectory(JNIEnv* env, jclass) {
  char retBuffer[kPathLength] = {};
  OSGetDataDirectory(retBuffer);
  return pathString(env, retBuffer);
}

JNIEXPORT jstring JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSGetExecutableDirectory(JNIEnv* env, jclass) {
  char retBuffer[kPathLength] = {};
  OSGetExecutableDirectory(retBuffer);
  return pathString(env, retBuffer);
}

// A null port name passes a null pointer; an empty one an empty text, from a heap copy of
// the port (null with OutOfMemoryError pending, Domino not called, when there is no room).
JNIEXPORT jstring JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSPathNetConstruct(JNIEnv* env, jclass,
                                                              jstring portNameLMBCS,
                                                              jstring serverName,
                                                              jstring fileName) {
  HeapPtr<char> port;
  if (portNameLMBCS != nullptr) {
    LmbcsArg converted(env, portNameLMBCS);
    if (!converted.ok()) return nullptr;
    const size_t length = converted.length();
    port.reset(static_cast<char*>(std::malloc(length + 1)));
    if (!port) {
      throwJavaException(env, "java/lang/OutOfMemoryError", "no memory for a port name");
      return nullptr;
    }
    if (length != 0) std::memcpy(port.get(), converted.get(), length);
    port.get()[length] = '\0';
  }
  LmbcsArg server(env, serverName);
  if (!server.ok()) return nullptr;
  LmbcsArg file(env, fileName);
  if (!file.ok()) return nullptr;
  char retBuffer[kPathLength] = {};
  if (!checkStatus(env, OSPathNetConstruct(port.get(), server.get(), file.get(), retBuffer)))
    return nullptr;
  return pathString(env, retBuffer);
}

// Translation between Java's native buffers. The byte count answered is an unsigned WORD
// in a Java short. An address of 0 that Domino would read or write raises
// NullPointerException.
JNIEXPORT jshort JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSTranslate(JNIEnv* env, jclass, jshort translateMode,
                                                       jlong in, jshort inLength, jlong out,
                                                       jshort outLength) {
  if ((inLength != 0 && !requireAddress(env, in, "in")) ||
      (outLength != 0 && !requireAddress(env, out, "out")))
    return 0;
  return static_cast<jshort>(OSTranslate(static_cast<WORD>(translateMode), at<const char>(in),
                                         static_cast<WORD>(inLength), at<char>(out),
                                         static_cast<WORD>(outLength)));
}

// The library's own character-set descriptors, as whole pointers.

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSGetLMBCSCLS(JNIEnv*, jclass) {
  return toJava(OSGetLMBCSCLS());
}

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSGetNativeCLS(JNIEnv*, jclass) {
  return toJava(OSGetNativeCLS());
}

// A message string: the code's low 14 bits, from Domino's table (module 0) or a loaded
// module's, exactly as many bytes as Domino wrote.
JNIEXPORT jstring JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSLoadString(JNIEnv* env, jclass, jlong hModule,
                                                        jshort stringCode) {
  constexpr WORD kStringLength = 0x1ff;
  char buffer[kStringLength + 1];
  const WORD length = OSLoadString(at<void>(hModule), ERR(static_cast<STATUS>(stringCode)), buffer,
                                   kStringLength);
  return lmbcsToString(env, buffer, within(length, kStringLength));
}

}  // extern "C"
