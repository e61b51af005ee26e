/*
 * Holds the VM, the Java utility class and its method IDs in static fields, and reaches that
 * class's static methods through them for list filling, console output and exceptions.
 * JNIUtils::init has to run first: until it has bound the class, method() finds nothing and the
 * wrappers do nothing. The throwex overloads clear what is pending, then let raise build the
 * exception in Java and throw it. The two string classes give out UTF-16 text either as the VM's
 * own array or as a terminated copy, each fetched on first request and kept.
 */
#include "JNIUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sqlbridge {

JavaVM* JNIUtils::globalVM = nullptr;
int JNIUtils::runtime = 0;
jclass JNIUtils::jniClass = nullptr;
jclass JNIUtils::outOfMemoryClass = nullptr;
// Null means not looked up yet. The IDs are valid only while their class stays loaded, which the
// global reference in jniClass ensures.
jmethodID JNIUtils::m_createException = nullptr;
jmethodID JNIUtils::m_flush = nullptr;
jmethodID JNIUtils::m_print = nullptr;
jmethodID JNIUtils::m_println = nullptr;
jmethodID JNIUtils::m_addObjectToList = nullptr;
jmethodID JNIUtils::m_addIntToList = nullptr;
jmethodID JNIUtils::m_addLongToList = nullptr;

namespace {
constexpr jint kJniVersion = JNI_VERSION_1_2;
constexpr const char* kUtilityClass = "com/velkora/jni/JNIUtils";
constexpr const char* kOutOfMemoryClass = "java/lang/OutOfMemoryError";
}  // namespace

// Null parts are skipped and the joined text is cut at 511 bytes: parts of 300 and 400 bytes print
// as 300 plus the first 211.
void printError(const char* a, const char* b, const char* c, const char* d) {
    char buf[512];
    size_t used = 0;
    for (const char* part : {a, b, c, d}) {
        if (part == nullptr) continue;
        const size_t room = sizeof buf - 1 - used;
        const size_t n = std::min(std::strlen(part), room);
        std::memcpy(buf + used, part, n);
        used += n;
    }
    buf[used] = '\0';
    // The text is passed as an argument, not as the format, so a percent sign in a name prints as
    // it stands.
    std::printf("%s", buf);
}

// FindClass gives a local reference, which ends with the current native call, so it is exchanged
// for a global one that the caller owns. If the class is not found, the VM's error stays pending.
bool JNIFindClass(JNIEnv* env, jclass* out, const char* name) {
    jclass local = env->FindClass(name);
    if (local == nullptr) {
        *out = nullptr;
        printError("Cannot load class:", name);
        return false;
    }
    *out = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return *out != nullptr;
}

bool JNIGetStaticMethodID(JNIEnv* env, jmethodID* out, jclass cls, const char* name, const char* signature) {
    *out = env->GetStaticMethodID(cls, name, signature);
    if (*out == nullptr) {
        printError("Cannot load method:", name, ", class: ", signature);
        return false;
    }
    return true;
}

bool JNIUtils::init(JavaVM* vm, JNIEnv* env, int runtimeCode) {
    runtime = runtimeCode;
    globalVM = vm;
    // First, so that a missing utility class leaves its own error pending.
    if (outOfMemoryClass == nullptr && !JNIFindClass(env, &outOfMemoryClass, kOutOfMemoryClass)) return false;
    // A second initlib binds again; the earlier global reference is kept, not deleted,
    // since another thread may be using it.
    jclass cls = nullptr;
    const bool found = JNIFindClass(env, &cls, kUtilityClass);
    // Stored even when the lookup failed. The null then makes method() return early instead of
    // working with a class that was not found.
    jniClass = cls;
    return found;
}

