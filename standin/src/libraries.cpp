// Shared libraries: OSLoadLibrary and OSFreeLibrary over dlopen (LoadLibrary on Windows),
// counted as "library" handles so that a library loaded and never freed shows as a leak.
#include "standin.h"

#include <notesapi/os.h>

#include "shared_library.h"

namespace standin {
namespace {

// Loading answers the same pointer for every load of one library, so the count per
// pointer says how many OSFreeLibrary calls it still expects.
struct Libraries {
  HandleKind kind{"library"};
  std::mutex mutex;
  std::map<void*, long> loads;
};

Libraries& libraries() {
  static auto* l = new Libraries;
  return *l;
}

}  // namespace
}  // namespace standin

using standin::Call;

// The entry routine is not looked up: *entry, when given, receives null. A name that
// cannot be loaded leaves *module as it was.
STATUS OSLoadLibrary(const char* name, DWORD flags, HMODULE* module, void** entry) {
  Call call(__func__);
  call.text("name", name).arg("flags", flags).ptr("module", module).ptr("entry", entry);
  if (STATUS s = call.begin()) return s;
  if (name == nullptr || name[0] == '\0' || module == nullptr) return ERR_INVALID_ARGUMENT;
  void* h = standin::openLibrary(name);
  if (h == nullptr) return ERR_LIBRARY_NOT_LOADED;
  auto& libs = standin::libraries();
  {
    std::lock_guard<std::mutex> lock(libs.mutex);
    ++libs.loads[h];
  }
  libs.kind.opened();
  *module = h;
  if (entry != nullptr) *entry = nullptr;
  return NOERROR;
}

// A module this library did not hand out is left alone: closing a foreign handle
// would unload something its owner still uses.
void OSFreeLibrary(HMODULE module) {
  Call call(__func__);
  call.ptr("module", module);
  if (call.begin()) return;
  if (module == nullptr) return;
  auto& libs = standin::libraries();
  {
    std::lock_guard<std::mutex> lock(libs.mutex);
    auto it = libs.loads.find(module);
    if (it == libs.loads.end()) return;
    if (--it->second == 0) libs.loads.erase(it);
  }
  libs.kind.closed();
  standin::closeLibrary(module);
}

// ---- Message strings of loaded modules (OSLoadString) ----

namespace standin {

bool moduleLoaded(HMODULE module) {
  auto& libs = libraries();
  std::lock_guard<std::mutex> lock(libs.mutex);
  return libs.loads.count(module) != 0;
}

}  // namespace standin
