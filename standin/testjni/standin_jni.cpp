// Natives of com.velkora.standin.Standin: the stand-in's test control, for Java tests.
#include <com_velkora_standin_Standin.h>

#include <notesapi/dxl.h>
#include <notesapi/nsf.h>
#include <notesapi/standin_control.h>

#include <unicode/ucnv.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reads one of the control API's texts whole, however much it grew between the calls.
template <class F>
std::string readText(F&& read) {
  std::string text(read(nullptr, 0), '\0');
  for (;;) {
    size_t n = read(text.data(), text.size() + 1);
    if (n <= text.size()) {
      text.resize(n);
      return text;
    }
    text.assign(n, '\0');
  }
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Log lines are LMBCS, as the API writes them; records and counts are plain ASCII.
jstring lmbcsString(JNIEnv* env, const std::string& text) {
  struct Closer {
    void operator()(UConverter* c) const { ucnv_close(c); }
  };
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<UConverter, Closer> cnv(ucnv_open("LMBCS-1", &err));
  if (U_FAILURE(err)) return env->NewStringUTF("");
  std::vector<UChar> units(text.size() + 1);
  int32_t n = ucnv_toUChars(cnv.get(), units.data(), static_cast<int32_t>(units.size()),
                            text.data(), static_cast<int32_t>(text.size()), &err);
  if (U_FAILURE(err)) return env->NewStringUTF("");
  static_assert(sizeof(UChar) == sizeof(jchar), "UTF-16 units");
  return env->NewString(reinterpret_cast<const jchar*>(units.data()), n);
}

// A new String[] of the lines, or null with an exception pending.
jobjectArray toArray(JNIEnv* env, const std::vector<std::string>& lines, bool lmbcs) {
  jclass stringClass = env->FindClass("java/lang/String");
  if (stringClass == nullptr) return nullptr;
  jobjectArray array = env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
  env->DeleteLocalRef(stringClass);
  if (array == nullptr) return nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    jstring s = lmbcs ? lmbcsString(env, lines[i]) : env->NewStringUTF(lines[i].c_str());
    if (s == nullptr) {
      env->DeleteLocalRef(array);
      return nullptr;
    }
    env->SetObjectArrayElement(array, static_cast<jsize>(i), s);
    env->DeleteLocalRef(s);
    if (env->ExceptionCheck()) {
      env->DeleteLocalRef(array);
      return nullptr;
    }
  }
  return array;
}

// The UTF-8 bytes of a Java String, or null for a null String; `ok` is false when the VM
// could not give them (an exception is then pending).
class Utf {
 public:
  Utf(JNIEnv* env, jstring s) : env_(env), s_(s) {
    if (s != nullptr) {
      chars_ = env->GetStringUTFChars(s, nullptr);
      ok_ = chars_ != nullptr;
    }
  }
  ~Utf() {
    if (chars_ != nullptr) env_->ReleaseStringUTFChars(s_, chars_);
  }
  Utf(const Utf&) = delete;
  Utf& operator=(const Utf&) = delete;
  const char* c_str() const { return chars_; }
  bool ok() const { return ok_; }

 private:
  JNIEnv* env_;
  jstring s_;
  const char* chars_ = nullptr;
  bool ok_ = true;
};

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_velkora_standin_Standin_reset(JNIEnv*, jclass) { StandinReset(); }

JNIEXPORT void JNICALL Java_com_velkora_standin_Standin_fail(JNIEnv* env, jclass, jstring function,
                                                             jint times, jint status) {
  Utf name(env, function);
  if (!name.ok()) return;  // exception pending
  StandinFail(name.c_str(), times, static_cast<STATUS>(status));
}

JNIEXPORT void JNICALL Java_com_velkora_standin_Standin_failAfter(JNIEnv* env, jclass,
                                                                  jstring function, jint skip,
                                                                  jint times, jint status) {
  Utf name(env, function);
  if (!name.ok()) return;  // exception pending
  StandinFailAfter(name.c_str(), skip, times, static_cast<STATUS>(status));
}

JNIEXPORT void JNICALL Java_com_velkora_standin_Standin_record(JNIEnv*, jclass, jboolean on) {
  StandinRecord(on ? TRUE : FALSE);
}

JNIEXPORT jobjectArray JNICALL Java_com_velkora_standin_Standin_calls(JNIEnv* env, jclass,
                                                                      jstring function) {
  Utf name(env, function);
  if (!name.ok()) return nullptr;
  std::string text =
      readText([&](char* b, size_t n) { return StandinCalls(name.c_str(), b, n); });
  return toArray(env, splitLines(text), false);
}

JNIEXPORT jint JNICALL Java_com_velkora_standin_Standin_callCount(JNIEnv* env, jclass,
                                                                  jstring function) {
  Utf name(env, function);
  if (!name.ok()) return 0;
  return static_cast<jint>(StandinCallCount(name.c_str()));
}

