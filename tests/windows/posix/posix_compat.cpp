/*
 * Maps the dlopen family and mkdtemp onto Win32 and C runtime calls. The module handle travels as
 * the opaque library pointer from dlopen through dlsym to dlclose. Failures in dlopen and dlsym
 * leave a message in per-thread state, which dlerror hands out once; dlclose, dladdr and mkdtemp
 * report failure by return value alone.
 */
#include "posix_compat.h"

#include <windows.h>

#include <direct.h>
#include <io.h>

#include <cstdio>
#include <cstring>

namespace {

thread_local char lastError[128];
thread_local bool errorPending = false;

void fail(const char* what, const char* name) {
  std::snprintf(lastError, sizeof lastError, "%s %s: Windows error %lu", what, name,
                static_cast<unsigned long>(GetLastError()));
  errorPending = true;
}

}  // namespace

extern "C" {

void* dlopen(const char* file, int) {
  HMODULE module = LoadLibraryA(file);
  if (module == nullptr) fail("LoadLibrary", file);
  return reinterpret_cast<void*>(module);
}

void* dlsym(void* library, const char* name) {
  FARPROC address = GetProcAddress(static_cast<HMODULE>(library), name);
  if (address == nullptr) fail("GetProcAddress", name);
  return reinterpret_cast<void*>(address);
}

int dlclose(void* library) { return FreeLibrary(static_cast<HMODULE>(library)) ? 0 : -1; }

int dladdr(const void* address, Dl_info* info) {
  thread_local char file[MAX_PATH];
  HMODULE module = nullptr;
  // The lookup takes no reference on the module, so there is none to release.
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<const char*>(address), &module))
    return 0;
  DWORD n = GetModuleFileNameA(module, file, sizeof file);
  // A result equal to the buffer size means the path was cut short.
  if (n == 0 || n == sizeof file) return 0;
  *info = Dl_info{file, reinterpret_cast<void*>(module), nullptr, nullptr};
  return 1;
}

char* dlerror(void) {
  if (!errorPending) return nullptr;
  errorPending = false;
  return lastError;
}

char* mkdtemp(char* name) {
  if (_mktemp_s(name, std::strlen(name) + 1) != 0) return nullptr;
  return _mkdir(name) == 0 ? name : nullptr;
}

}  // extern "C"
