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

// The pieces of the bridge's row read, for RowPieces: each makes (or skips) the Java string
// of column c of a statement stepped through SQLiteImpl by one route.
namespace {
jclass stringClass;
jfieldID valueField, coderField;
jmethodID asciiCtor;
jbyteArray pooled;

void initString(JNIEnv* env) {
  if (stringClass != nullptr) return;
  jclass local = env->FindClass("java/lang/String");
  valueField = env->GetFieldID(local, "value", "[B");
  coderField = env->GetFieldID(local, "coder", "B");
  asciiCtor = env->GetMethodID(local, "<init>", "([BIII)V");
  stringClass = static_cast<jclass>(env->NewGlobalRef(local));
  jbyteArray a = env->NewByteArray(4096);
  pooled = static_cast<jbyteArray>(env->NewGlobalRef(a));
}
}

extern "C" {

JNIEXPORT jstring JNICALL Java_com_velkora_bench_RowPieces_textNone(JNIEnv*, jclass, jlong h, jint c) {
  auto* s = reinterpret_cast<sqlite3_stmt*>(h);
  const auto* text = sqlite3_column_text(s, c);
  const int bytes = sqlite3_column_bytes(s, c);
  char copy[1024];
  std::memcpy(copy, text, static_cast<size_t>(bytes) < sizeof copy ? static_cast<size_t>(bytes) : sizeof copy);
  asm volatile("" : : "r"(copy) : "memory");
  return nullptr;
}

JNIEXPORT jstring JNICALL Java_com_velkora_bench_RowPieces_textUtf(JNIEnv* env, jclass, jlong h, jint c) {
  auto* s = reinterpret_cast<sqlite3_stmt*>(h);
  return env->NewStringUTF(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
}

JNIEXPORT jstring JNICALL Java_com_velkora_bench_RowPieces_textWide(JNIEnv* env, jclass, jlong h, jint c) {
  auto* s = reinterpret_cast<sqlite3_stmt*>(h);
  const auto* text = sqlite3_column_text(s, c);
  const int bytes = sqlite3_column_bytes(s, c);
  jchar wide[1024];
  for (int i = 0; i < bytes; ++i) wide[i] = text[i];
  return env->NewString(wide, bytes);
}

JNIEXPORT jstring JNICALL Java_com_velkora_bench_RowPieces_textAlloc(JNIEnv* env, jclass, jlong h, jint c) {
  initString(env);
  auto* s = reinterpret_cast<sqlite3_stmt*>(h);
  const auto* text = sqlite3_column_text(s, c);
  const int bytes = sqlite3_column_bytes(s, c);
  jbyteArray a = env->NewByteArray(bytes);
  env->SetByteArrayRegion(a, 0, bytes, reinterpret_cast<const jbyte*>(text));
  jobject str = env->AllocObject(stringClass);
  env->SetObjectField(str, valueField, a);
  env->SetByteField(str, coderField, 0);
  return static_cast<jstring>(str);
}

}  // extern "C"

extern "C" {
// The bridge's route without its checks: the pooled array filled by SetByteArrayRegion.
JNIEXPORT jstring JNICALL Java_com_velkora_bench_RowPieces_textCtor(JNIEnv* env, jclass, jlong h, jint c) {
  initString(env);
  auto* s = reinterpret_cast<sqlite3_stmt*>(h);
  const auto* text = sqlite3_column_text(s, c);
  const int bytes = sqlite3_column_bytes(s, c);
  env->SetByteArrayRegion(pooled, 0, bytes, reinterpret_cast<const jbyte*>(text));
  jvalue args[4];
  args[0].l = pooled; args[1].i = 0; args[2].i = 0; args[3].i = bytes;
  return static_cast<jstring>(env->NewObjectA(stringClass, asciiCtor, args));
}
// The same, filled through GetPrimitiveArrayCritical.
JNIEXPORT jstring JNICALL Java_com_velkora_bench_RowPieces_textCtorCritical(JNIEnv* env, jclass, jlong h, jint c) {
  initString(env);
  auto* s = reinterpret_cast<sqlite3_stmt*>(h);
  const auto* text = sqlite3_column_text(s, c);
  const int bytes = sqlite3_column_bytes(s, c);
  void* p = env->GetPrimitiveArrayCritical(pooled, nullptr);
  std::memcpy(p, text, static_cast<size_t>(bytes));
  env->ReleasePrimitiveArrayCritical(pooled, p, 0);
  jvalue args[4];
  args[0].l = pooled; args[1].i = 0; args[2].i = 0; args[3].i = bytes;
  return static_cast<jstring>(env->NewObjectA(stringClass, asciiCtor, args));
}
// The pooled array handed to a static Java method that makes the string.
JNIEXPORT jstring JNICALL Java_com_velkora_bench_RowPieces_textStatic(JNIEnv* env, jclass cls, jlong h, jint c) {
  initString(env);
  static jmethodID latin1 = env->GetStaticMethodID(cls, "latin1", "([BI)Ljava/lang/String;");
  auto* s = reinterpret_cast<sqlite3_stmt*>(h);
  const auto* text = sqlite3_column_text(s, c);
  const int bytes = sqlite3_column_bytes(s, c);
  env->SetByteArrayRegion(pooled, 0, bytes, reinterpret_cast<const jbyte*>(text));
  jvalue args[2];
  args[0].l = pooled; args[1].i = bytes;
  return static_cast<jstring>(env->CallStaticObjectMethodA(cls, latin1, args));
}
}  // extern "C"
