// The exported runtime functions: start-up and shut-down (NotesInit, NotesInitExtended,
// NotesInitThread, NotesTerm, NotesTermThread) over runtime.cpp, and the per-thread debug
// flags.
#include "call.h"
#include "extensions.h"
#include "runtime.h"

#include <notesapi/os.h>

#include <map>
#include <string>

namespace {

thread_local DWORD threadDebugFlags = 0;

}  // namespace

using standin::Call;
using standin::Guard;

STATUS NotesInit(void) {
  Call call(__func__, Guard::None);
  if (STATUS s = call.begin()) return s;
  standin::runtimeStart(nullptr);
  standin::loadExtensions();
  return NOERROR;
}

// An argument "=/path/notes.ini" names the settings file; the others are accepted and
// ignored. A settings file that cannot be read leaves the runtime as it was.
STATUS NotesInitExtended(int argc, char** argv) {
  Call call(__func__, Guard::None);
  call.arg("argc", argc);
  for (int i = 0; i < argc && argv != nullptr; ++i) {
    std::string key = "argv[" + std::to_string(i) + "]";
    call.text(key.c_str(), argv[i]);
  }
  if (STATUS s = call.begin()) return s;
  if (argc < 0 || (argc > 0 && argv == nullptr)) return ERR_INVALID_ARGUMENT;

  std::map<std::string, std::string> settings;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    if (a == nullptr || a[0] != '=') continue;
    if (!standin::readSettingsFile(a + 1, settings)) return ERR_FILE_NOT_FOUND;
  }
  standin::runtimeStart(&settings);
  standin::loadExtensions();
  return NOERROR;
}

STATUS NotesInitThread(void) {
  Call call(__func__, Guard::None);
  if (STATUS s = call.begin()) return s;
  if (!standin::runtimeStarted()) return ERR_RUNTIME_NOT_STARTED;
  standin::threadRegister();
  return NOERROR;
}

void NotesTerm(void) {
  Call call(__func__, Guard::None);
  if (call.begin()) return;
  standin::runtimeStop();
}

void NotesTermThread(void) {
  Call call(__func__, Guard::None);
  if (call.begin()) return;
  standin::threadUnregister();
}

DWORD OSGetThreadDebug(void) {
  Call call(__func__);
  if (call.begin()) return 0;
  return threadDebugFlags;
}

#ifndef STANDIN_WITHOUT_SET_THREAD_DEBUG
STATUS OSSetThreadDebug(DWORD flags) {
  Call call(__func__);
  call.arg("flags", flags);
  if (STATUS s = call.begin()) return s;
  threadDebugFlags = flags;
  return NOERROR;
}
#endif