// The IDs of an ID table, or null when the handle is not one.
JNIEXPORT jintArray JNICALL Java_com_velkora_standin_Standin_idTable(JNIEnv* env, jclass,
                                                                     jlong handle) {
  DHANDLE h = static_cast<DHANDLE>(handle);
  size_t n = StandinIdTable(h, nullptr, 0);
  if (n == static_cast<size_t>(-1)) return nullptr;
  std::vector<NOTEID> ids(n);
  size_t now = StandinIdTable(h, ids.data(), n);
  if (now == static_cast<size_t>(-1)) return nullptr;  // destroyed meanwhile
  n = std::min(n, now);
  jintArray out = env->NewIntArray(static_cast<jsize>(n));
  if (out == nullptr) return nullptr;  // OutOfMemoryError pending
  env->SetIntArrayRegion(out, 0, static_cast<jsize>(n), reinterpret_cast<const jint*>(ids.data()));
  return out;
}

// Releases an ID table the way its owner would (until the bridge wraps the ID-table family).
JNIEXPORT jboolean JNICALL Java_com_velkora_standin_Standin_destroyIdTable(JNIEnv*, jclass,
                                                                          jlong handle) {
  return IDDestroyTable(static_cast<DHANDLE>(handle)) == NOERROR;
}

JNIEXPORT jobjectArray JNICALL Java_com_velkora_standin_Standin_log(JNIEnv* env, jclass) {
  std::string text = readText([](char* b, size_t n) { return StandinLog(b, n); });
  return toArray(env, splitLines(text), true);
}

JNIEXPORT jobjectArray JNICALL Java_com_velkora_standin_Standin_openHandles(JNIEnv* env, jclass) {
  std::string text = readText([](char* b, size_t n) { return StandinOpenHandles(b, n); });
  return toArray(env, splitLines(text), false);
}

JNIEXPORT jstring JNICALL Java_com_velkora_standin_Standin_setting(JNIEnv* env, jclass,
                                                                   jstring key) {
  Utf name(env, key);
  if (!name.ok() || name.c_str() == nullptr) return nullptr;
  constexpr size_t kAbsent = static_cast<size_t>(-1);
  if (StandinSetting(name.c_str(), nullptr, 0) == kAbsent) return nullptr;
  std::string text = readText([&](char* b, size_t n) {
    size_t len = StandinSetting(name.c_str(), b, n);
    return len == kAbsent ? 0 : len;  // removed in between: an empty value
  });
  return lmbcsString(env, text);
}

JNIEXPORT jboolean JNICALL Java_com_velkora_standin_Standin_runtimeStarted(JNIEnv*, jclass) {
  return StandinRuntimeStarted() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_velkora_standin_Standin_threadRegistered(JNIEnv*, jclass) {
  return StandinThreadRegistered() ? JNI_TRUE : JNI_FALSE;
}

// Add-in task.
JNIEXPORT void JNICALL Java_com_velkora_standin_Standin_setShouldTerminate(JNIEnv*, jclass,
                                                                          jboolean on) {
  StandinSetShouldTerminate(on ? TRUE : FALSE);
}

// Time and date, text lists, character sets, environment. The value goes in as UTF-8:
// zone and character-set names are ASCII.
JNIEXPORT void JNICALL Java_com_velkora_standin_Standin_setSetting(JNIEnv* env, jclass, jstring key,
                                                                  jstring value) {
  Utf name(env, key);
  Utf text(env, value);
  if (!name.ok() || !text.ok() || name.c_str() == nullptr) return;
  StandinSetSetting(name.c_str(), text.c_str());
}

// ID files and keys. Test passwords only; the control API takes them as they are.
JNIEXPORT jint JNICALL Java_com_velkora_standin_Standin_makeIdFile(JNIEnv* env, jclass,
                                                                  jstring path, jstring userName,
                                                                  jstring password) {
  Utf file(env, path), user(env, userName), secret(env, password);
  if (!file.ok() || !user.ok() || !secret.ok()) return -1;
  return StandinMakeIdFile(file.c_str(), user.c_str(), secret.c_str());
}

JNIEXPORT jint JNICALL Java_com_velkora_standin_Standin_vaultDeposit(JNIEnv* env, jclass,
                                                                    jstring idFile,
                                                                    jstring password) {
  Utf file(env, idFile), secret(env, password);
  if (!file.ok() || !secret.ok()) return -1;
  return StandinIdVaultDeposit(file.c_str(), secret.c_str());
}

// DXL export and import: the benchmark's baseline, the same export written to memory by a
// C routine (each piece copied out, as the Java writer does), without the JVM in between.
}  // extern "C"

namespace {
struct CopiedPieces {
  std::vector<char> last;
  jlong bytes = 0;
};
void copyPiece(const BYTE* buffer, DWORD length, void* context) {
  auto* out = static_cast<CopiedPieces*>(context);
  out->last.assign(reinterpret_cast<const char*>(buffer), reinterpret_cast<const char*>(buffer) + length);
  out->bytes += length;
}
}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_velkora_standin_Standin_dxlExportToMemory(JNIEnv*, jclass,
                                                                          jlong hExporter,
                                                                          jlong hDb) {
  CopiedPieces out;
  const STATUS s = DXLExportDatabase(static_cast<DXLEXPORTHANDLE>(hExporter), copyPiece,
                                     static_cast<DHANDLE>(hDb), &out);
  return s == NOERROR ? out.bytes : -static_cast<jlong>(s);
}

}  // extern "C"
