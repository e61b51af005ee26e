// The native methods of com.velkora.sqlite.SQLiteImpl: one SQLite call each, arguments
// and results converted between Java and C; handles are not validated. Every exception
// is raised through JNIUtils: SQLite's message (SQLiteException) by open, prepare and
// close, and by enablesharedcache, without one, should SQLite refuse; OutOfMemoryError by
// NescapeSqlString and jsonByKey when the bridge cannot get memory of its own. The other
// calls answer SQLite's result codes and values (bindText and bindBlob SQLITE_NOMEM when
// their copy cannot be made); a JNI call that runs short leaves the VM's own error pending.

#include "com_velkora_sqlite_SQLiteImpl.h"

#include "Escape.h"
#include "Functions.h"
#include "JNIUtils.h"
#include "Json.h"
#include "ModifiedUtf8.h"
#include "SQLite.h"

#include <sqlite3.h>

#include <cstdint>

using namespace sqlbridge;

namespace {

sqlite3* db(jlong handle) { return reinterpret_cast<sqlite3*>(static_cast<intptr_t>(handle)); }
sqlite3_stmt* stmt(jlong handle) { return reinterpret_cast<sqlite3_stmt*>(static_cast<intptr_t>(handle)); }
jlong handle(const void* p) { return static_cast<jlong>(reinterpret_cast<intptr_t>(p)); }

// A C string from SQLite as a Java string; null stays null.
jstring newString(JNIEnv* env, const char* s) { return s ? env->NewStringUTF(s) : nullptr; }

// Zero bytes of blob: any non-null pointer will do, and null would bind SQL NULL.
const unsigned char kEmptyBlob[1] = {0};

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) {
    return JNI_VERSION_1_2;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {}

// Library

JNIEXPORT jboolean JNICALL Java_com_velkora_sqlite_SQLiteImpl_initlib(JNIEnv* env, jclass impl, jint runtime) {
    JavaVM* vm = nullptr;
    // Without the VM the error log is dropped: no thread can find its JNIEnv.
    if (env->GetJavaVM(&vm) != JNI_OK) vm = nullptr;
    SQLite::init(vm, env, runtime);
    mutf8::init(env, impl);
    return JNIUtils::init(vm, env, runtime) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_velkora_sqlite_SQLiteImpl_shutdownlib(JNIEnv*, jclass) {
    SQLite::shutdown();
}

JNIEXPORT jstring JNICALL Java_com_velkora_sqlite_SQLiteImpl_libversion(JNIEnv* env, jclass) {
    return env->NewStringUTF(sqlite3_libversion());
}

JNIEXPORT jstring JNICALL Java_com_velkora_sqlite_SQLiteImpl_VERSION(JNIEnv* env, jclass) {
    return env->NewStringUTF(SQLITE_VERSION);
}

JNIEXPORT jint JNICALL Java_com_velkora_sqlite_SQLiteImpl_VERSIONNUMBER(JNIEnv*, jclass) {
    return SQLITE_VERSION_NUMBER;
}

// Connections

JNIEXPORT jlong JNICALL Java_com_velkora_sqlite_SQLiteImpl_open(JNIEnv* env, jclass, jstring filename) {
    JStringUTF8 name(env, filename);
    if (name.failed()) return 0;  // exception pending
    sqlite3* conn = nullptr;
    if (sqlite3_open(name.chars(), &conn) != SQLITE_OK) {
        SQLite::throwex(env, conn);
        sqlite3_close(conn);  // SQLite hands out a handle even on failure; it is not the caller's
        return 0;
    }
    init_sqlite_custom(conn);
    return handle(conn);
}

JNIEXPORT void JNICALL Java_com_velkora_sqlite_SQLiteImpl_close(JNIEnv* env, jclass, jlong conn) {
    if (sqlite3_close(db(conn)) != SQLITE_OK) SQLite::throwex(env, db(conn));
}

JNIEXPORT void JNICALL Java_com_velkora_sqlite_SQLiteImpl_enablesharedcache(JNIEnv* env, jclass, jboolean enable) {
    if (sqlite3_enable_shared_cache(enable ? 1 : 0) != SQLITE_OK) JNIUtils::throwex(env);
}

JNIEXPORT jint JNICALL Java_com_velkora_sqlite_SQLiteImpl_busyTimeout(JNIEnv*, jclass, jlong conn, jint ms) {
    return sqlite3_busy_timeout(db(conn), ms);
}

JNIEXPORT void JNICALL Java_com_velkora_sqlite_SQLiteImpl_interrupt(JNIEnv*, jclass, jlong conn) {
    sqlite3_interrupt(db(conn));
}

JNIEXPORT jint JNICALL Java_com_velkora_sqlite_SQLiteImpl_changes(JNIEnv*, jclass, jlong conn) {
    return sqlite3_changes(db(conn));
}

JNIEXPORT jint JNICALL Java_com_velkora_sqlite_SQLiteImpl_errcode(JNIEnv*, jclass, jlong conn) {
    return sqlite3_errcode(db(conn));
}

JNIEXPORT jint JNICALL Java_com_velkora_sqlite_SQLiteImpl_extendederrcode(JNIEnv*, jclass, jlong conn) {
    return sqlite3_extended_errcode(db(conn));
}

JNIEXPORT jstring JNICALL Java_com_velkora_sqlite_SQLiteImpl_errmsg(JNIEnv* env, jclass, jlong conn) {
    return newString(env, sqlite3_errmsg(db(conn)));
}

JNIEXPORT jstring JNICALL Java_com_velkora_sqlite_SQLiteImpl_filename(JNIEnv* env, jclass, jlong conn) {
    return newString(env, sqlite3_db_filename(db(conn), "main"));
}

// Statements

JNIEXPORT jlong JNICALL Java_com_velkora_sqlite_SQLiteImpl_prepare(JNIEnv* env, jclass, jlong conn, jstring sql) {
    JStringUTF8 text(env, sql);
    if (text.failed()) return 0;
    const int bytes = sql ? env->GetStringUTFLength(sql) : 0;
    sqlite3_stmt* s = nullptr;
    // No tail: only the first statement of the text is compiled.
    const int rc = sqlite3_prepare_v2(db(conn), text.chars(), bytes, &s, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite refuses a null text as misuse without recording it on the connection,
        // whose message is then an earlier statement's: name the refusal itself.
        if (sql == nullptr) JNIUtils::throwex(env, sqlite3_errstr(rc));
        else SQLite::throwex(env, db(conn));
        return 0;
    }
    return handle(s);
}

JNIEXPORT jint JNICALL Java_com_velkora_sqlite_SQLiteImpl_step(JNIEnv*, jclass, jlong s) {
    return sqlite3_step(stmt(s));
}

JNIEXPORT jint JNICALL Java_com_velkora_sqlite_SQLiteImpl_reset(JNIEnv*, jclass, jlong s) {
    return sqlite3_reset(stmt(s));
}

JNIEXPORT jint JNICALL Java_com_velkora_sqlite_SQLiteImpl_finalize(JNIEnv*, jclass, jlong s) {
    return sqlite3_finalize(stmt(s));
}

JNIEXPORT jint JNICALL Java_com_velkora_sqlite_SQLiteImpl_bindParameterCount(JNIEnv*, jclass, jlong s) {
    return sqlite3_bind_parameter_count(stmt(s));
}

JNIEXPORT jint JNICALL Java_com_velkora_sqlite_SQLiteImpl_bindNull(JNIEnv*, jclass, jlong s, jint i) {
    return sqlite3_bind_null(stmt(s), i);
}

JNIEXPORT jint JNICALL Java_com_velkora_sqlite_SQLiteImpl_bindInt(JNIEnv*, jclass, jlong s, jint i, jint v) {
    return sqlite3_bind_int(stmt(s), i, v);
}

JNIEXPORT jint JNICALL Java_com_velkora_sqlite_SQLiteImpl_bindInt64(JNIEnv*, jclass, jlong s, jint i, jlong v) {
    return sqlite3_bind_int64(stmt(s), i, v);
}

JNIEXPORT jint JNICALL Java_com_velkora_sqlite_SQLiteImpl_bindDouble(JNIEnv*, jclass, jlong s, jint i, jdouble v) {
    return sqlite3_bind_double(stmt(s), i, v);
}

JNIEXPORT jint JNICALL Java_com_velkora_sqlite_SQLiteImpl_bindText(JNIEnv* env, jclass, jlong s, jint i, jstring v) {
    if (v == nullptr) return sqlite3_bind_null(stmt(s), i);
    // The text is encoded straight into a buffer that SQLite takes over: the bytes
    // GetStringUTFChars would give, without its copy and SQLite's.
    size_t bytes = 0;
    char* text = mutf8::encode(env, v, &bytes);
    if (text == nullptr) return SQLITE_NOMEM;
    return sqlite3_bind_text64(stmt(s), i, text, bytes, sqlite3_free, SQLITE_UTF8);
}

JNIEXPORT jint JNICALL Java_com_velkora_sqlite_SQLiteImpl_bindBlob(JNIEnv* env, jclass, jlong s, jint i, jbyteArray v) {
    if (v == nullptr) return sqlite3_bind_null(stmt(s), i);
    const jsize n = env->GetArrayLength(v);
    if (n == 0) return sqlite3_bind_blob(stmt(s), i, kEmptyBlob, 0, SQLITE_STATIC);
    // Copied into memory that SQLite takes over, outside any critical region: SQLite may
    // log from inside the bind, and the log calls Java.
    auto* bytes = static_cast<jbyte*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(n)));
    if (bytes == nullptr) return SQLITE_NOMEM;
    env->GetByteArrayRegion(v, 0, n, bytes);
    return sqlite3_bind_blob64(stmt(s), i, bytes, static_cast<sqlite3_uint64>(n), sqlite3_free);
}

