/*
 * Turns a status code into a pending Java exception. The check functions return at once on
 * success; otherwise statusText fetches the message, a static factory method on JNIUtils::jniClass
 * builds the exception object, and throwResult throws it. An exception that is already pending is
 * printed and cleared first. When fetching the text or running the factory raises an error of its
 * own, that error stays pending in place of the intended one.
 */
#include "runtime/status.h"

#include <notesapi/os.h>

#include "runtime/format.h"
#include "runtime/jni_utils.h"
#include "runtime/lmbcs.h"
#include "runtime/messages.h"

namespace nsfbridge {

namespace {

constexpr WORD kTextLength = 511;  // into 512-byte buffers, so the terminator always fits

// Domino's text for a code, as a Java string (the text is LMBCS, so it is converted
// like any other Domino text). Null with the VM's error pending on failure.
jstring statusText(JNIEnv* env, STATUS code) {
  char buffer[kTextLength + 1];
  WORD length = OSLoadString(nullptr, ERR(code), buffer, kTextLength);
  // A reported length above 511 is cut back, so the conversion reads only inside the buffer.
  if (length > kTextLength) length = kTextLength;
  return lmbcsToString(env, buffer, length);
}

// JNI allows very few calls while an exception is pending, and building strings or calling the
// factory are not among them. Printing it first keeps the older error from vanishing without a
// trace.
void discardPending(JNIEnv* env) {
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    env->ExceptionClear();
  }
}

// Throws what the factory built; a null result leaves the factory's own error pending.
void throwResult(JNIEnv* env, jobject exception) {
  if (exception == nullptr) return;
  env->Throw(static_cast<jthrowable>(exception));
  env->DeleteLocalRef(exception);
}

void raise(JNIEnv* env, jmethodID factory, STATUS status) {
  discardPending(env);
  jstring text = statusText(env, status);
  if (text == nullptr) return;
  jobject exception = env->CallStaticObjectMethod(JNIUtils::jniClass, factory,
                                                  static_cast<jint>(status), text);
  // Deleting a local reference is permitted even if the factory has just thrown, so the text is
  // released before that is tested.
  env->DeleteLocalRef(text);
  if (env->ExceptionCheck()) return;
  throwResult(env, exception);
}

}  // namespace

bool checkStatus(JNIEnv* env, STATUS status) {
  if (status == NOERROR) return true;
  raise(env, JNIUtils::createException, status);
  return false;
}

bool checkStatus(JNIEnv* env, STATUS status, std::initializer_list<Expected> expected) {
  if (status == NOERROR) return true;
  for (const Expected& e : expected) {
    // The way of comparing matters: a code that also carries the 0x4000 bit still matches a
    // succeedOn entry, since ERR drops that bit, but not an answerFalseOn entry given without it.
    if (!e.matches(status)) continue;
    switch (e.outcome) {
      case Expected::Outcome::Succeed: return true;
      case Expected::Outcome::AnswerFalse: return false;
      case Expected::Outcome::ThrowQuietly:
        raise(env, JNIUtils::createExceptionWithoutStackTrace, status);
        return false;
    }
  }
  return checkStatus(env, status);
}

bool checkStatusQuiet(JNIEnv* env, STATUS status, WORD quietCode) {
  return checkStatus(env, status, {throwQuietlyOn(quietCode)});
}

bool checkFormulaStatus(JNIEnv* env, STATUS status, const WORD* compileError, const WORD* line,
                        const WORD* column, const WORD* offset, const WORD* length) {
  if (status == NOERROR) return true;
  discardPending(env);
  jstring text = statusText(env, status);
  if (text == nullptr) return false;
  jstring compileText = statusText(env, *compileError);
  if (compileText == nullptr) {
    // Both texts are local references, so the first must be given back when the second cannot be
    // made.
    env->DeleteLocalRef(text);
    return false;
  }
  jobject exception = env->CallStaticObjectMethod(
      JNIUtils::jniClass, JNIUtils::createFormulaException, static_cast<jint>(status), text,
      static_cast<jint>(*compileError), compileText, static_cast<jint>(*line),
      static_cast<jint>(*column), static_cast<jint>(*offset), static_cast<jint>(*length));
  env->DeleteLocalRef(compileText);
  env->DeleteLocalRef(text);
  if (!env->ExceptionCheck()) throwResult(env, exception);
  return false;
}

bool checkNLSStatus(JNIEnv* env, WORD nlsStatus) {
  if (nlsStatus == 0) return true;
  discardPending(env);
  printMessage("NLS Error: {0}", {nlsStatusName(nlsStatus)});
  throwDominoException(env, nlsStatus, "NLS Error");
  return false;
}

// Unlike throwDominoException, this clears nothing, so the caller must have no exception pending
// when FindClass runs. NotesInitExtended tests ExceptionCheck for that reason.
void throwJavaException(JNIEnv* env, const char* className, const char* message) {
  jclass cls = env->FindClass(className);
  if (cls == nullptr) return;
  env->ThrowNew(cls, message);
  env->DeleteLocalRef(cls);
}

// The code reaches the factory unmasked and is not looked up, so kEntryPointMissing, which needs
// more than 16 bits, arrives intact.
void throwDominoException(JNIEnv* env, jint code, const char* message) {
  discardPending(env);
  jstring text = env->NewStringUTF(message);
  if (text == nullptr) return;
  jobject exception =
      env->CallStaticObjectMethod(JNIUtils::jniClass, JNIUtils::createException, code, text);
  env->DeleteLocalRef(text);
  if (!env->ExceptionCheck()) throwResult(env, exception);
}

}  // namespace nsfbridge
