// The floor of the row benchmark: the same read and insert loops written in C on SQLite's
// API, in the bridge's process and on the same SQLite, each text copied out of SQLite (read)
// or into it (insert) once, as the bridge must. Benchmark-only.
#include <jni.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> texts;  // the benchmark's texts, UTF-8, set once before timing

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_velkora_bench_RowBench_setTextsC(JNIEnv* env, jclass, jobjectArray strings) {
  texts.clear();
  const jsize n = env->GetArrayLength(strings);
  for (jsize i = 0; i < n; ++i) {
    auto s = static_cast<jstring>(env->GetObjectArrayElement(strings, i));
    const char* utf = env->GetStringUTFChars(s, nullptr);
    texts.emplace_back(utf);
    env->ReleaseStringUTFChars(s, utf);
    env->DeleteLocalRef(s);
  }
}

// Reads every row of t(id, txt) in the database file; answers the sum of the ids and text
// lengths, or -1 on a failure.
JNIEXPORT jlong JNICALL Java_com_velkora_bench_RowBench_readC(JNIEnv* env, jclass, jstring path) {
  const char* file = env->GetStringUTFChars(path, nullptr);
  sqlite3* db = nullptr;
  int rc = sqlite3_open(file, &db);
  env->ReleaseStringUTFChars(path, file);
  if (rc != SQLITE_OK) return -1;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT id, txt FROM t", -1, &s, nullptr) != SQLITE_OK) return -1;
  jlong total = 0;
  char copy[1024];
  while (sqlite3_step(s) == SQLITE_ROW) {
    total += sqlite3_column_int64(s, 0);
    const auto* text = sqlite3_column_text(s, 1);
    const int bytes = sqlite3_column_bytes(s, 1);
    std::memcpy(copy, text, static_cast<size_t>(bytes) < sizeof copy ? static_cast<size_t>(bytes) : sizeof copy);
    total += bytes + copy[0] * 0;
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return total;
}

// Inserts `rows` rows into a new in-memory table in one transaction, as the bridge's loop.
JNIEXPORT jlong JNICALL Java_com_velkora_bench_RowBench_insertC(JNIEnv*, jclass, jint rows) {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) return -1;
  sqlite3_exec(db, "CREATE TABLE t(id INTEGER, txt TEXT)", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?)", -1, &s, nullptr) != SQLITE_OK) return -1;
  for (jint i = 0; i < rows; ++i) {
    const std::string& text = texts[static_cast<size_t>(i) & 1023];
    sqlite3_bind_int64(s, 1, i);
    sqlite3_bind_text(s, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s) != SQLITE_DONE) return -1;
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rows;
}

}  // extern "C"

// The pieces of the bridge's row read, for RowPieces: each native takes column c of a
// statement that Java stepped through SQLiteImpl and makes (or skips) its Java string by one
// route. The text is ASCII of at most 1024 bytes (RowPieces' rows); nothing is checked.
namespace {

// Set by the first call on the benchmark's one thread, read afterwards.
jclass stringClass;
jfieldID valueField;
jmethodID asciiCtor;
jbyteArray reused;  // 4096 bytes, as the bridge's reused array

void bindString(JNIEnv* env) {
  if (stringClass != nullptr) return;
  jclass local = env->FindClass("java/lang/String");
  valueField = env->GetFieldID(local, "value", "[B");  // JDK 9 and later
  asciiCtor = env->GetMethodID(local, "<init>", "([BIII)V");
  stringClass = static_cast<jclass>(env->NewGlobalRef(local));
  jbyteArray array = env->NewByteArray(4096);
  reused = static_cast<jbyteArray>(env->NewGlobalRef(array));
}

sqlite3_stmt* stmtOf(jlong h) { return reinterpret_cast<sqlite3_stmt*>(h); }

const char* textOf(jlong h, jint c, int* bytes) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmtOf(h), c));
  *bytes = sqlite3_column_bytes(stmtOf(h), c);
  return text;
}

// String(byte[] reused, 0, 0, bytes) through NewObjectA.
jstring ctorString(JNIEnv* env, int bytes) {
  jvalue args[4];
  args[0].l = reused;
  args[1].i = 0;
  args[2].i = 0;
  args[3].i = bytes;
  return static_cast<jstring>(env->NewObjectA(stringClass, asciiCtor, args));
}

}  // namespace

