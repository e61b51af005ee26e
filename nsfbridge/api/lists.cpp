// Text lists and character sets: build, edit and read Domino text lists, load and unload
// character-set descriptors, translate byte strings between character sets. List sizes,
// counts and entry numbers are WORDs that cross as Java shorts (unsigned on Domino's
// side). A native address Domino would read or write through raises NullPointerException
// when it is 0, before Domino is called.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/lists.h>
#include <notesapi/nls.h>

#include <cstdio>

#include "runtime/holders.h"
#include "runtime/lmbcs.h"
#include "runtime/messages.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

extern "C" {

// Lists by handle: Domino resizes the block, so its size goes in and comes back through a
// WORD slot, returned to Java after the check (0 after a failure).

// Domino writes the handle (4 bytes), the locked list's address (8) and its size (2) at
// the three addresses.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ListAllocate(JNIEnv* env, jclass, jshort numEntries,
                                                        jshort textSize, jboolean prefixDataType,
                                                        jlong rethList, jlong retpList,
                                                        jlong retListSize) {
  if (!requireAddress(env, rethList, "rethList") || !requireAddress(env, retpList, "retpList") ||
      !requireAddress(env, retListSize, "retListSize"))
    return JNI_FALSE;
  return checkStatus(env, ListAllocate(static_cast<WORD>(numEntries), static_cast<WORD>(textSize),
                                       prefixDataType ? TRUE : FALSE, at<DHANDLE>(rethList),
                                       at<void*>(retpList), at<WORD>(retListSize)));
}

// The copy's handle belongs to Java (zero-extended; 0 after a failure).
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ListDuplicate(JNIEnv* env, jclass, jlong pInList,
                                                         jboolean noteItem) {
  if (!requireAddress(env, pInList, "pInList")) return 0;
  OutHandle copy;
  return copy.take(
      checkStatus(env, ListDuplicate(at<const void>(pInList), noteItem ? TRUE : FALSE, copy.slot())));
}

JNIEXPORT jshort JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ListAddEntry(JNIEnv* env, jclass, jlong hList,
                                                        jboolean prefixDataType, jshort listSize,
                                                        jshort entryNumber, jstring text) {
  CountedLmbcsArg entry(env, text);
  if (!entry.ok()) return 0;  // too long or out of memory: pending
  WORD size = static_cast<WORD>(listSize);
  if (!checkStatus(env, ListAddEntry(toHandle(hList), prefixDataType ? TRUE : FALSE, &size,
                                     static_cast<WORD>(entryNumber), entry.get(), entry.wordLength())))
    return 0;
  return static_cast<jshort>(size);
}

// Into a list allocated with room for the text.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ListAddText(JNIEnv* env, jclass, jlong pList,
                                                       jboolean prefixDataType, jshort entryNumber,
                                                       jstring text) {
  if (!requireAddress(env, pList, "pList")) return;
  CountedLmbcsArg entry(env, text);
  if (!entry.ok()) return;
  checkStatus(env, ListAddText(at<void>(pList), prefixDataType ? TRUE : FALSE,
                               static_cast<WORD>(entryNumber), entry.get(), entry.wordLength()));
}

JNIEXPORT jshort JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ListRemoveEntry(JNIEnv* env, jclass, jlong hList,
                                                           jboolean prefixDataType,
                                                           jshort listSize, jshort entryNumber) {
  WORD size = static_cast<WORD>(listSize);
  if (!checkStatus(env, ListRemoveEntry(toHandle(hList), prefixDataType ? TRUE : FALSE, &size,
                                        static_cast<WORD>(entryNumber))))
    return 0;
  return static_cast<jshort>(size);
}

// Java passes no size: the slot starts at 0 rather than at whatever the stack held.
JNIEXPORT jshort JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ListRemoveAllEntries(JNIEnv* env, jclass, jlong hList,
                                                                jboolean prefixDataType) {
  WORD listSize = 0;
  if (!checkStatus(env, ListRemoveAllEntries(toHandle(hList), prefixDataType ? TRUE : FALSE,
                                             &listSize)))
    return 0;
  return static_cast<jshort>(listSize);
}

// Lists by address. No STATUS for the count and the size: they never raise, except for a
// null address.

JNIEXPORT jshort JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ListGetNumEntries(JNIEnv* env, jclass, jlong pList,
                                                             jboolean prefixDataType) {
  if (!requireAddress(env, pList, "pList")) return 0;
  return static_cast<jshort>(ListGetNumEntries(at<const void>(pList), prefixDataType ? TRUE : FALSE));
}

JNIEXPORT jshort JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ListGetSize(JNIEnv* env, jclass, jlong pList,
                                                       jboolean prefixDataType) {
  if (!requireAddress(env, pList, "pList")) return 0;
  return static_cast<jshort>(ListGetSize(at<const void>(pList), prefixDataType ? TRUE : FALSE));
}

// Exactly the entry's bytes, which lie inside the list without a terminator.
JNIEXPORT jstring JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ListGetText(JNIEnv* env, jclass, jlong pList,
                                                       jboolean prefixDataType, jshort entryNumber) {
  if (!requireAddress(env, pList, "pList")) return nullptr;
  char* textPointer = nullptr;
  WORD textLength = 0;
  if (!checkStatus(env, ListGetText(at<const void>(pList), prefixDataType ? TRUE : FALSE,
                                    static_cast<WORD>(entryNumber), &textPointer, &textLength)))
    return nullptr;
  if (textPointer == nullptr) return env->NewStringUTF("");
  return lmbcsToString(env, textPointer, textLength);
}

// Character sets. Descriptors cross as whole pointers and belong to Java until unloaded.

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NLS_1load_1charset(JNIEnv* env, jclass, jshort csid) {
  NLS_PINFO pInfo = nullptr;
  if (!checkNLSStatus(env, NLS_load_charset(static_cast<WORD>(csid), &pInfo))) return 0;
  return toJava(pInfo);
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NLS_1unload_1charset(JNIEnv* env, jclass, jlong pInfo) {
  return checkNLSStatus(env, NLS_unload_charset(at<NLS_INFO>(pInfo)));
}

// Both buffers are Java's. The size goes in and comes back through pSize, whatever the
// outcome; a trace line names the size handed to Domino.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NLS_1translate(JNIEnv* env, jclass, jlong pString,
                                                          jshort len, jlong pStringTarget,
                                                          jobject pSize, jshort controlFlags,
                                                          jlong pInfo) {
  NlsSizeArg size(env, pSize);
  if (!size.ok()) return;
  char buffer[50] = {};
  std::snprintf(buffer, sizeof buffer, "Using pSize %u", static_cast<unsigned>(*size.get()));
  printMessage(buffer);
  checkNLSStatus(env, NLS_translate(at<const BYTE>(pString), static_cast<WORD>(len),
                                    at<BYTE>(pStringTarget), size.get(),
                                    static_cast<WORD>(controlFlags), at<NLS_INFO>(pInfo)));
}

}  // extern "C"
