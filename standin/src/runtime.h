// Runtime state, the thread guard and the settings environment (runtime.cpp). Depends on
// nothing else of the library: the per-call helper and the start-up functions build on it.
#ifndef STANDIN_SRC_RUNTIME_H
#define STANDIN_SRC_RUNTIME_H

#include <notesapi/errors.h>
#include <notesapi/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// 0 when the calling thread may use the API; else ERR_RUNTIME_NOT_STARTED or
// ERR_THREAD_NOT_INITIALIZED.
STATUS threadGuard();
bool runtimeStarted();
bool threadRegistered();

// Starts (or nests) the runtime and registers the calling thread. `settings` are the
// KEY=VALUE pairs of the settings file, merged into the environment; nullptr for none.
void runtimeStart(const std::map<std::string, std::string>* settings);
// Unnests; at 0 the runtime stops, the environment is cleared and every thread's
// registration lapses. Also drops one registration of the calling thread.
void runtimeStop();
void threadRegister();
void threadUnregister();

// The settings environment (notes.ini and later OSSetEnvironment*). Keys compare
// case-insensitively. Thread-safe.
std::optional<std::string> environmentGet(std::string_view key);
void environmentSet(std::string_view key, std::string_view value);
void environmentRemove(std::string_view key);

// Reads KEY=VALUE lines; skips blank lines, "[section]" lines and lines starting with ';'
// or '#'. False when the file cannot be opened.
bool readSettingsFile(const std::string& path, std::map<std::string, std::string>& out);

}  // namespace standin

#endif