// Null before init, and also on a thread that is not attached to the VM; nothing is attached here.
JNIEnv* JNIUtils::getJNIEnv() {
    if (globalVM == nullptr) return nullptr;
    void* env = nullptr;
    if (globalVM->GetEnv(&env, kJniVersion) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

// Works on a local copy, so the ID returned is the one this call read or found, even if another
// thread writes the cache meanwhile. Under kRuntimeNoCache nothing is stored, so an empty cache
// stays empty and every call does the lookup.
jmethodID JNIUtils::method(JNIEnv* env, jmethodID& cache, const char* name, const char* signature) {
    jmethodID id = cache;
    if (id != nullptr) return id;
    if (jniClass == nullptr) return nullptr;
    JNIGetStaticMethodID(env, &id, jniClass, name, signature);
    // A failed lookup stores null, so the next call looks again.
    if (runtime != kRuntimeNoCache) cache = id;
    return id;
}

jobject JNIUtils::createException(JNIEnv* env, jobject message) {
    jmethodID id = method(env, m_createException, "createException", "(Ljava/lang/String;)Ljava/lang/Object;");
    return id ? env->CallStaticObjectMethod(jniClass, id, message) : nullptr;
}

// Like the other void wrappers down to addLongToList, this does not report failure by its return:
// a failed lookup or an exception from the Java method stays pending for the caller to test. With
// no class bound, nothing happens and nothing is pending.
void JNIUtils::flush(JNIEnv* env) {
    jmethodID id = method(env, m_flush, "_flush", "()V");
    if (id) env->CallStaticVoidMethod(jniClass, id);
}

void JNIUtils::print(JNIEnv* env, jstring text) {
    jmethodID id = method(env, m_print, "_print", "(Ljava/lang/String;)V");
    if (id) env->CallStaticVoidMethod(jniClass, id, text);
}

void JNIUtils::println(JNIEnv* env, jstring text) {
    jmethodID id = method(env, m_println, "_println", "(Ljava/lang/String;)V");
    if (id) env->CallStaticVoidMethod(jniClass, id, text);
}

void JNIUtils::addObjectToList(JNIEnv* env, jobject list, jobject value) {
    jmethodID id = method(env, m_addObjectToList, "addObjectToList", "(Ljava/util/List;Ljava/lang/Object;)V");
    if (id) env->CallStaticVoidMethod(jniClass, id, list, value);
}

void JNIUtils::addIntToList(JNIEnv* env, jobject list, jint value) {
    jmethodID id = method(env, m_addIntToList, "addIntToList", "(Ljava/util/List;I)V");
    if (id) env->CallStaticVoidMethod(jniClass, id, list, value);
}

void JNIUtils::addLongToList(JNIEnv* env, jobject list, jlong value) {
    jmethodID id = method(env, m_addLongToList, "addLongToList", "(Ljava/util/List;J)V");
    if (id) env->CallStaticVoidMethod(jniClass, id, list, value);
}

// Expects no pending exception, since it may look up and call a Java method; each throwex overload
// clears first.
void JNIUtils::raise(JNIEnv* env, jobject message) {
    jobject ex = createException(env, message);
    // Null: the lookup's error is pending, or no class is bound and nothing can be raised.
    if (ex == nullptr) return;
    // One that Java raised inside createException is the cause and stays.
    if (!env->ExceptionCheck()) env->Throw(static_cast<jthrowable>(ex));
    env->DeleteLocalRef(ex);
}

void JNIUtils::throwex(JNIEnv* env, jobject message) {
    // Nothing but exception calls is allowed while one is pending, so it goes first.
    env->ExceptionClear();
    raise(env, message);
}

void JNIUtils::throwex(JNIEnv* env) {
    // The cast selects the jobject overload; a bare nullptr would fit const char* equally well and
    // be ambiguous.
    throwex(env, static_cast<jobject>(nullptr));
}

void JNIUtils::throwex(JNIEnv* env, const char* message) {
    // Cleared here already, because NewStringUTF comes before raise and may not run with an
    // exception pending.
    env->ExceptionClear();
    if (message == nullptr) {
        raise(env, nullptr);
        return;
    }
    jstring text = env->NewStringUTF(message);
    if (text == nullptr) return;  // OutOfMemoryError pending
    raise(env, text);
    env->DeleteLocalRef(text);
}

// Uses the class that init loaded, so no class has to be found when memory is already short.
// Before init has succeeded in loading it, nothing is thrown.
void JNIUtils::throwOutOfMemory(JNIEnv* env, const char* what) {
    env->ExceptionClear();
    // Should the VM fail to build it, it leaves its own OutOfMemoryError pending instead.
    if (outOfMemoryClass != nullptr) env->ThrowNew(outOfMemoryClass, what);
}

// The VM's array need not end in a zero, so its length has to come from the string itself. A null
// string gives null.
const jchar* JStringUTF16::getCharArray() {
    if (chars_ == nullptr && str_ != nullptr) chars_ = env_->GetStringChars(str_, &isCopy_);
    return chars_;
}

// The copy belongs to this object and later calls return the same one. Null stands for a null
// string as well as for a failed allocation.
const jchar* JStringUTF16::getNullTerminatedString() {
    if (copy_ || str_ == nullptr) return copy_.get();
    const jsize n = env_->GetStringLength(str_);
    // Five characters take 2 * 5 + 2 = 12 bytes, the last two for the terminator. Widening to
    // size_t before doubling keeps a very long string from overflowing jsize.
    copy_.reset(static_cast<jchar*>(std::malloc(2 * static_cast<size_t>(n) + 2)));
    if (!copy_) return nullptr;
    env_->GetStringRegion(str_, 0, n, copy_.get());
    copy_.get()[n] = 0;
    return copy_.get();
}

const jchar* JStringUTF16C::getCharArray() {
    if (chars_ == nullptr && str_ != nullptr) {
        // The length is read first because no other JNI call may be made between GetStringCritical
        // and its release.
        length_ = env_->GetStringLength(str_);
        chars_ = env_->GetStringCritical(str_, &isCopy_);
    }
    return chars_;
}

const jchar* JStringUTF16C::getNullTerminatedString() {
    if (copy_ || str_ == nullptr) return copy_.get();
    // While the critical array is held, the remembered length and a plain memcpy replace the JNI
    // calls that are forbidden then.
    const jsize n = chars_ != nullptr ? length_ : env_->GetStringLength(str_);
    copy_.reset(static_cast<jchar*>(std::malloc(2 * static_cast<size_t>(n) + 2)));
    if (!copy_) return nullptr;
    if (chars_ != nullptr) std::memcpy(copy_.get(), chars_, 2 * static_cast<size_t>(n));
    else env_->GetStringRegion(str_, 0, n, copy_.get());
    copy_.get()[n] = 0;
    return copy_.get();
}

// Counts UTF-16 units up to the first zero, so a surrogate pair counts as two. The argument must
// be non-null and terminated, as a non-null result of getNullTerminatedString is.
size_t jstrlen(const jchar* s) {
    size_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

}  // namespace sqlbridge