extern "C" {

// The text copied out as the C loop copies it; no string.
JNIEXPORT jstring JNICALL Java_com_velkora_bench_RowPieces_textNone(JNIEnv*, jclass, jlong h, jint c) {
  int bytes = 0;
  const char* text = textOf(h, c, &bytes);
  char copy[1024];
  std::memcpy(copy, text, static_cast<size_t>(bytes) < sizeof copy ? static_cast<size_t>(bytes) : sizeof copy);
  asm volatile("" : : "r"(copy) : "memory");
  return nullptr;
}

// The same, then a static call to a Java method that answers a string made once: the upcall.
JNIEXPORT jstring JNICALL Java_com_velkora_bench_RowPieces_textCallOnly(JNIEnv* env, jclass cls, jlong h, jint c) {
  static jmethodID fixed = env->GetStaticMethodID(cls, "fixed", "([BI)Ljava/lang/String;");
  Java_com_velkora_bench_RowPieces_textNone(env, cls, h, c);
  jvalue args[2];
  args[0].l = nullptr;
  args[1].i = 0;
  return static_cast<jstring>(env->CallStaticObjectMethodA(cls, fixed, args));
}

JNIEXPORT jstring JNICALL Java_com_velkora_bench_RowPieces_textUtf(JNIEnv* env, jclass, jlong h, jint c) {
  int bytes = 0;
  return env->NewStringUTF(textOf(h, c, &bytes));
}

// Widened to UTF-16 on the stack for NewString.
JNIEXPORT jstring JNICALL Java_com_velkora_bench_RowPieces_textWide(JNIEnv* env, jclass, jlong h, jint c) {
  int bytes = 0;
  const char* text = textOf(h, c, &bytes);
  jchar wide[1024];
  for (int i = 0; i < bytes; ++i) wide[i] = static_cast<unsigned char>(text[i]);
  return env->NewString(wide, bytes);
}

// No constructor: the string allocated bare and its private value field set (its coder
// left 0, Latin-1). Leans on the JDK's String internals; measured only.
JNIEXPORT jstring JNICALL Java_com_velkora_bench_RowPieces_textAlloc(JNIEnv* env, jclass, jlong h, jint c) {
  bindString(env);
  int bytes = 0;
  const char* text = textOf(h, c, &bytes);
  jbyteArray array = env->NewByteArray(bytes);
  env->SetByteArrayRegion(array, 0, bytes, reinterpret_cast<const jbyte*>(text));
  jobject string = env->AllocObject(stringClass);
  env->SetObjectField(string, valueField, array);
  return static_cast<jstring>(string);
}

// The bridge's former route without its ASCII scan: the reused array filled by
// SetByteArrayRegion, the constructor String(byte[], 0, 0, n) called by NewObjectA.
JNIEXPORT jstring JNICALL Java_com_velkora_bench_RowPieces_textCtor(JNIEnv* env, jclass, jlong h, jint c) {
  bindString(env);
  int bytes = 0;
  const char* text = textOf(h, c, &bytes);
  env->SetByteArrayRegion(reused, 0, bytes, reinterpret_cast<const jbyte*>(text));
  return ctorString(env, bytes);
}

// The same, the array filled inside GetPrimitiveArrayCritical.
JNIEXPORT jstring JNICALL Java_com_velkora_bench_RowPieces_textCtorCritical(JNIEnv* env, jclass, jlong h, jint c) {
  bindString(env);
  int bytes = 0;
  const char* text = textOf(h, c, &bytes);
  void* p = env->GetPrimitiveArrayCritical(reused, nullptr);
  std::memcpy(p, text, static_cast<size_t>(bytes));
  env->ReleasePrimitiveArrayCritical(reused, p, 0);
  return ctorString(env, bytes);
}

// The bridge's route without its ASCII scan: the reused array handed to a static Java method.
JNIEXPORT jstring JNICALL Java_com_velkora_bench_RowPieces_textStatic(JNIEnv* env, jclass cls, jlong h, jint c) {
  bindString(env);
  static jmethodID latin1 = env->GetStaticMethodID(cls, "latin1", "([BI)Ljava/lang/String;");
  int bytes = 0;
  const char* text = textOf(h, c, &bytes);
  env->SetByteArrayRegion(reused, 0, bytes, reinterpret_cast<const jbyte*>(text));
  jvalue args[2];
  args[0].l = reused;
  args[1].i = bytes;
  return static_cast<jstring>(env->CallStaticObjectMethodA(cls, latin1, args));
}

}  // extern "C"
