// A hand-made JNI environment for the bridge runtime: enough of the function table for
// the utility-class binding, the string holders and the exports that raise, with every
// call recorded. A JNI call made with an exception pending (other than the exception and
// release calls that JNI allows) is counted as misuse.
#pragma once

#include <jni.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace fakejni {

struct Object {
    std::string kind;        // "string", "exception", "class"
    std::string utf8;        // string: modified UTF-8; exception: its message
    std::u16string utf16;    // string: its units
};

struct Jvm {
    Jvm();
    ~Jvm();

    JNIEnv* env() { return &env_; }
    JavaVM* vm() { return &vm_; }

    jstring string(const std::string& utf8, const std::u16string& utf16);
    jstring string(const std::string& ascii);

    // Knobs
    bool classPresent = true;
    std::string missingMethod;      // GetStaticMethodID fails for this name
    bool attached = true;           // GetEnv answers the env
    bool printlnThrows = false;     // _println raises

    // What happened
    std::map<std::string, int> lookups;        // GetStaticMethodID by name
    std::map<std::string, int> classLookups;   // FindClass by name
    std::vector<std::string> thrownNew;        // "class: message" of each ThrowNew
    std::vector<std::string> javaCalls;        // "name:argument"
    std::vector<std::string> thrown;           // messages of Throw'n exceptions
    Object* pending = nullptr;
    int misuse = 0;
    int utfCharsHeld = 0;                      // GetStringUTFChars minus releases
    int charsHeld = 0;                         // GetStringChars/Critical minus releases

    std::deque<Object> objects;

private:
    JNINativeInterface_ fns_{};
    JNIInvokeInterface_ vmfns_{};
    JNIEnv env_{};
    JavaVM vm_{};
};

}  // namespace fakejni
