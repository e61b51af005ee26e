/*
 * Stands in for a Java VM so that bridge code can run without one. The functions here fill the JNI
 * tables that the Jvm constructor ties to its own env and vm. They reach their state through the
 * global current, so one Jvm can be in use at a time. References and method IDs are plain
 * addresses of stored C++ objects. Calls leave a record for tests to check, and use() counts those
 * made while an exception is pending.
 */
#include "FakeJni.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace fakejni {

namespace {

Jvm* current = nullptr;
int classToken = 0;
// The one class that FindClass finds besides the utility class; it outlives every Jvm, as
// the bridge keeps it for the process.
Object outOfMemoryError{"class", "java/lang/OutOfMemoryError", {}};
struct Method { std::string name; };
// A method ID is the address of an element here. A deque keeps its elements in place on push_back,
// where a vector could move them and leave earlier IDs dangling.
std::deque<Method> methods;

Object* obj(jobject o) { return reinterpret_cast<Object*>(o); }
// JNI allows few calls while an exception is pending. The releases, deletes and exception queries
// are among them and do not come through here, so they add nothing to misuse.
void use() {
    if (current->pending != nullptr) ++current->misuse;
}

jobject newObject(Object o) {
    current->objects.push_back(std::move(o));
    return reinterpret_cast<jobject>(&current->objects.back());
}

jint JNICALL GetJavaVM(JNIEnv*, JavaVM** vm) { use(); *vm = current->vm(); return JNI_OK; }

jclass JNICALL FindClass(JNIEnv*, const char* name) {
    use();
    ++current->classLookups[name];
    if (current->classPresent && std::strcmp(name, "com/velkora/jni/JNIUtils") == 0)
        return reinterpret_cast<jclass>(&classToken);
    if (outOfMemoryError.utf8 == name) return reinterpret_cast<jclass>(&outOfMemoryError);
    current->pending = obj(newObject({"exception", std::string("NoClassDefFoundError: ") + name, {}}));
    return nullptr;
}

jobject JNICALL NewGlobalRef(JNIEnv*, jobject o) { use(); return o; }
void JNICALL DeleteLocalRef(JNIEnv*, jobject) {}
void JNICALL DeleteGlobalRef(JNIEnv*, jobject) {}

// The signature is ignored: a method is found by name alone, and missingMethod makes one name
// fail.
jmethodID JNICALL GetStaticMethodID(JNIEnv*, jclass, const char* name, const char*) {
    use();
    ++current->lookups[name];
    if (current->missingMethod == name) {
        current->pending = obj(newObject({"exception", std::string("NoSuchMethodError: ") + name, {}}));
        return nullptr;
    }
    methods.push_back({name});
    return reinterpret_cast<jmethodID>(&methods.back());
}

jobject JNICALL CallStaticObjectMethodV(JNIEnv*, jclass, jmethodID id, va_list args) {
    use();
    const auto* m = reinterpret_cast<const Method*>(id);
    // The first variadic argument alone is read, and it has to be a string reference or null.
    jobject message = va_arg(args, jobject);
    const std::string text = message ? obj(message)->utf8 : "<null>";
    current->javaCalls.push_back(m->name + ":" + text);
    return newObject({"exception", text, {}});
}

void JNICALL CallStaticVoidMethodV(JNIEnv*, jclass, jmethodID id, va_list args) {
    use();
    const auto* m = reinterpret_cast<const Method*>(id);
    jobject text = va_arg(args, jobject);
    current->javaCalls.push_back(m->name + ":" + (text ? obj(text)->utf8 : "<null>"));
    // The call is recorded before the exception is set, so a println that throws still shows in
    // javaCalls.
    if (m->name == "_println" && current->printlnThrows)
        current->pending = obj(newObject({"exception", "console broken", {}}));
}

jstring JNICALL NewStringUTF(JNIEnv*, const char* s) {
    use();
    return static_cast<jstring>(newObject({"string", s, {}}));
}

const char* JNICALL GetStringUTFChars(JNIEnv*, jstring s, jboolean* isCopy) {
    use();
    if (isCopy) *isCopy = JNI_TRUE;
    ++current->utfCharsHeld;
    // The caller gets a heap copy that ReleaseStringUTFChars frees. utfCharsHeld returns to 0 when
    // the two calls are balanced.
    return strdup(obj(s)->utf8.c_str());
}

void JNICALL ReleaseStringUTFChars(JNIEnv*, jstring, const char* chars) {
    --current->utfCharsHeld;
    std::free(const_cast<char*>(chars));
}

jsize JNICALL GetStringUTFLength(JNIEnv*, jstring s) { use(); return static_cast<jsize>(obj(s)->utf8.size()); }
// The UTF-16 text is stored apart from the UTF-8 text. A string made by NewStringUTF has none, so
// its length here is 0.
jsize JNICALL GetStringLength(JNIEnv*, jstring s) { use(); return static_cast<jsize>(obj(s)->utf16.size()); }

void JNICALL GetStringRegion(JNIEnv*, jstring s, jsize start, jsize len, jchar* buf) {
    use();
    std::memcpy(buf, obj(s)->utf16.data() + start, sizeof(jchar) * static_cast<size_t>(len));
}

const jchar* JNICALL GetStringChars(JNIEnv*, jstring s, jboolean* isCopy) {
    use();
    if (isCopy) *isCopy = JNI_FALSE;
    ++current->charsHeld;
    return reinterpret_cast<const jchar*>(obj(s)->utf16.data());
}

void JNICALL ReleaseStringChars(JNIEnv*, jstring, const jchar*) { --current->charsHeld; }

const jchar* JNICALL GetStringCritical(JNIEnv* env, jstring s, jboolean* isCopy) {
    return GetStringChars(env, s, isCopy);
}

void JNICALL ReleaseStringCritical(JNIEnv* env, jstring s, const jchar* c) { ReleaseStringChars(env, s, c); }

jint JNICALL Throw(JNIEnv*, jthrowable t) {
    use();
    current->thrown.push_back(obj(t)->utf8);
    current->pending = obj(t);
    return 0;
}

jint JNICALL ThrowNew(JNIEnv*, jclass cls, const char* message) {
    use();
    // Only a throwable class that FindClass answered will do; a null one crashes a real VM.
    const bool known = cls == reinterpret_cast<jclass>(&outOfMemoryError);
    if (!known) ++current->misuse;
    current->thrownNew.push_back((known ? outOfMemoryError.utf8 : std::string("<not a throwable class>")) + ": " +
                                 message);
    current->thrown.push_back(message);
    current->pending = obj(newObject({"exception", message, {}}));
    return 0;
}

jboolean JNICALL ExceptionCheck(JNIEnv*) { return current->pending ? JNI_TRUE : JNI_FALSE; }
jthrowable JNICALL ExceptionOccurred(JNIEnv*) { return reinterpret_cast<jthrowable>(current->pending); }
void JNICALL ExceptionClear(JNIEnv*) { current->pending = nullptr; }

jint JNICALL GetEnv(JavaVM*, void** env, jint) {
    if (!current->attached) {
        *env = nullptr;
        return JNI_EDETACHED;
    }
    *env = current->env();
    return JNI_OK;
}

}  // namespace

