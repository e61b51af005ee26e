// Items of an open note: look them up by name or walk them, read them as text, write
// text, time, number and raw values, append, delete, scan them through a Java callback,
// and reach a MIME part from its item. Item and value BLOCKIDs returned to Java address
// Domino memory; no value is ever copied here.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/errors.h>
#include <notesapi/nsf.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "callbacks/callbacks.h"
#include "runtime/holders.h"
#include "runtime/lmbcs.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

extern "C" {

// Lookups. An absent item (546) is routine for callers that probe, so its exception is
// built without a stack trace. The reference objects are written back on every path.

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFItemInfo(JNIEnv* env, jclass, jlong hNote,
                                                       jstring itemName, jobject itemBlockId,
                                                       jobject valueDataType, jobject valueBlockId,
                                                       jobject valueLen) {
  CountedLmbcsArg name(env, itemName);
  if (!name.ok()) return;  // out of memory, pending
  StructArg<BLOCKID> item(env, itemBlockId);
  ShortRefArg dataType(env, valueDataType);
  StructArg<BLOCKID> value(env, valueBlockId);
  IntRefArg length(env, valueLen);
  checkStatus(env,
              NSFItemInfo(toHandle(hNote), name.get(), name.wordLength(), item.get(),
                          dataType.get(), value.get(), length.get()),
              {kItemNotFound});
}

// A null NextItem has no successor to look from: nothing is called or raised.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFItemInfoNext(JNIEnv* env, jclass, jlong hNote,
                                                           jobject NextItem, jstring itemName,
                                                           jobject item_blockid, jobject value_type,
                                                           jobject value_blockid,
                                                           jobject value_len) {
  ByValue<BLOCKID> next(env, NextItem);
  if (!next.present()) return;
  CountedLmbcsArg name(env, itemName);
  if (!name.ok()) return;
  StructArg<BLOCKID> item(env, item_blockid);
  ShortRefArg dataType(env, value_type);
  StructArg<BLOCKID> value(env, value_blockid);
  IntRefArg length(env, value_len);
  checkStatus(env,
              NSFItemInfoNext(toHandle(hNote), next.get(), name.get(), name.wordLength(),
                              item.get(), dataType.get(), value.get(), length.get()),
              {kItemNotFound});
}

// No STATUS. Domino writes the name into Java's buffer and its length into name_len_ptr.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFItemQueryEx(
    JNIEnv* env, jclass, jlong hNote, jobject item_bid, jlong item_name, jshort return_buf_len,
    jobject name_len_ptr, jobject item_flags_ptr, jobject value_datatype_ptr, jobject value_bid_ptr,
    jobject value_len_ptr, jobject retReqByte, jobject retDupItemID) {
  ByValue<BLOCKID> item(env, item_bid);
  if (!item.present()) return;
  ShortRefArg nameLength(env, name_len_ptr);
  ShortRefArg flags(env, item_flags_ptr);
  ShortRefArg dataType(env, value_datatype_ptr);
  StructArg<BLOCKID> value(env, value_bid_ptr);
  IntRefArg valueLength(env, value_len_ptr);
  ByteRefArg seqByte(env, retReqByte);
  ByteRefArg dupItemId(env, retDupItemID);
  NSFItemQueryEx(toHandle(hNote), item.get(), at<char>(item_name),
                 static_cast<WORD>(return_buf_len), nameLength.get(), flags.get(), dataType.get(),
                 value.get(), valueLength.get(), seqByte.get(), dupItemId.get());
}

// A test, not a lookup: any failure is simply "not present", and no exception is built.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFItemIsPresent(JNIEnv* env, jclass, jlong hNote,
                                                            jstring itemName) {
  CountedLmbcsArg name(env, itemName);
  if (!name.ok()) return JNI_FALSE;  // out of memory, pending
  return NSFItemInfo(toHandle(hNote), name.get(), name.wordLength(), nullptr, nullptr, nullptr,
                     nullptr) == NOERROR
             ? JNI_TRUE
             : JNI_FALSE;
}

// Reading as text: no STATUS, never a Domino exception. A buffer length of 0 leaves no
// room for even the terminator, so the answer is "" without asking Domino. The length
// is taken as unsigned: a Java short of -1 is a 65535-byte buffer.

JNIEXPORT jstring JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFItemGetText(JNIEnv* env, jclass, jlong hNote,
                                                          jstring itemName, jshort bufferLength) {
  const WORD length = static_cast<WORD>(bufferLength);
  if (length == 0) return env->NewStringUTF("");
  LmbcsArg name(env, itemName);
  if (!name.ok()) return nullptr;
  TextBuffer buffer(env, length, "no memory for an item's text");
  if (buffer.get() == nullptr) return nullptr;  // OutOfMemoryError pending
  const WORD answered =
      within(NSFItemGetText(toHandle(hNote), name.get(), buffer.get(), length), length);
  // Up to the first NUL, never beyond what Domino says it wrote.
  const char* end = static_cast<const char*>(std::memchr(buffer.get(), '\0', answered));
  return lmbcsToString(env, buffer.get(), end != nullptr ? end - buffer.get() : answered);
}

