// Time and date: constants, comparison and arithmetic on TIMEDATE, conversions between
// GMT and local time in a TIME, the current time and zone, and TIMEDATE <-> text.
// Domino reads and writes the structures in place. Where Domino would dereference a
// structure without checking, a null object raises NullPointerException before the call.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/timedate.h>

#include "runtime/holders.h"
#include "runtime/lmbcs.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

namespace {

// What ConvertTIMEDATEToText writes into: the longest text it makes is well under this.
constexpr WORD kTimeTextLength = 80;

}  // namespace

extern "C" {

// Constants, comparison and arithmetic. No STATUS reaches Java: an increment that Domino
// refuses leaves the value as it was.

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_TimeConstant(JNIEnv* env, jclass, jshort type,
                                                        jobject td) {
  RequiredStruct<TIMEDATE> time(env, td, "td");
  if (!time.ok()) return;
  TimeConstant(static_cast<WORD>(type), time.get());
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_TimeDateClear(JNIEnv* env, jclass, jobject td) {
  RequiredStruct<TIMEDATE> time(env, td, "td");
  if (!time.ok()) return;
  TimeConstant(TIMEDATE_MINIMUM, time.get());
}

JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_TimeDateCompare(JNIEnv* env, jclass, jobject td1,
                                                           jobject td2) {
  RequiredStruct<TIMEDATE> first(env, td1, "td1");
  if (!first.ok()) return 0;
  RequiredStruct<TIMEDATE> second(env, td2, "td2");
  if (!second.ok()) return 0;
  return TimeDateCompare(first.get(), second.get());
}

JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_TimeDateDifference(JNIEnv* env, jclass, jobject td1,
                                                              jobject td2) {
  RequiredStruct<TIMEDATE> first(env, td1, "td1");
  if (!first.ok()) return 0;
  RequiredStruct<TIMEDATE> second(env, td2, "td2");
  if (!second.ok()) return 0;
  return TimeDateDifference(first.get(), second.get());
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_TimeDateIncrement(JNIEnv* env, jclass, jobject td,
                                                             jint interval) {
  RequiredStruct<TIMEDATE> time(env, td, "td");
  if (!time.ok()) return;
  TimeDateIncrement(time.get(), interval);
}

// The Julian day, its 32 bits as they are (ANYDAY arrives as -1).
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_TimeExtractDate(JNIEnv* env, jclass, jobject td) {
  RequiredStruct<TIMEDATE> time(env, td, "td");
  if (!time.ok()) return 0;
  return static_cast<jint>(TimeExtractDate(time.get()));
}

// GMT and local time. Domino's failure flag is not passed on: a TIME it cannot convert is
// left as it was.

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_TimeGMToLocal(JNIEnv* env, jclass, jobject time) {
  RequiredStruct<TIME> t(env, time, "time");
  if (!t.ok()) return;
  TimeGMToLocal(t.get());
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_TimeGMToLocalZone(JNIEnv* env, jclass, jobject time) {
  RequiredStruct<TIME> t(env, time, "time");
  if (!t.ok()) return;
  TimeGMToLocalZone(t.get());
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_TimeLocalToGM(JNIEnv* env, jclass, jobject time) {
  RequiredStruct<TIME> t(env, time, "time");
  if (!t.ok()) return;
  TimeLocalToGM(t.get());
}

// The current time and zone.

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSCurrentTIMEDATE(JNIEnv* env, jclass,
                                                             jobject retTimeDate) {
  RequiredStruct<TIMEDATE> now(env, retTimeDate, "retTimeDate");
  if (!now.ok()) return;
  OSCurrentTIMEDATE(now.get());
}

// Domino always gets both slots; null reference objects drop their value.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_OSCurrentTimeZone(JNIEnv* env, jclass, jobject retZone,
                                                             jobject retDST) {
  IntRefArg zone(env, retZone);
  IntRefArg dst(env, retDST);
  static_assert(sizeof(IntRefArg::Slot) == sizeof(int), "32-bit slots");
  OSCurrentTimeZone(reinterpret_cast<int*>(zone.get()), reinterpret_cast<int*>(dst.get()));
}

// Text. The Java caller has stored the text's address at textPointer; Domino moves that
// stored address past what it read.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ConvertTextToTIMEDATE(JNIEnv* env, jclass,
                                                                 jlong intlFormat,
                                                                 jobject textFormat,
                                                                 jlong textPointer,
                                                                 jshort maxLength, jobject td) {
  if (!requireAddress(env, textPointer, "textPointer")) return;
  RequiredStruct<TIMEDATE> time(env, td, "td");
  if (!time.ok()) return;
  StructArg<TFMT> format(env, textFormat);
  checkStatus(env, ConvertTextToTIMEDATE(at<const void>(intlFormat), format.get(),
                                         at<char*>(textPointer), static_cast<WORD>(maxLength),
                                         time.get()));
}

// Null after a failure, with the exception pending; "" for a value with nothing to show.
JNIEXPORT jstring JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_ConvertTIMEDATEToText(JNIEnv* env, jclass,
                                                                 jlong intlFormat,
                                                                 jobject textFormat, jobject td) {
  RequiredStruct<TIMEDATE> time(env, td, "td");
  if (!time.ok()) return nullptr;
  StructArg<TFMT> format(env, textFormat);
  char retTextBuffer[kTimeTextLength];
  WORD retTextLength = 0;
  if (!checkStatus(env, ConvertTIMEDATEToText(at<const void>(intlFormat), format.get(), time.get(),
                                              retTextBuffer, kTimeTextLength, &retTextLength)))
    return nullptr;
  return lmbcsToString(env, retTextBuffer, within(retTextLength, kTimeTextLength));
}

}  // extern "C"
