// HTML conversion: the engine's start and stop, converters with their options and
// properties, the conversion of a note, an item or one element, the produced text in
// pieces, and the references found in it. Two wrappers build native arrays from Java
// arrays (the option strings, the URL arguments); both check every allocation and free
// what they built on every path. Every non-zero STATUS raises.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/errors.h>
#include <notesapi/html.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "memory/class_ids.h"
#include "runtime/arrays.h"
#include "runtime/holders.h"
#include "runtime/lmbcs.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

extern "C" {

// ---- The engine and converters ----

// True once the engine runs for this process; pair it with HTMLProcessTerminate.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_HTMLProcessInitialize(JNIEnv* env, jclass) {
  return checkStatus(env, HTMLProcessInitialize());
}

// Never raises.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_HTMLProcessTerminate(JNIEnv*, jclass) {
  HTMLProcessTerminate();
}

// The converter's handle, 0 after an error.
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_HTMLCreateConverter(JNIEnv* env, jclass) {
  OutValue<HTMLHANDLE> hHTML;
  return hHTML.take<jint>(checkStatus(env, HTMLCreateConverter(hHTML.slot())));
}

// Frees the converter with its text and references; false after an error.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_HTMLDestroyConverter(JNIEnv* env, jclass, jlong hHTML) {
  return checkStatus(env, HTMLDestroyConverter(toHandle(hHTML)));
}

// The options reach Domino as modified UTF-8, not LMBCS, in a null-terminated array. A null
// array is an empty one; a null element raises NullPointerException before Domino is called.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_HTMLSetHTMLOptions(JNIEnv* env, jclass, jlong hHTML,
                                                              jobjectArray options) {
  StringListArg list(env, options, "options");
  if (!list.ok()) return JNI_FALSE;
  return checkStatus(env, HTMLSetHTMLOptions(toHandle(hHTML), list.get()));
}

// Domino writes the property's value at `value`; false after an error.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_HTMLGetProperty(JNIEnv* env, jclass, jlong hHTML,
                                                           jint propertyType, jlong value) {
  return checkStatus(env, HTMLGetProperty(toHandle(hHTML), static_cast<HTMLAPI_PROP_TYPE>(propertyType),
                                          at<void>(value)));
}

// Domino reads the property's value at `value`; false after an error.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_HTMLSetProperty(JNIEnv* env, jclass, jlong hHTML,
                                                           jint propertyType, jlong value) {
  return checkStatus(env, HTMLSetProperty(toHandle(hHTML), static_cast<HTMLAPI_PROP_TYPE>(propertyType),
                                          at<void>(value)));
}

// ---- Conversions ----

// The whole note; `args` (may be null) are copied into one native array for the call.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_HTMLConvertNote(JNIEnv* env, jclass, jlong hHTML,
                                                           jlong hDb, jlong hNote,
                                                           jobjectArray args) {
  StructArrayArg<HTMLAPI_URLArg> records(env, args, "args");
  if (!records.ok()) return;
  checkStatus(env, HTMLConvertNote(toHandle(hHTML), toHandle(hDb), toHandle(hNote), records.count(),
                                   records.get()));
}

// One item of the note.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_HTMLConvertItem(JNIEnv* env, jclass, jlong hHTML,
                                                           jlong hDb, jlong hNote,
                                                           jstring itemName) {
  LmbcsArg name(env, itemName);
  if (!name.ok()) return;
  checkStatus(env, HTMLConvertItem(toHandle(hHTML), toHandle(hDb), toHandle(hNote), name.get()));
}

// One element (list entry) of an item, from a byte offset on.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_HTMLConvertElement(JNIEnv* env, jclass, jlong hHTML,
                                                              jlong hDb, jlong hNote,
                                                              jstring itemName, jint itemIndex,
                                                              jint offset) {
  LmbcsArg name(env, itemName);
  if (!name.ok()) return;
  checkStatus(env, HTMLConvertElement(toHandle(hHTML), toHandle(hDb), toHandle(hNote), name.get(),
                                      static_cast<DWORD>(itemIndex), static_cast<DWORD>(offset)));
}

// ---- Text and references ----

// `textLength` holds the buffer's size on entry and the bytes written on return (on the
// failure path too). A negative size raises IllegalArgumentException and a buffer address
// of 0 with room in it NullPointerException, before Domino is called; the object then keeps
// its value. Pieces are cut at byte boundaries: concatenated, they are the whole UTF-8 text.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_HTMLGetText(JNIEnv* env, jclass, jlong hHTML,
                                                       jint startingOffset, jobject textLength,
                                                       jlong text) {
  InOutIntRefArg length(env, textLength);
  if (!length.ok()) return;
  if (static_cast<jint>(length.value()) < 0) {
    throwJavaException(env, "java/lang/IllegalArgumentException", "textLength is negative");
    return;
  }
  if (length.value() > 0 && !requireAddress(env, text, "text")) return;
  checkStatus(env, HTMLGetText(toHandle(hHTML), static_cast<DWORD>(startingOffset), length.get(),
                               at<char>(text)));
}

// The memory handle of reference `index`, owned by the converter; 0 after an error.
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_HTMLGetReference(JNIEnv* env, jclass, jlong hHTML,
                                                            jlong index) {
  OutValue<DHANDLE> hRef;
  return hRef.take<jint>(
      checkStatus(env, HTMLGetReference(toHandle(hHTML), static_cast<DWORD>(index), hRef.slot())));
}

// The address of the locked record (HTMLAPIReference layout); the caller unlocks the handle
// with OSUnlockObject. 0 after an error.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_HTMLLockAndFixupReference(JNIEnv* env, jclass,
                                                                     jlong hRef) {
  HTMLAPIReference* record = nullptr;
  if (!checkStatus(env, HTMLLockAndFixupReference(toHandle(hRef), &record))) return 0;
  return toJava(record);
}

// Rewrites the link of reference `index` in the produced text.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_HTMLSetReferenceText(JNIEnv* env, jclass, jlong hHTML,
                                                                jlong index, jstring refText) {
  LmbcsArg text(env, refText);
  if (!text.ok()) return;
  checkStatus(env, HTMLSetReferenceText(toHandle(hHTML), static_cast<DWORD>(index), text.get()));
}

}  // extern "C"
