// Loading shared libraries by name or path: dlopen on Linux, LoadLibrary on Windows. Kept
// apart from the API headers, whose basic types clash with the Windows headers'.
#ifndef STANDIN_SRC_SHARED_LIBRARY_H
#define STANDIN_SRC_SHARED_LIBRARY_H

#include <string>

namespace standin {

// The library, loaded now with everything it needs; null when it cannot be. Loading one
// library again answers the same handle, each load counted by the system.
void* openLibrary(const char* name);
// The address of an exported routine or variable, or null.
void* librarySymbol(void* library, const char* name);
void closeLibrary(void* library);
// The file of the loaded library or program that holds `address`; "" when none does.
std::string libraryFileOf(const void* address);
// Why the last openLibrary of this thread failed.
std::string libraryError();

}  // namespace standin

#endif
