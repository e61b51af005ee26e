// Rich text, MIME and ODS: walk the records of a composite value through a Java callback,
// convert a note's body between rich text and MIME, test a MIME part for being multipart,
// look up media types and extensions, and convert structures between their on-disk and
// in-memory forms. Every address crosses whole and points at memory Java owns or locked.
//
// The functions without a STATUS cannot report a bad address, and the server would
// dereference it: an address of 0 raises NullPointerException (naming the parameter)
// before the server is called. A lookup buffer of size 0 is never written, so its
// address may be 0.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/mime.h>
#include <notesapi/richtext.h>

#include <type_traits>

#include "callbacks/callbacks.h"
#include "runtime/holders.h"
#include "runtime/lmbcs.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

namespace {

// A buffer the server fills: 0 is allowed only where nothing is to be written.
bool requireBuffer(JNIEnv* env, jlong address, jshort size, const char* parameter) {
  return size == 0 || requireAddress(env, address, parameter);
}

// The pointer stored at `address` (Java's memory), which the server reads and moves on.
// False, with NullPointerException pending, when the address or the pointer is 0.
bool requirePointerAt(JNIEnv* env, jlong address, const char* parameter, const char* pointee) {
  if (!requireAddress(env, address, parameter)) return false;
  if (*at<void*>(address) != nullptr) return true;
  throwJavaException(env, "java/lang/NullPointerException", pointee);
  return false;
}

}  // namespace

extern "C" {

// A null itemValue names no value: nothing is called or raised. A callback answering 413
// or 1540 (flag bits aside) ends the walk quietly; any other code raises, and an
// exception the callback threw reaches the caller as it is.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_EnumCompositeBuffer(JNIEnv* env, jclass,
                                                               jobject itemValue,
                                                               jint itemValueLength,
                                                               jobject actionRoutine) {
  ByValue<BLOCKID> value(env, itemValue);
  if (!value.present()) return;
  if (!requireProc(env, actionRoutine, "actionRoutinePtr")) return;
  ActionArg callback(env, actionRoutine);
  checkCallbackStatus(env,
                      EnumCompositeBuffer(value.get(), static_cast<DWORD>(itemValueLength),
                                          callback.routine(), callback.context()),
                      {kEnumerationStopped, kCompositeWalkStopped});
}

// The compound-text handle is a pointer and crosses whole.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_MIMEConvertCDParts(JNIEnv* env, jclass, jlong hNote,
                                                              jboolean bCanonical,
                                                              jboolean bIsMIME, jlong hCC) {
  return checkStatus(env, MIMEConvertCDParts(toHandle(hNote), bCanonical ? TRUE : FALSE,
                                             bIsMIME ? TRUE : FALSE,
                                             at<std::remove_pointer_t<CCHANDLE>>(hCC)));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_MIMEEntityIsMultiPart(JNIEnv* env, jclass,
                                                                 jlong pEntity) {
  if (!requireAddress(env, pEntity, "pEntity")) return JNI_FALSE;
  return lowByte(MIMEEntityIsMultiPart(at<std::remove_pointer_t<PMIMEENTITY>>(pEntity)));
}

// The server fills Java's buffers; an answer that does not fit whole comes back as "".
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_MimeGetTypeInfoFromExt(
    JNIEnv* env, jclass, jstring ext, jlong typeBuf, jshort typeBufLen, jlong subtypeBuf,
    jshort subtypeBufLen, jlong descrBuf, jshort descrBufLen) {
  if (!requireBuffer(env, typeBuf, typeBufLen, "typeBuf") ||
      !requireBuffer(env, subtypeBuf, subtypeBufLen, "subtypeBuf") ||
      !requireBuffer(env, descrBuf, descrBufLen, "descrBuf"))
    return;
  LmbcsArg extension(env, ext);
  if (!extension.ok()) return;  // out of memory, pending
  MimeGetTypeInfoFromExt(extension.get(), at<char>(typeBuf), static_cast<WORD>(typeBufLen),
                         at<char>(subtypeBuf), static_cast<WORD>(subtypeBufLen), at<char>(descrBuf),
                         static_cast<WORD>(descrBufLen));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_MimeGetExtFromTypeInfo(JNIEnv* env, jclass,
                                                                  jstring type, jstring subtype,
                                                                  jlong extBuf, jshort extBufLen,
                                                                  jlong descrBuf,
                                                                  jshort descrBufLen) {
  if (!requireBuffer(env, extBuf, extBufLen, "extBuf") ||
      !requireBuffer(env, descrBuf, descrBufLen, "descrBuf"))
    return;
  LmbcsArg mediaType(env, type);
  if (!mediaType.ok()) return;
  LmbcsArg mediaSubtype(env, subtype);
  if (!mediaSubtype.ok()) return;
  MimeGetExtFromTypeInfo(mediaType.get(), mediaSubtype.get(), at<char>(extBuf),
                         static_cast<WORD>(extBufLen), at<char>(descrBuf),
                         static_cast<WORD>(descrBufLen));
}

// 0 for a type the server does not know.
JNIEXPORT jshort JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ODSLength(JNIEnv*, jclass, jshort type) {
  return static_cast<jshort>(ODSLength(static_cast<WORD>(type)));
}

// ppSrc is the address of Java's pointer to the on-disk data; the server moves that
// pointer past what it read.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ODSReadMemory(JNIEnv* env, jclass, jlong ppSrc,
                                                         jshort type, jlong pDest,
                                                         jshort iterations) {
  if (!requirePointerAt(env, ppSrc, "ppSrc", "*ppSrc") || !requireAddress(env, pDest, "pDest")) return;
  ODSReadMemory(at<void*>(ppSrc), static_cast<WORD>(type), at<void>(pDest),
                static_cast<WORD>(iterations));
}

// ppDest is the address of Java's pointer to the on-disk room; the server moves that
// pointer past what it wrote.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ODSWriteMemory(JNIEnv* env, jclass, jlong ppDest,
                                                          jshort type, jlong pSrc,
                                                          jshort iterations) {
  if (!requirePointerAt(env, ppDest, "ppDest", "*ppDest") || !requireAddress(env, pSrc, "pSrc")) return;
  ODSWriteMemory(at<void*>(ppDest), static_cast<WORD>(type), at<const void>(pSrc),
                 static_cast<WORD>(iterations));
}

}  // extern "C"