Jvm::Jvm() {
    // For variadic calls the C++ wrappers in jni.h go through the V entries, so those are the
    // forms filled in here. A bridge that starts to use another JNI function needs a fake and a
    // line here.
    fns_.GetJavaVM = GetJavaVM;
    fns_.FindClass = FindClass;
    fns_.NewGlobalRef = NewGlobalRef;
    fns_.DeleteLocalRef = DeleteLocalRef;
    fns_.DeleteGlobalRef = DeleteGlobalRef;
    fns_.GetStaticMethodID = GetStaticMethodID;
    fns_.CallStaticObjectMethodV = CallStaticObjectMethodV;
    fns_.CallStaticVoidMethodV = CallStaticVoidMethodV;
    fns_.NewStringUTF = NewStringUTF;
    fns_.GetStringUTFChars = GetStringUTFChars;
    fns_.ReleaseStringUTFChars = ReleaseStringUTFChars;
    fns_.GetStringUTFLength = GetStringUTFLength;
    fns_.GetStringLength = GetStringLength;
    fns_.GetStringRegion = GetStringRegion;
    fns_.GetStringChars = GetStringChars;
    fns_.ReleaseStringChars = ReleaseStringChars;
    fns_.GetStringCritical = GetStringCritical;
    fns_.ReleaseStringCritical = ReleaseStringCritical;
    fns_.Throw = Throw;
    fns_.ThrowNew = ThrowNew;
    fns_.ExceptionCheck = ExceptionCheck;
    fns_.ExceptionOccurred = ExceptionOccurred;
    fns_.ExceptionClear = ExceptionClear;
    vmfns_.GetEnv = GetEnv;
    // Both tables are members of this object, so a copied Jvm would still point at the tables of
    // the first.
    env_.functions = &fns_;
    vm_.functions = &vmfns_;
    current = this;
}

Jvm::~Jvm() {
    current = nullptr;
    // Method IDs end with the Jvm, so a bridge must look them up again under the next one.
    methods.clear();
}

jstring Jvm::string(const std::string& utf8, const std::u16string& utf16) {
    return static_cast<jstring>(newObject({"string", utf8, utf16}));
}

jstring Jvm::string(const std::string& ascii) {
    // Each byte becomes one UTF-16 unit, which is right for ASCII alone; other text needs the
    // overload that takes both forms.
    return string(ascii, std::u16string(ascii.begin(), ascii.end()));
}

}  // namespace fakejni
