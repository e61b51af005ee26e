/*
 * Forwards Domino's callback calls to the `callback` method of a Java object. The initNative
 * functions come first: through bind they fill one file-level ProcClass slot for each Java class,
 * and the routines read those slots without a lock. A routine recovers its CallbackContext from
 * the context pointer, checks the slot and any pending exception, turns addresses into Java longs
 * and names into Java strings, and makes the JNI call. Status routines then pass the Java result
 * through answer, which puts a thrown exception ahead of it. Wrappers use requireProc before the
 * walk and checkCallbackStatus after it.
 */
#include "callbacks/callbacks.h"

#include <com_velkora_domino_napi_proc_ACLEnumFunc.h>
#include <com_velkora_domino_napi_proc_ActionRoutinePtr.h>
#include <com_velkora_domino_napi_proc_CWF_ERROR_PROC.h>
#include <com_velkora_domino_napi_proc_IDENUMERATEPROC.h>
#include <com_velkora_domino_napi_proc_LSCOMPILEERRPROC.h>
#include <com_velkora_domino_napi_proc_NOTEEXTRACTCALLBACK.h>
#include <com_velkora_domino_napi_proc_NSFGETALLFOLDERCHANGESCALLBACK.h>
#include <com_velkora_domino_napi_proc_NSFITEMSCANPROC.h>
#include <com_velkora_domino_napi_proc_NSFPROFILEENUMPROC.h>
#include <com_velkora_domino_napi_proc_NSFSEARCHPROC.h>
#include <com_velkora_domino_napi_proc_XML_READ_FUNCTION.h>
#include <com_velkora_domino_napi_proc_XML_WRITE_FUNCTION.h>

#include <cstdint>
#include <cstring>

#include "runtime/lmbcs.h"
#include "runtime/status.h"
#include "runtime/values.h"

