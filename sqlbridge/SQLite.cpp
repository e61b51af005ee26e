#include "SQLite.h"

#include "JNIUtils.h"

namespace sqlbridge {

void SQLite::init(JavaVM*, JNIEnv*, int) {
    // Refused while SQLite is initialised (a second initlib without shutdown): harmless.
    if (sqlite3_config(SQLITE_CONFIG_LOG, errorLogCallback, static_cast<void*>(nullptr)) == SQLITE_OK) {
        // No memory statistics: with them every allocation and free takes a global mutex
        // (SQLite recommends turning them off; 9% of an insert loop here). Nothing in the
        // bridge reads them; SQLite's heap limits, which depend on them, are not enforced.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    }
    sqlite3_initialize();
}

void SQLite::shutdown() {
    sqlite3_shutdown();
}

void SQLite::throwex(JNIEnv* env, sqlite3* db) {
    // sqlite3_errmsg never answers null; for a null connection it is "out of memory".
    JNIUtils::throwex(env, sqlite3_errmsg(db));
}

void SQLite::throwex(JNIEnv* env, sqlite3_stmt* stmt) {
    throwex(env, sqlite3_db_handle(stmt));
}

void errorLogCallback(void*, int, const char* message) {
    JNIEnv* env = JNIUtils::getJNIEnv();
    // A thread outside the VM has nowhere to print; with an exception pending, Java may
    // not be called. Either way the line is dropped.
    if (env == nullptr || env->ExceptionCheck()) return;
    jstring text = env->NewStringUTF(message);
    if (text != nullptr) {
        JNIUtils::println(env, text);
        env->DeleteLocalRef(text);
    }
    // SQLite goes on with its call after logging and the native that made it may call
    // the JNI again, so nothing the log line raised (in Java or in the lookup) may stay
    // pending.
    if (env->ExceptionCheck()) env->ExceptionClear();
}

}  // namespace sqlbridge
