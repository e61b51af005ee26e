/*
 * Wraps the system's dynamic loader behind plain void* handles, with one set of functions for
 * Windows and another for systems that have dlfcn.h. The handle openLibrary returns is what
 * librarySymbol and closeLibrary take. libraryError has to be asked right after the failure,
 * because it reads the system's last error, which a later call can replace.
 */
#include "shared_library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace standin {

#ifdef _WIN32

void* openLibrary(const char* name) { return reinterpret_cast<void*>(LoadLibraryA(name)); }

void* librarySymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

std::string libraryFileOf(const void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<const char*>(address), &module))
    return "";
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(module, path, sizeof path);
  // A length equal to the buffer size means the path was cut short, so "" is answered instead of a
  // truncated path.
  return n == 0 || n == sizeof path ? "" : std::string(path, n);
}

std::string libraryError() {
  return "Windows error " + std::to_string(GetLastError());
}

#else

void* openLibrary(const char* name) { return dlopen(name, RTLD_NOW); }

void* librarySymbol(void* library, const char* name) { return dlsym(library, name); }

void closeLibrary(void* library) { dlclose(library); }

std::string libraryFileOf(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "";
  return info.dli_fname;
}

std::string libraryError() {
  const char* why = dlerror();
  return why != nullptr ? why : "unknown";
}

#endif

}  // namespace standin