namespace nsfbridge {

namespace {

// One per proc class: written by its initNative during class initialisation, read by
// its routine. A null method ID means the class is not bound.
struct ProcClass {
  // A global reference, held so that the class cannot be unloaded; a method ID is valid only as
  // long as its class stays loaded.
  jclass cls = nullptr;
  // Looked up once and reused for each call, since finding a method by name and signature is far
  // slower than calling it.
  jmethodID callback = nullptr;
};

ProcClass idEnumerateProc;
ProcClass itemScanProc;
ProcClass searchProc;
ProcClass noteExtractProc;
ProcClass actionProc;
ProcClass folderChangesProc;
ProcClass aclEnumProc;
ProcClass profileEnumProc;
ProcClass lsCompileErrorProc;
ProcClass xmlWriteProc;
ProcClass xmlReadProc;
ProcClass computeErrorProc;

// Fills one slot and answers whether it is usable. A failure before the slot is touched leaves an
// earlier binding as it was; a failed method lookup leaves a null ID, which the routines treat as
// unbound. FindClass and GetMethodID leave their Java error pending when they fail.
jboolean bind(JNIEnv* env, jclass received, ProcClass& proc, const char* name,
              const char* signature) {
  jclass found = env->FindClass(name);
  if (found == nullptr) return JNI_FALSE;
  // FindClass gives a local reference that dies when initNative returns, so the slot needs a
  // global one.
  jclass global = static_cast<jclass>(env->NewGlobalRef(found));
  env->DeleteLocalRef(found);
  if (global == nullptr) return JNI_FALSE;
  // A repeated binding releases the earlier global reference, which would otherwise pin the class
  // for the life of the process.
  if (proc.cls != nullptr) env->DeleteGlobalRef(proc.cls);
  proc.cls = global;
  proc.callback = env->GetMethodID(received, "callback", signature);
  return proc.callback != nullptr ? JNI_TRUE : JNI_FALSE;
}

// The pointer must be the one CallbackArg::context() gave out: that method casts to
// CallbackContext* before the conversion to void*, so the cast back here yields the same base
// object.
CallbackContext& from(void* context) { return *static_cast<CallbackContext*>(context); }

// Routines never call Java with an exception pending: a Java callback that threw has
// already stopped the walk, and Domino may still call the void routines.
bool canCall(const ProcClass& proc, const CallbackContext& c) {
  return proc.callback != nullptr && !c.env->ExceptionCheck();
}

// The answer after a call: the Java result, or the stop code if the callback threw.
STATUS answer(const CallbackContext& c, jshort result) {
  return c.env->ExceptionCheck() ? ERR_CALLBACK_STOP : static_cast<STATUS>(result);
}

}  // namespace

// Makes its two tests apart instead of through canCall, because here an unbound class and a
// pending exception need different answers.
STATUS idEnumerateRoutine(void* context, NOTEID noteID) {
  CallbackContext& c = from(context);
  if (idEnumerateProc.callback == nullptr) return NOERROR;  // unbound: the walk goes on
  if (c.env->ExceptionCheck()) return ERR_CALLBACK_STOP;
  // The Java call is an argument, so it has finished before answer looks for an exception. The
  // unsigned note ID keeps its bits: 0x80000004 arrives in Java as -2147483644.
  return answer(
      c, c.env->CallShortMethod(c.proc, idEnumerateProc.callback, static_cast<jint>(noteID)));
}

// The callback gets flags, name, value address and value length, in the order of the signature
// bound in initNative. CallShortMethod is variadic and checks nothing, so a change to either side,
// or a dropped cast, makes Java read wrong arguments.
STATUS itemScanRoutine(WORD /*spare*/, WORD itemFlags, char* name, WORD nameLength, void* value,
                       DWORD valueLength, void* context) {
  CallbackContext& c = from(context);
  if (!canCall(itemScanProc, c)) return ERR_CALLBACK_STOP;
  // The name comes with its own length, which is passed on so that the conversion does not depend
  // on a terminator.
  LocalString itemName(c.env, name, nameLength);
  if (!itemName.ok(name)) return ERR_CALLBACK_STOP;
  return answer(
      c, c.env->CallShortMethod(c.proc, itemScanProc.callback, static_cast<jshort>(itemFlags),
                                itemName.get(), toJava(value), static_cast<jint>(valueLength)));
}

// Java gets a copy of the match that lives on this routine's stack for the call only.
STATUS searchRoutine(void* context, SEARCH_MATCH* match, ITEM_TABLE* summary) {
  // Only the match is copied. The summary goes over as Domino's own address, so what Java writes
  // through the first argument stays in the copy, while writes through the second reach Domino's
  // table.
  CallbackContext& c = from(context);
  if (!canCall(searchProc, c)) return ERR_CALLBACK_STOP;
  SEARCH_MATCH copy;
  std::memcpy(&copy, match, sizeof copy);
  return answer(
      c, c.env->CallShortMethod(c.proc, searchProc.callback, toJava(&copy), toJava(summary)));
}

// Java receives the address of the data, not a Java array, and has to read the bytes through
// native memory access during the callback.
STATUS noteExtractRoutine(const BYTE* data, DWORD length, void* context) {
  CallbackContext& c = from(context);
  if (!canCall(noteExtractProc, c)) return ERR_CALLBACK_STOP;
  return answer(c, c.env->CallShortMethod(c.proc, noteExtractProc.callback, toJava(data),
                                          static_cast<jint>(length)));
}

STATUS actionRoutine(char* record, WORD recordType, DWORD recordLength, void* context) {
  CallbackContext& c = from(context);
  if (!canCall(actionProc, c)) return ERR_CALLBACK_STOP;
  // The record type keeps its 16 bits but turns signed: 0xFFFF arrives as -1, and Java masks with
  // 0xFFFF to get 65535 back.
  return answer(
      c, c.env->CallShortMethod(c.proc, actionProc.callback, toJava(record),
                                static_cast<jshort>(recordType), static_cast<jint>(recordLength)));
}

STATUS folderChangesRoutine(void* context, UNIVERSALNOTEID* folderUnid, DHANDLE added,
                            DHANDLE removed) {
  CallbackContext& c = from(context);
  if (!canCall(folderChangesProc, c)) return ERR_CALLBACK_STOP;
  // Both handles are widened to 64 bits to match the two J entries of the signature; passing them
  // at 32 bits would misalign the variadic arguments.
  return answer(c, c.env->CallShortMethod(c.proc, folderChangesProc.callback, toJava(folderUnid),
                                          static_cast<jlong>(added), static_cast<jlong>(removed)));
}

// Has no return value, so it cannot ask Domino to stop. After a Java exception the remaining
// entries still arrive here, and canCall drops them one by one.
void aclEnumRoutine(void* context, const char* name, WORD accessLevel, void* privileges,
                    WORD accessFlags) {
  CallbackContext& c = from(context);
  if (!canCall(aclEnumProc, c)) return;
  // No length comes with this name, hence the -1 in place of one.
  LocalString entryName(c.env, name, -1);
  // A name that could not be converted skips the Java call for this entry.
  if (!entryName.ok(name)) return;
  c.env->CallVoidMethod(c.proc, aclEnumProc.callback, entryName.get(),
                        static_cast<jshort>(accessLevel), toJava(privileges),
                        static_cast<jshort>(accessFlags));
}

// Unlike its siblings it receives the database handle ahead of the context, and Java gets that
// handle first as well.
STATUS profileEnumRoutine(DHANDLE hDB, void* context, const char* profileName,
                          WORD profileNameLength, const char* userName, WORD userNameLength,
                          NOTEID profileNoteID) {
  CallbackContext& c = from(context);
  if (!canCall(profileEnumProc, c)) return ERR_CALLBACK_STOP;
  LocalString profile(c.env, profileName, profileNameLength);
  if (!profile.ok(profileName)) return ERR_CALLBACK_STOP;
  // Converted only once the profile name succeeded, so a failed first conversion ends the routine
  // before more JNI work is done.
  LocalString user(c.env, userName, userNameLength);
  if (!user.ok(userName)) return ERR_CALLBACK_STOP;
  return answer(
      c, c.env->CallShortMethod(c.proc, profileEnumProc.callback, static_cast<jlong>(hDB),
                                profile.get(), user.get(), static_cast<jint>(profileNoteID)));
}

STATUS lsCompileErrorRoutine(const LSCOMPILE_ERR_INFO* errorInfo, void* context) {
  CallbackContext& c = from(context);
  if (!canCall(lsCompileErrorProc, c)) return ERR_CALLBACK_STOP;
  return answer(c, c.env->CallShortMethod(c.proc, lsCompileErrorProc.callback, toJava(errorInfo)));
}

// Once Java has thrown, later buffers are discarded here, since a void routine has no way to
// report the failure; checkCallbackStatus finds the exception afterwards.
void xmlWriteRoutine(const BYTE* buffer, DWORD length, void* context) {
  CallbackContext& c = from(context);
  if (!canCall(xmlWriteProc, c)) return;
  c.env->CallVoidMethod(c.proc, xmlWriteProc.callback, toJava(buffer), static_cast<jint>(length));
}

// Unbound, or after the Java side threw: no more input. Domino reads as many bytes as the
// answer says, so an answer beyond the buffer (or below 0) is refused with
// IllegalStateException and no input, never passed on.
DWORD xmlReadRoutine(BYTE* buffer, DWORD size, void* context) {
  CallbackContext& c = from(context);
  if (!canCall(xmlReadProc, c)) return 0;
  // Java writes the input straight to the buffer's address and answers how many bytes it wrote; 0
  // means the input has ended.
  const jint supplied =
      c.env->CallIntMethod(c.proc, xmlReadProc.callback, toJava(buffer), static_cast<jint>(size));
  // Tested before the count, because the result of a call that threw means nothing and a second
  // exception must not be raised over the first.
  if (c.env->ExceptionCheck()) return 0;
  // With a size of 4096, answers from 0 to 4096 pass, while 4097 and -1 are refused. The sign is
  // tested first, so the cast sees only non-negative values.
  if (supplied < 0 || static_cast<DWORD>(supplied) > size) {
    throwJavaException(c.env, "java/lang/IllegalStateException",
                       "XML_READ_FUNCTION answered a count outside its buffer");
    return 0;
  }
  return static_cast<DWORD>(supplied);
}

// The error code and phase cross as signed shorts with their bits unchanged, and the text handle
// as a 64-bit number; Java gets the handle, not the text.
STATUS computeErrorRoutine(const void* field, WORD phase, STATUS error, DHANDLE errorText,
                           WORD errorTextSize, void* context) {
  CallbackContext& c = from(context);
  if (!canCall(computeErrorProc, c)) return ERR_CALLBACK_STOP;
  return answer(
      c, c.env->CallShortMethod(c.proc, computeErrorProc.callback, toJava(field),
                                static_cast<jshort>(phase), static_cast<jshort>(error),
                                static_cast<jlong>(errorText), static_cast<jshort>(errorTextSize)));
}

bool requireProc(JNIEnv* env, jobject proc, const char* parameter) {
  if (proc != nullptr) return true;
  // The routines hand the proc object to JNI without testing it, so a null has to be caught before
  // Domino is called.
  throwJavaException(env, "java/lang/NullPointerException", parameter);
  return false;
}

bool checkCallbackStatus(JNIEnv* env, STATUS status, std::initializer_list<Expected> expected) {
  // Comes before the status test because a void routine cannot stop the walk: Domino may report
  // NOERROR although the callback threw.
  if (env->ExceptionCheck()) return false;
  return checkStatus(env, status, expected);
}

}  // namespace nsfbridge