// Domino separates the values of a list with NUL here; Java gets one line per value.
JNIEXPORT jstring JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFItemConvertToText(JNIEnv* env, jclass, jlong hNote,
                                                                jstring itemName,
                                                                jshort bufferLength,
                                                                jbyte separator) {
  const WORD length = static_cast<WORD>(bufferLength);
  if (length == 0) return env->NewStringUTF("");
  LmbcsArg name(env, itemName);
  if (!name.ok()) return nullptr;
  TextBuffer buffer(env, length, "no memory for an item's text");
  if (buffer.get() == nullptr) return nullptr;  // OutOfMemoryError pending
  buffer.get()[0] = '\0';
  const WORD answered = within(NSFItemConvertToText(toHandle(hNote), name.get(), buffer.get(),
                                                    length, static_cast<char>(separator)),
                               length);
  for (WORD i = 0; i < answered; ++i) {
    if (buffer.get()[i] == '\0') buffer.get()[i] = '\n';
  }
  return lmbcsToString(env, buffer.get(), answered);
}

// Writing values.

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFItemSetText(JNIEnv* env, jclass, jlong hNote,
                                                          jstring itemName, jstring value) {
  LmbcsArg name(env, itemName);
  if (!name.ok()) return;
  CountedLmbcsArg text(env, value);
  if (!text.ok()) return;
  checkStatus(env, NSFItemSetText(toHandle(hNote), name.get(), text.get(), text.wordLength()));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFItemSetTextSummary(JNIEnv* env, jclass, jlong hNote,
                                                                 jstring itemName, jstring value,
                                                                 jboolean summary) {
  LmbcsArg name(env, itemName);
  if (!name.ok()) return;
  CountedLmbcsArg text(env, value);
  if (!text.ok()) return;
  checkStatus(env, NSFItemSetTextSummary(toHandle(hNote), name.get(), text.get(), text.wordLength(),
                                         summary ? TRUE : FALSE));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFItemSetTime(JNIEnv* env, jclass, jlong hNote,
                                                          jstring itemName, jobject timeDate) {
  LmbcsArg name(env, itemName);
  if (!name.ok()) return;
  StructArg<TIMEDATE> time(env, timeDate);
  checkStatus(env, NSFItemSetTime(toHandle(hNote), name.get(), time.get()));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFItemSetNumber(JNIEnv* env, jclass, jlong hNote,
                                                            jstring itemName, jdouble value) {
  LmbcsArg name(env, itemName);
  if (!name.ok()) return;
  const NUMBER number = value;
  checkStatus(env, NSFItemSetNumber(toHandle(hNote), name.get(), &number));
}

// The value bytes are Java's (typically from C.malloc), starting with their WORD type.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFItemAppend(JNIEnv* env, jclass, jlong hNote,
                                                         jshort itemFlags, jstring itemName,
                                                         jshort dataType, jlong value,
                                                         jint valueLength) {
  CountedLmbcsArg name(env, itemName);
  if (!name.ok()) return;
  checkStatus(env, NSFItemAppend(toHandle(hNote), static_cast<WORD>(itemFlags), name.get(),
                                 name.wordLength(), static_cast<WORD>(dataType),
                                 at<const void>(value), static_cast<DWORD>(valueLength)));
}

// A null value_bid has no value to append: nothing is converted, called or raised.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFItemAppendByBLOCKID(JNIEnv* env, jclass, jlong hNote,
                                                                  jshort itemFlags,
                                                                  jstring itemName,
                                                                  jobject value_bid, jint value_len,
                                                                  jobject item_bid_ptr) {
  ByValue<BLOCKID> value(env, value_bid);
  if (!value.present()) return;
  CountedLmbcsArg name(env, itemName);
  if (!name.ok()) return;
  StructArg<BLOCKID> item(env, item_bid_ptr);
  checkStatus(env, NSFItemAppendByBLOCKID(toHandle(hNote), static_cast<WORD>(itemFlags), name.get(),
                                          name.wordLength(), value.get(),
                                          static_cast<DWORD>(value_len), item.get()));
}

// Deleting.

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFItemDelete(JNIEnv* env, jclass, jlong hNote,
                                                         jstring itemName) {
  CountedLmbcsArg name(env, itemName);
  if (!name.ok()) return;
  checkStatus(env, NSFItemDelete(toHandle(hNote), name.get(), name.wordLength()));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFItemDeleteByBLOCKID(JNIEnv* env, jclass, jlong hNote,
                                                                  jobject itemBlockId) {
  ByValue<BLOCKID> item(env, itemBlockId);
  if (!item.present()) return;
  checkStatus(env, NSFItemDeleteByBLOCKID(toHandle(hNote), item.get()));
}

// Walking. A callback answering 413 ends the scan quietly; any other code raises, and an
// exception thrown by the callback reaches the caller as it is.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFItemScan(JNIEnv* env, jclass, jlong hNote,
                                                       jobject actionRoutine) {
  if (!requireProc(env, actionRoutine, "actionRoutine")) return;
  ItemScanArg callback(env, actionRoutine);
  checkCallbackStatus(env, NSFItemScan(toHandle(hNote), callback.routine(), callback.context()),
                      {kEnumerationStopped});
}

// MIME. The part's memory handle belongs to Java (zero-extended; 0 without one).
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFMimePartGetPart(JNIEnv* env, jclass, jobject bhItem) {
  ByValue<BLOCKID> item(env, bhItem);
  if (!item.present()) return 0;
  OutHandle hPart;
  return hPart.take(checkStatus(env, NSFMimePartGetPart(item.get(), hPart.slot())));
}

}  // extern "C"
