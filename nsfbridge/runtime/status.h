// The one place where a Domino STATUS becomes a Java exception. Each routine answers
// true when there was no error, false after it has thrown; the caller then returns its
// neutral value. An exception already pending is printed by the VM and replaced.
#pragma once

#include <jni.h>

#include <notesapi/errors.h>
#include <notesapi/types.h>

#include <cstdint>
#include <initializer_list>

namespace nsfbridge {

// A status a wrapper expects besides success, and what it means there. It matches the
// whole STATUS (flag bits included) or only its code (status & 0x3FFF).
struct Expected {
  enum class Compare : uint8_t { WholeStatus, Code };
  enum class Outcome : uint8_t {
    Succeed,       // as if the call had succeeded: true
    AnswerFalse,   // an answer, not a failure: false without an exception
    ThrowQuietly,  // routine for callers that probe: the exception has no stack trace
  };
  STATUS status;
  Compare compare;
  Outcome outcome;

  constexpr bool matches(STATUS s) const {
    return compare == Compare::WholeStatus ? s == status : ERR(s) == ERR(status);
  }
};

constexpr Expected succeedOn(STATUS code) {
  return {code, Expected::Compare::Code, Expected::Outcome::Succeed};
}
constexpr Expected answerFalseOn(STATUS status) {
  return {status, Expected::Compare::WholeStatus, Expected::Outcome::AnswerFalse};
}
constexpr Expected throwQuietlyOn(STATUS code) {
  return {code, Expected::Compare::Code, Expected::Outcome::ThrowQuietly};
}

// The bridge's expected statuses, one name each.
constexpr Expected kEnumerationStopped = succeedOn(ERR_CALLBACK_STOP);   // a callback ended the walk
constexpr Expected kCompositeWalkStopped = succeedOn(ERR_COMPOSITE_STOP);
constexpr Expected kNoteDeleted = answerFalseOn(ERR_NOTE_DELETED);       // a deletion stub, exactly
constexpr Expected kNoModifiedNotes = answerFalseOn(ERR_NO_MODIFIED_NOTES);
constexpr Expected kItemNotFound = throwQuietlyOn(ERR_ITEM_NOT_FOUND);

// Throws createException(status, text of status & 0x3FFF) for a non-zero status.
bool checkStatus(JNIEnv* env, STATUS status);

// As checkStatus, except for the first of `expected` that matches: true, false without an
// exception, or false after an exception without a stack trace, as it says.
bool checkStatus(JNIEnv* env, STATUS status, std::initializer_list<Expected> expected);

// As checkStatus, but an expected error (status & 0x3FFF == quietCode) is thrown
// without a stack trace: checkStatus with throwQuietlyOn(quietCode).
bool checkStatusQuiet(JNIEnv* env, STATUS status, WORD quietCode);

// As checkStatus, with the formula compiler's error code, line, column, offset and
// length (read only when status is non-zero).
bool checkFormulaStatus(JNIEnv* env, STATUS status, const WORD* compileError, const WORD* line,
                        const WORD* column, const WORD* offset, const WORD* length);

// For the national-language functions' own codes: prints the code's name on the Java
// console, then throws createException(code, "NLS Error").
bool checkNLSStatus(JNIEnv* env, WORD nlsStatus);

// Thrown by getDynamicFunction: no STATUS exists for a missing entry point, so the code
// lies just above every 16-bit STATUS. Mirrored by DominoException.ENTRY_POINT_MISSING.
constexpr jint kEntryPointMissing = 0x10000;

// Throws a new exception of a JDK class (NullPointerException, OutOfMemoryError...) for
// a failure of the bridge's own; leaves the VM's error pending if that fails.
void throwJavaException(JNIEnv* env, const char* className, const char* message);

// Describes and clears a pending exception, then throws createException(code, message)
// with a message of the library's own (modified UTF-8).
void throwDominoException(JNIEnv* env, jint code, const char* message);

}  // namespace nsfbridge
