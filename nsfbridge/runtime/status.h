// The one place where a Domino STATUS becomes a Java exception. Each routine answers
// true when there was no error, false after it has thrown; the caller then returns its
// neutral value. An exception already pending is printed by the VM and replaced.
#pragma once

#include <jni.h>

#include <notesapi/types.h>

namespace nsfbridge {

// Throws createException(status, text of status & 0x3FFF) for a non-zero status.
bool checkStatus(JNIEnv* env, STATUS status);

// As checkStatus, but an expected error (status & 0x3FFF == quietCode) is thrown
// without a stack trace.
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
