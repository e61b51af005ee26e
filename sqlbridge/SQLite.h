// SQLite's side of the bridge runtime: start-up, shut-down, raising SQLite's message as
// a Java exception, and the route of SQLite's error log to Java.
#pragma once

#include <jni.h>
#include <sqlite3.h>

namespace sqlbridge {

class SQLite {
public:
    // Points SQLite's error log at Java and initialises SQLite (results ignored: a later
    // SQLite call reports what failed).
    static void init(JavaVM* vm, JNIEnv* env, int runtime);
    static void shutdown();
    // Raise sqlite3_errmsg of the connection (of the statement's connection) through
    // JNIUtils::throwex, replacing any pending exception. The caller returns its neutral
    // value.
    static void throwex(JNIEnv* env, sqlite3* db);
    static void throwex(JNIEnv* env, sqlite3_stmt* stmt);
};

// SQLite's error-log callback: the message alone goes to JNIUtils._println on the
// logging thread, when that thread is attached to the VM.
void errorLogCallback(void* context, int code, const char* message);

}  // namespace sqlbridge
