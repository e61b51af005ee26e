// The JNI toolkit of the SQLite bridge: the binding of the Java class
// com/velkora/jni/JNIUtils, through which every exception of the bridge is raised, the
// string holders and the load-failure printer.
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace sqlbridge {

// Binding of the Java utility class. Written by initlib (and the method caches at first
// use), read afterwards; nothing is ever released.
class JNIUtils {
public:
    // Runtime code under which no method ID may be cached.
    static constexpr int kRuntimeNoCache = 4;

    static JavaVM* globalVM;
    static int runtime;
    static jclass jniClass;
    // java/lang/OutOfMemoryError, bound by the first initlib and kept: a bootstrap class.
    static jclass outOfMemoryClass;
    static jmethodID m_createException, m_flush, m_print, m_println,
        m_addObjectToList, m_addIntToList, m_addLongToList;

    // Stores the VM and runtime code, binds OutOfMemoryError once and the utility class
    // every time; false, with FindClass's NoClassDefFoundError pending, when either is
    // missing.
    static bool init(JavaVM* vm, JNIEnv* env, int runtime);
    // The calling thread's JNIEnv, or null when the thread is not attached; never attaches.
    static JNIEnv* getJNIEnv();

    // The bridge's two ways to raise an exception of its own. Each first discards an
    // exception already pending on the thread; the caller then returns its neutral value.
    //
    // throwex: the utility class's createException builds the exception from the message
    // (null in the form without one) and it is thrown. When the method cannot be found, its
    // lookup error is left pending instead; an exception that Java raised inside
    // createException stays as the cause. Without a bound class (no successful initlib)
    // nothing is raised.
    static void throwex(JNIEnv* env);
    static void throwex(JNIEnv* env, const char* message);
    static void throwex(JNIEnv* env, jobject message);
    // OutOfMemoryError with `what` as its message, for memory the bridge could not get for
    // itself; made from the bound class, so nothing is looked up while memory is short.
    // Nothing is raised before initlib has bound the class.
    static void throwOutOfMemory(JNIEnv* env, const char* what);

    // Calls of the static Java methods. Each answers without calling Java when the method
    // cannot be found (its lookup error left pending) or no class is bound (nothing
    // pending); Java's exceptions stay pending.
    static jobject createException(JNIEnv* env, jobject message);
    static void flush(JNIEnv* env);
    static void print(JNIEnv* env, jstring text);
    static void println(JNIEnv* env, jstring text);
    static void addObjectToList(JNIEnv* env, jobject list, jobject value);
    static void addIntToList(JNIEnv* env, jobject list, jint value);
    static void addLongToList(JNIEnv* env, jobject list, jlong value);

private:
    static jmethodID method(JNIEnv* env, jmethodID& cache, const char* name, const char* signature);
    // The common end of the throwex forms: no exception may be pending.
    static void raise(JNIEnv* env, jobject message);
};

// FindClass made global into *out; on failure stores null, prints the class message and
// leaves the VM's error pending.
bool JNIFindClass(JNIEnv* env, jclass* out, const char* name);
// GetStaticMethodID into *out; on failure prints the method message (error pending).
bool JNIGetStaticMethodID(JNIEnv* env, jmethodID* out, jclass cls, const char* name, const char* signature);

// Joins up to four texts (null ones skipped, cut to 511 bytes) and writes them to
// standard output with no line end and no flush. Only load-time lookup failures use it.
void printError(const char* a, const char* b = nullptr, const char* c = nullptr, const char* d = nullptr);

// The characters of a Java string in the JNI's modified UTF-8, NUL-terminated, for one
// call. chars is null for a null reference, or with an OutOfMemoryError pending when the
// VM could not copy them.
class JStringUTF8 {
public:
    JStringUTF8(JNIEnv* env, jstring str)
        : env_(env), str_(str), chars_(str ? env->GetStringUTFChars(str, &isCopy_) : nullptr) {}
    ~JStringUTF8() {
        if (chars_ != nullptr) env_->ReleaseStringUTFChars(str_, chars_);
    }
    JStringUTF8(const JStringUTF8&) = delete;
    JStringUTF8& operator=(const JStringUTF8&) = delete;

    const char* chars() const { return chars_; }
    // True when a non-null string could not be taken (exception pending).
    bool failed() const { return str_ != nullptr && chars_ == nullptr; }

private:
    JNIEnv* env_;
    jstring str_;
    jboolean isCopy_ = JNI_FALSE;
    const char* chars_;
};

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// The UTF-16 characters of a Java string, taken on first use with GetStringChars, and a
// NUL-terminated malloc copy built on first use. Both are given back at the end.
class JStringUTF16 {
public:
    JStringUTF16(JNIEnv* env, jstring str) : env_(env), str_(str) {}
    ~JStringUTF16() {
        if (chars_ != nullptr) env_->ReleaseStringChars(str_, chars_);
    }
    JStringUTF16(const JStringUTF16&) = delete;
    JStringUTF16& operator=(const JStringUTF16&) = delete;

    // Null for a null reference (or with an exception pending).
    const jchar* getCharArray();
    const jchar* getNullTerminatedString();

private:
    JNIEnv* env_;
    jstring str_;
    jboolean isCopy_ = JNI_FALSE;
    const jchar* chars_ = nullptr;
    std::unique_ptr<jchar, FreeDeleter> copy_;
};

// As JStringUTF16, but the characters are taken with GetStringCritical: between
// getCharArray and the end of the holder the thread may make no other JNI call.
class JStringUTF16C {
public:
    JStringUTF16C(JNIEnv* env, jstring str) : env_(env), str_(str) {}
    ~JStringUTF16C() {
        if (chars_ != nullptr) env_->ReleaseStringCritical(str_, chars_);
    }
    JStringUTF16C(const JStringUTF16C&) = delete;
    JStringUTF16C& operator=(const JStringUTF16C&) = delete;

    const jchar* getCharArray();
    // Copies from the critical characters when they are held, so no JNI call is made
    // inside the critical region.
    const jchar* getNullTerminatedString();

private:
    JNIEnv* env_;
    jstring str_;
    jboolean isCopy_ = JNI_FALSE;
    const jchar* chars_ = nullptr;
    jsize length_ = 0;
    std::unique_ptr<jchar, FreeDeleter> copy_;
};

// Number of 16-bit units before the first 0 unit.
size_t jstrlen(const jchar* s);

}  // namespace sqlbridge