JNIEXPORT jint JNICALL Java_com_velkora_sqlite_SQLiteImpl_columnCount(JNIEnv*, jclass, jlong s) {
    return sqlite3_column_count(stmt(s));
}

JNIEXPORT jint JNICALL Java_com_velkora_sqlite_SQLiteImpl_columnType(JNIEnv*, jclass, jlong s, jint c) {
    return sqlite3_column_type(stmt(s), c);
}

JNIEXPORT jstring JNICALL Java_com_velkora_sqlite_SQLiteImpl_columnName(JNIEnv* env, jclass, jlong s, jint c) {
    return newString(env, sqlite3_column_name(stmt(s), c));
}

JNIEXPORT jstring JNICALL Java_com_velkora_sqlite_SQLiteImpl_columnTableName(JNIEnv* env, jclass, jlong s, jint c) {
    return newString(env, sqlite3_column_table_name(stmt(s), c));
}

JNIEXPORT jstring JNICALL Java_com_velkora_sqlite_SQLiteImpl_columnDecltype(JNIEnv* env, jclass, jlong s, jint c) {
    return newString(env, sqlite3_column_decltype(stmt(s), c));
}

JNIEXPORT jstring JNICALL Java_com_velkora_sqlite_SQLiteImpl_columnText(JNIEnv* env, jclass, jlong s, jint c) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt(s), c));
    if (text == nullptr) return nullptr;
    return mutf8::decode(env, text, static_cast<size_t>(sqlite3_column_bytes(stmt(s), c)), true);
}

