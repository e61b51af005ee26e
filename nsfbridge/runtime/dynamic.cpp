/*
 * Binds Domino entry points at run time in two steps: getNotesLibrary supplies the library handle,
 * and getDynamicFunction looks a name up in it. The handle is shared by all threads through one
 * atomic, which releaseNotesLibrary empties.
 */
#include "runtime/dynamic.h"

#include <notesapi/os.h>

#include <atomic>

#ifdef _WIN32
// Declared by hand: the Windows headers' basic types clash with the API's.
extern "C" __declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
#else
#include <dlfcn.h>
#endif

#include "runtime/format.h"
#include "runtime/jni_utils.h"
#include "runtime/status.h"

namespace nsfbridge {

namespace {

#ifdef _WIN32
constexpr const char* kNotesLibraryName = "nnotes.dll";
void* findSymbol(HMODULE module, const char* name) {
  return GetProcAddress(module, name);
}
#else
constexpr const char* kNotesLibraryName = "libnotes.so";
void* findSymbol(HMODULE module, const char* name) { return dlsym(module, name); }
#endif

// Null means not loaded. The release store pairs with the acquire loads, so the fast path needs no
// monitor.
std::atomic<HMODULE> notesLibrary{nullptr};

}  // namespace

HMODULE getNotesLibrary(JNIEnv* env) {
  HMODULE module = notesLibrary.load(std::memory_order_acquire);
  if (module != nullptr) return module;
  if (env->MonitorEnter(JNIUtils::jniClass) != JNI_OK) return nullptr;  // exception pending
  // Another thread may have stored the handle while this one waited; without this second look the
  // library would be loaded twice but freed once.
  module = notesLibrary.load(std::memory_order_acquire);
  if (module == nullptr) {
    HMODULE loaded = nullptr;
    if (checkStatus(env, OSLoadLibrary(kNotesLibraryName, 0, &loaded, nullptr))) {
      notesLibrary.store(loaded, std::memory_order_release);
      module = loaded;
    }
  }
  env->MonitorExit(JNIUtils::jniClass);  // allowed with the load's exception pending
  return module;
}

void* getDynamicFunction(JNIEnv* env, HMODULE module, const char* name) {
  // Must precede the lookup: glibc's dlsym treats a null handle as a search of the default scope.
  if (module == nullptr) return nullptr;
  if (void* address = findSymbol(module, name)) return address;
  char message[1024];
  throwDominoException(env, kEntryPointMissing,
                       formatMessage(message, sizeof message, "Enable to load dynamic function {0}",
                                     {name}));
  return nullptr;
}

void releaseNotesLibrary() {
  // The exchange takes and clears the handle in one step, so a repeated or concurrent call finds
  // null and frees nothing.
  if (HMODULE module = notesLibrary.exchange(nullptr)) OSFreeLibrary(module);
}

}  // namespace nsfbridge
