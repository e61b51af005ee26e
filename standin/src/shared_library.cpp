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

std::string libraryError() {
  return "Windows error " + std::to_string(GetLastError());
}

#else

void* openLibrary(const char* name) { return dlopen(name, RTLD_NOW); }

void* librarySymbol(void* library, const char* name) { return dlsym(library, name); }

void closeLibrary(void* library) { dlclose(library); }

std::string libraryError() {
  const char* why = dlerror();
  return why != nullptr ? why : "unknown";
}

#endif

}  // namespace standin
