// Search, formulas and compute: search a database note by note through a Java callback,
// compile formulas and read them back as text, merge and measure them, name their summary
// items, and evaluate them against notes. Formula and result handles returned to Java are
// Java's (OSMemFree); compute handles are pointer-sized and cross as the whole long.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/errors.h>
#include <notesapi/formula.h>
#include <notesapi/os.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "callbacks/callbacks.h"
#include "runtime/holders.h"
#include "runtime/lmbcs.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

namespace {

// All 64 bits of a compute handle are Domino's.
HCOMPUTE toCompute(jlong handle) { return reinterpret_cast<HCOMPUTE>(static_cast<intptr_t>(handle)); }

}  // namespace

extern "C" {

// Searches. A null routine raises NullPointerException before Domino is called; the
// callback's 413 (flag bits or not) ends a search quietly; an exception the callback
// throws is the one the caller gets.

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFSearch(JNIEnv* env, jclass, jlong hDb, jlong hFormula,
                                                     jstring viewTitle, jshort searchFlags,
                                                     jshort noteClassMask, jobject since,
                                                     jobject enumRoutine, jobject retUntil) {
  if (!requireProc(env, enumRoutine, "enumRoutine")) return;
  LmbcsArg title(env, viewTitle);
  if (!title.ok()) return;
  StructArg<TIMEDATE> sinceTime(env, since);
  StructArg<TIMEDATE> until(env, retUntil);
  SearchArg callback(env, enumRoutine);
  checkCallbackStatus(env,
                      NSFSearch(toHandle(hDb), toHandle(hFormula), title.get(),
                                static_cast<WORD>(searchFlags), static_cast<WORD>(noteClassMask),
                                sinceTime.get(), callback.routine(), callback.context(),
                                until.get()),
                      {kEnumerationStopped});
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFSearchWithUserNameList(
    JNIEnv* env, jclass, jlong hDb, jlong hFormula, jstring viewTitle, jshort searchFlags,
    jshort noteClassMask, jobject since, jobject enumRoutine, jobject retUntil, jlong hNamesList) {
  if (!requireProc(env, enumRoutine, "enumRoutine")) return;
  LmbcsArg title(env, viewTitle);
  if (!title.ok()) return;
  StructArg<TIMEDATE> sinceTime(env, since);
  StructArg<TIMEDATE> until(env, retUntil);
  SearchArg callback(env, enumRoutine);
  checkCallbackStatus(
      env,
      NSFSearchWithUserNameList(toHandle(hDb), toHandle(hFormula), title.get(),
                                static_cast<WORD>(searchFlags), static_cast<WORD>(noteClassMask),
                                sinceTime.get(), callback.routine(), callback.context(),
                                until.get(), toHandle(hNamesList)),
      {kEnumerationStopped});
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFSearchExtended3(
    JNIEnv* env, jclass, jlong hDb, jlong hFormula, jlong hFilter, jint filterFlags,
    jstring viewTitle, jint searchFlags, jint searchFlags1, jint searchFlags2, jint searchFlags3,
    jint searchFlags4, jshort noteClassMask, jobject since, jobject enumRoutine, jobject retUntil,
    jlong hNamesList) {
  if (!requireProc(env, enumRoutine, "enumRoutine")) return;
  LmbcsArg title(env, viewTitle);
  if (!title.ok()) return;
  StructArg<TIMEDATE> sinceTime(env, since);
  StructArg<TIMEDATE> until(env, retUntil);
  SearchArg callback(env, enumRoutine);
  checkCallbackStatus(
      env,
      NSFSearchExtended3(toHandle(hDb), toHandle(hFormula), toHandle(hFilter),
                         static_cast<DWORD>(filterFlags), title.get(),
                         static_cast<DWORD>(searchFlags), static_cast<DWORD>(searchFlags1),
                         static_cast<DWORD>(searchFlags2), static_cast<DWORD>(searchFlags3),
                         static_cast<DWORD>(searchFlags4), static_cast<WORD>(noteClassMask),
                         sinceTime.get(), callback.routine(), callback.context(), until.get(),
                         toHandle(hNamesList)),
      {kEnumerationStopped});
}

// Formulas.

// A compile error raises FormulaException; the six references receive the same values
// on both paths. A formula handle Domino produced together with an error is freed here.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFFormulaCompile(
    JNIEnv* env, jclass, jstring formulaName, jstring formulaText, jobject retFormulaLength,
    jobject retCompileError, jobject retCompileErrorLine, jobject retCompileErrorColumn,
    jobject retCompileErrorOffset, jobject retCompileErrorLength) {
  const CountedLmbcsCopy name(env, formulaName, "no memory for a formula's name");
  if (!name.ok()) return 0;  // exception pending
  CountedLmbcsArg text(env, formulaText);
  if (!text.ok()) return 0;
  WordIntRefArg formulaLength(env, retFormulaLength);
  WordIntRefArg error(env, retCompileError);
  WordIntRefArg line(env, retCompileErrorLine);
  WordIntRefArg column(env, retCompileErrorColumn);
  WordIntRefArg offset(env, retCompileErrorOffset);
  WordIntRefArg length(env, retCompileErrorLength);
  ProducedHandle<OSMemFree> hFormula;
  const STATUS status =
      NSFFormulaCompile(name.get(), name.length(), text.get(), text.wordLength(), hFormula.slot(),
                        formulaLength.get(), error.get(), line.get(), column.get(), offset.get(),
                        length.get());
  return hFormula.take(
      checkFormulaStatus(env, status, error.get(), line.get(), column.get(), offset.get(), length.get()));
}

// The text handle never reaches Java: it is freed on every path. The string ends at the
// first NUL and never reaches past the length Domino answered. A text Domino would not
// lock answers null with IllegalStateException.
JNIEXPORT jstring JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFFormulaDecompile(JNIEnv* env, jclass, jlong formula,
                                                               jboolean selectionFormula) {
  ProducedHandle<OSMemFree> hText;
  OutValue<WORD> textLength;
  if (!checkStatus(env, NSFFormulaDecompile(at<const char>(formula), selectionFormula ? TRUE : FALSE,
                                            hText.slot(), textLength.slot())))
    return nullptr;
  const LockedBlock text(*hText.slot());
  if (text.get() == nullptr) {
    throwJavaException(env, "java/lang/IllegalStateException",
                       "the decompiled formula text could not be locked");
    return nullptr;
  }
  const WORD length = *textLength.slot();
  const char* end = static_cast<const char*>(std::memchr(text.get(), '\0', length));
  return lmbcsToString(env, text.get(), end != nullptr ? end - text.get() : length);
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFFormulaMerge(JNIEnv* env, jclass, jlong hSrcFormula,
                                                           jlong hDestFormula) {
  return checkStatus(env, NSFFormulaMerge(toHandle(hSrcFormula), toHandle(hDestFormula)));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFFormulaSummaryItem(JNIEnv* env, jclass,
                                                                 jlong hFormula, jstring itemName) {
  CountedLmbcsArg name(env, itemName);
  if (!name.ok()) return;
  checkStatus(env, NSFFormulaSummaryItem(toHandle(hFormula), name.get(), name.wordLength()));
}

JNIEXPORT jshort JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFFormulaGetSize(JNIEnv* env, jclass, jlong hFormula) {
  OutValue<WORD> formulaLength;
  return formulaLength.take<jshort>(
      checkStatus(env, NSFFormulaGetSize(toHandle(hFormula), formulaLength.slot())));
}

// Compute. A context Domino started together with an error is stopped here, and a result
// buffer it produced with an error is freed: neither reaches Java then.

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFComputeStart(JNIEnv* env, jclass, jshort flags,
                                                           jlong formula) {
  ProducedPointer<HCOMPUTE, NSFComputeStop> hCompute;
  return hCompute.take(checkStatus(
      env, NSFComputeStart(static_cast<WORD>(flags), at<const void>(formula), hCompute.slot())));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFComputeStop(JNIEnv* env, jclass, jlong hCompute) {
  return checkStatus(env, NSFComputeStop(toCompute(hCompute)));
}

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFComputeEvaluate(JNIEnv* env, jclass, jlong hCompute,
                                                              jlong hNote, jobject retResultLength,
                                                              jobject retNoteMatchesFormula,
                                                              jobject retNoteShouldBeDeleted,
                                                              jobject retNoteModified) {
  WordIntRefArg resultLength(env, retResultLength);
  BoolRefArg matches(env, retNoteMatchesFormula);
  BoolRefArg shouldBeDeleted(env, retNoteShouldBeDeleted);
  BoolRefArg modified(env, retNoteModified);
  ProducedHandle<OSMemFree> hResult;
  return hResult.take(checkStatus(
      env, NSFComputeEvaluate(toCompute(hCompute), toHandle(hNote), hResult.slot(),
                              resultLength.get(), matches.get(), shouldBeDeleted.get(),
                              modified.get())));
}

}  // extern "C"
