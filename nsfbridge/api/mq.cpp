// Message queues: the reading end of the change watcher's announcements, and a general
// queue client. Queue handles cross as Java int.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/mq.h>

#include <algorithm>

#include "runtime/holders.h"
#include "runtime/lmbcs.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

extern "C" {

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_MQCreate(JNIEnv* env, jclass, jstring queueName,
                                                    jshort quota, jint options) {
  LmbcsArg name(env, queueName);
  if (!name.ok()) return;
  checkStatus(env, MQCreate(name.get(), static_cast<WORD>(quota), static_cast<DWORD>(options)));
}

JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_MQOpen(JNIEnv* env, jclass, jstring queueName,
                                                  jint options) {
  LmbcsArg name(env, queueName);
  if (!name.ok()) return 0;
  OutValue<MQHANDLE> queue;
  return queue.take<jint>(
      checkStatus(env, MQOpen(name.get(), static_cast<DWORD>(options), queue.slot())));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_MQClose(JNIEnv* env, jclass, jint queue, jint options) {
  return checkStatus(env, MQClose(static_cast<MQHANDLE>(queue), static_cast<DWORD>(options)));
}

// The message is the LMBCS text without its terminator; an empty or null string sends a
// message of length 0. A text longer than 65535 bytes is refused, not cut.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_MQPut(JNIEnv* env, jclass, jint queue, jshort priority,
                                                 jstring message, jint options) {
  CountedLmbcsArg text(env, message);
  if (!text.ok()) return;
  checkStatus(env, MQPut(static_cast<MQHANDLE>(queue), static_cast<WORD>(priority), text.get(),
                         text.wordLength(), static_cast<DWORD>(options)));
}

// Messages carry no terminator: exactly the received bytes become the string. One that
// does not fit the 256 bytes is refused by Domino with a status, never cut.
JNIEXPORT jstring JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_MQGet(JNIEnv* env, jclass, jint queue, jint options,
                                                 jint timeout) {
  char buffer[256];
  WORD retMsgLength = 0;
  if (!checkStatus(
          env, MQGet(static_cast<MQHANDLE>(queue), buffer, sizeof buffer,
                     static_cast<DWORD>(options), static_cast<DWORD>(timeout), &retMsgLength))) {
    return nullptr;
  }
  return lmbcsToString(env, buffer, std::min<long>(retMsgLength, sizeof buffer));
}

JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_MQGetCount(JNIEnv*, jclass, jint queue) {
  return static_cast<jint>(MQGetCount(static_cast<MQHANDLE>(queue)));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_MQIsQuitPending(JNIEnv*, jclass, jint queue) {
  return lowByte(MQIsQuitPending(static_cast<MQHANDLE>(queue)));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_MQPutQuitMsg(JNIEnv*, jclass, jint queue) {
  MQPutQuitMsg(static_cast<MQHANDLE>(queue));
}

}  // extern "C"