JNIEXPORT jbyteArray JNICALL Java_com_velkora_sqlite_SQLiteImpl_columnBlob(JNIEnv* env, jclass, jlong s, jint c) {
    const void* blob = sqlite3_column_blob(stmt(s), c);
    const int n = sqlite3_column_bytes(stmt(s), c);
    jbyteArray out = env->NewByteArray(n);
    if (out != nullptr && blob != nullptr && n > 0)
        env->SetByteArrayRegion(out, 0, n, static_cast<const jbyte*>(blob));
    return out;
}

JNIEXPORT jdouble JNICALL Java_com_velkora_sqlite_SQLiteImpl_columnDouble(JNIEnv*, jclass, jlong s, jint c) {
    return sqlite3_column_double(stmt(s), c);
}

JNIEXPORT jlong JNICALL Java_com_velkora_sqlite_SQLiteImpl_columnInt64(JNIEnv*, jclass, jlong s, jint c) {
    return sqlite3_column_int64(stmt(s), c);
}

JNIEXPORT jint JNICALL Java_com_velkora_sqlite_SQLiteImpl_columnInt(JNIEnv*, jclass, jlong s, jint c) {
    return sqlite3_column_int(stmt(s), c);
}

// Text helpers

JNIEXPORT jstring JNICALL Java_com_velkora_sqlite_SQLiteImpl_NescapeSqlString(JNIEnv* env, jclass, jstring text) {
    JStringUTF8 chars(env, text);
    if (chars.failed()) return nullptr;
    char* escaped = escapeSqlString(chars.chars());
    if (escaped == nullptr) {
        JNIUtils::throwOutOfMemory(env, "NescapeSqlString");
        return nullptr;
    }
    jstring out = env->NewStringUTF(escaped);
    sqlite3_free(escaped);
    return out;
}

JNIEXPORT jstring JNICALL Java_com_velkora_sqlite_SQLiteImpl_jsonByKey(JNIEnv* env, jclass, jstring json, jstring key) {
    JStringUTF8 text(env, json);
    if (text.failed()) return nullptr;
    const jsize textBytes = json ? env->GetStringUTFLength(json) : 0;
    JStringUTF8 name(env, key);
    if (name.failed()) return nullptr;
    const jsize keyBytes = key ? env->GetStringUTFLength(key) : 0;
    JsonParser jp(text.chars(), static_cast<uint64_t>(textBytes));
    jp._extract(name.chars(), static_cast<uint64_t>(keyBytes));
    if (jp.error != nullptr) return nullptr;
    // The whole value, however long.
    return mutf8::decode(env, jp.value, jp.length, false);
}

// Encryption: this library has none.

JNIEXPORT jboolean JNICALL Java_com_velkora_sqlite_SQLiteImpl_hasEncryptionLibrary(JNIEnv*, jclass) {
    return JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_velkora_sqlite_SQLiteImpl_hasEncryptionCapability(JNIEnv*, jclass) {
    return JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_velkora_sqlite_SQLiteImpl_key(JNIEnv*, jclass, jlong, jbyteArray) {}

JNIEXPORT void JNICALL Java_com_velkora_sqlite_SQLiteImpl_key_1v2(JNIEnv*, jclass, jlong, jstring, jbyteArray) {}

JNIEXPORT void JNICALL Java_com_velkora_sqlite_SQLiteImpl_rekey(JNIEnv*, jclass, jlong, jbyteArray) {}

JNIEXPORT void JNICALL Java_com_velkora_sqlite_SQLiteImpl_rekey_1v2(JNIEnv*, jclass, jlong, jstring, jbyteArray) {}

}  // extern "C"
