// Agents: open one from its note, build a run context (document, time limit, where the
// output goes), run it on the calling thread, read its output back, release everything;
// delete an agent. Agent and run-context handles are pointers and cross whole, all 64
// bits, unlike the 32-bit handles of databases and notes.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/agents.h>

#include <type_traits>

#include "runtime/holders.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

namespace {

HAGENT toAgent(jlong handle) { return at<std::remove_pointer_t<HAGENT>>(handle); }
HAGENTCTX toContext(jlong handle) { return at<std::remove_pointer_t<HAGENTCTX>>(handle); }

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AgentOpen(JNIEnv* env, jclass, jlong hDB,
                                                     jint agentNoteID) {
  ProducedPointer<HAGENT, AgentClose> hAgent;
  return hAgent.take(checkStatus(
      env, AgentOpen(toHandle(hDB), static_cast<NOTEID>(agentNoteID), hAgent.slot())));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AgentClose(JNIEnv*, jclass, jlong hAgent) {
  AgentClose(toAgent(hAgent));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AgentDelete(JNIEnv* env, jclass, jlong hAgent) {
  return checkStatus(env, AgentDelete(toAgent(hAgent)));
}

// The Java name keeps its historical spelling; the server's function is AgentIsEnabled.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AgentIsEnbalded(JNIEnv*, jclass, jlong hAgent) {
  return lowByte(AgentIsEnabled(toAgent(hAgent)));
}

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AgentCreateRunContext(JNIEnv* env, jclass, jlong hAgent,
                                                                 jlong pReserved, jint dwFlags) {
  ProducedPointer<HAGENTCTX, AgentDestroyRunContext> hContext;
  return hContext.take(checkStatus(
      env, AgentCreateRunContext(toAgent(hAgent), at<void>(pReserved), static_cast<DWORD>(dwFlags),
                                 hContext.slot())));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AgentDestroyRunContext(JNIEnv*, jclass,
                                                                  jlong hAgentCtx) {
  AgentDestroyRunContext(toContext(hAgentCtx));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AgentSetDocumentContext(JNIEnv* env, jclass,
                                                                   jlong hAgentCtx, jlong hNote) {
  return checkStatus(env, AgentSetDocumentContext(toContext(hAgentCtx), toHandle(hNote)));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AgentSetTimeExecutionLimit(JNIEnv* env, jclass,
                                                                      jlong hAgentCtx,
                                                                      jint timeLimit) {
  return checkStatus(
      env, AgentSetTimeExecutionLimit(toContext(hAgentCtx), static_cast<DWORD>(timeLimit)));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AgentRedirectStdout(JNIEnv* env, jclass,
                                                               jlong hAgentCtx,
                                                               jshort redirType) {
  return checkStatus(env, AgentRedirectStdout(toContext(hAgentCtx), static_cast<WORD>(redirType)));
}

// The selection table is a 32-bit handle (0: none).
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AgentRun(JNIEnv* env, jclass, jlong hAgent,
                                                    jlong hAgentCtx, jlong hSelection,
                                                    jint dwCtrlFlags) {
  return checkStatus(env, AgentRun(toAgent(hAgent), toContext(hAgentCtx), toHandle(hSelection),
                                   static_cast<DWORD>(dwCtrlFlags)));
}

// No STATUS. Both slots start at 0 so that a context without output gives 0 and 0, not
// whatever the stack held; the buffer belongs to the run context, not to Java.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_AgentQueryStdoutBuffer(JNIEnv* env, jclass,
                                                                  jlong hAgentCtx,
                                                                  jobject retSize) {
  IntRefArg size(env, retSize);
  OutHandle buffer;
  AgentQueryStdoutBuffer(toContext(hAgentCtx), buffer.slot(), size.get());
  return buffer.take(true);
}

}  // extern "C"
