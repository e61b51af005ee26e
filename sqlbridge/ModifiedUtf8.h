// Text between Java strings and SQLite in the JNI's modified UTF-8, by routes that give
// exactly the bytes GetStringUTFChars gives and the strings NewStringUTF makes, at a
// fraction of their cost for the common short ASCII text (measurements in docs/sqlbridge.md).
#pragma once

#include <jni.h>

#include <cstddef>

namespace sqlbridge::mutf8 {

// The string's modified UTF-8 in a buffer from sqlite3_malloc64 that the caller owns
// (to be released with sqlite3_free), NUL-terminated, its byte count in *bytes.
// Null when memory ran out (no exception raised).
char* encode(JNIEnv* env, jstring str, size_t* bytes);

// A Java string from n bytes of modified UTF-8, as NewStringUTF makes it from the same
// bytes followed by a NUL (a NUL byte inside ends the string there too). Null with an
// OutOfMemoryError pending on failure. `terminated`: s[n] is a NUL the call may rely on.
jstring decode(JNIEnv* env, const char* s, size_t n, bool terminated);

// Binds the static Java method latin1(byte[], int) of owner (SQLiteImpl) for long ASCII
// text; false, with no exception pending, when it is missing (NewStringUTF makes every string).
bool init(JNIEnv* env, jclass owner);

}  // namespace sqlbridge::mutf8