using namespace nsfbridge;

extern "C" {

// Each initNative pairs a slot with a class name and a JNI signature. The signature must agree
// with the Java method and with the arguments its routine passes: (I)S is one int in, a short out.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_proc_IDENUMERATEPROC_initNative(JNIEnv* env, jclass cls) {
  return bind(env, cls, idEnumerateProc, "com/velkora/domino/napi/proc/IDENUMERATEPROC", "(I)S");
}
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_proc_NSFITEMSCANPROC_initNative(JNIEnv* env, jclass cls) {
  return bind(env, cls, itemScanProc, "com/velkora/domino/napi/proc/NSFITEMSCANPROC",
              "(SLjava/lang/String;JI)S");
}
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_proc_NSFSEARCHPROC_initNative(JNIEnv* env, jclass cls) {
  return bind(env, cls, searchProc, "com/velkora/domino/napi/proc/NSFSEARCHPROC", "(JJ)S");
}
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_proc_NOTEEXTRACTCALLBACK_initNative(JNIEnv* env, jclass cls) {
  return bind(env, cls, noteExtractProc, "com/velkora/domino/napi/proc/NOTEEXTRACTCALLBACK",
              "(JI)S");
}
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_proc_ActionRoutinePtr_initNative(JNIEnv* env, jclass cls) {
  return bind(env, cls, actionProc, "com/velkora/domino/napi/proc/ActionRoutinePtr", "(JSI)S");
}
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_proc_NSFGETALLFOLDERCHANGESCALLBACK_initNative(JNIEnv* env,
                                                                            jclass cls) {
  return bind(env, cls, folderChangesProc,
              "com/velkora/domino/napi/proc/NSFGETALLFOLDERCHANGESCALLBACK", "(JJJ)S");
}
// The V result goes with CallVoidMethod in aclEnumRoutine.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_proc_ACLEnumFunc_initNative(JNIEnv* env, jclass cls) {
  return bind(env, cls, aclEnumProc, "com/velkora/domino/napi/proc/ACLEnumFunc",
              "(Ljava/lang/String;SJS)V");
}
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_proc_NSFPROFILEENUMPROC_initNative(JNIEnv* env, jclass cls) {
  return bind(env, cls, profileEnumProc, "com/velkora/domino/napi/proc/NSFPROFILEENUMPROC",
              "(JLjava/lang/String;Ljava/lang/String;I)S");
}
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_proc_LSCOMPILEERRPROC_initNative(JNIEnv* env, jclass cls) {
  return bind(env, cls, lsCompileErrorProc, "com/velkora/domino/napi/proc/LSCOMPILEERRPROC",
              "(J)S");
}
// JNI writes an underscore of the Java name as _1, so XML_WRITE_FUNCTION becomes
// XML_1WRITE_1FUNCTION here; the class name string keeps plain underscores.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_proc_XML_1WRITE_1FUNCTION_initNative(JNIEnv* env, jclass cls) {
  return bind(env, cls, xmlWriteProc, "com/velkora/domino/napi/proc/XML_WRITE_FUNCTION", "(JI)V");
}
// The only binding with an int result, a byte count, so its routine uses CallIntMethod.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_proc_XML_1READ_1FUNCTION_initNative(JNIEnv* env, jclass cls) {
  return bind(env, cls, xmlReadProc, "com/velkora/domino/napi/proc/XML_READ_FUNCTION", "(JI)I");
}
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_proc_CWF_1ERROR_1PROC_initNative(JNIEnv* env, jclass cls) {
  return bind(env, cls, computeErrorProc, "com/velkora/domino/napi/proc/CWF_ERROR_PROC",
              "(JSSJS)S");
}

}  // extern "C"
