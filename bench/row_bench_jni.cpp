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
