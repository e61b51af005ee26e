// The runtime's state: nesting of starts, thread registrations and the thread guard, the
// settings environment and the settings file. The exported start-up functions are in
// startup.cpp.
#include "runtime.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <mutex>

namespace standin {
namespace {

// Compares byte by byte after `tolower`, so keys that differ only in case are one map entry:
// setting "PATH" after "Path" replaces the value and keeps the first spelling. `is_transparent`
// lets `find` take a `string_view` without building a string.
struct CaseInsensitiveLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
      int x = std::tolower(static_cast<unsigned char>(a[i]));
      int y = std::tolower(static_cast<unsigned char>(b[i]));
      if (x != y) return x < y;
    }
    // A prefix sorts first ("ab" before "abc"); equal lengths answer false both ways, which the
    // map takes as the same key.
    return a.size() < b.size();
  }
};

// `generation` counts starts of the runtime: a thread's registration holds only for the
// generation it was made in, so NotesTerm voids every thread's registration at once.
struct Runtime {
  // Guards `environment` and makes each start or stop one step; the counters are atomic so that
  // the thread guard can read them without locking.
  std::mutex mutex;
  std::atomic<int> nesting{0};
  std::atomic<uint64_t> generation{0};
  std::map<std::string, std::string, CaseInsensitiveLess> environment;
};

// Never deleted, so it stays usable while static objects are being destroyed.
Runtime& runtime() {
  static auto* r = new Runtime;
  return *r;
}

// The calling thread's registrations: NotesInit/NotesInitExtended/NotesInitThread add
// one, NotesTermThread/NotesTerm take one away.
struct ThreadState {
  uint64_t generation = 0;
  int count = 0;
};
thread_local ThreadState thisThread;

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

}  // namespace

bool runtimeStarted() { return runtime().nesting.load(std::memory_order_acquire) > 0; }

// The count alone is not enough: one left over from before a restart is still positive, but its
// generation no longer matches.
bool threadRegistered() {
  return runtimeStarted() && thisThread.count > 0 &&
         thisThread.generation == runtime().generation.load(std::memory_order_acquire);
}

STATUS threadGuard() {
  if (!runtimeStarted()) return ERR_RUNTIME_NOT_STARTED;
  if (!threadRegistered()) return ERR_THREAD_NOT_INITIALIZED;
  return NOERROR;
}

void threadRegister() {
  uint64_t g = runtime().generation.load(std::memory_order_acquire);
  // Drops a stale count first; otherwise 2 registrations from generation 1 would become 3 in
  // generation 2.
  if (thisThread.generation != g) thisThread = {g, 0};
  ++thisThread.count;
}

void threadUnregister() {
  if (thisThread.generation == runtime().generation.load(std::memory_order_acquire) &&
      thisThread.count > 0)
    --thisThread.count;
}

void runtimeStart(const std::map<std::string, std::string>* settings) {
  Runtime& r = runtime();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    // Only the outermost start clears and renumbers; a nested one merges its settings over the
    // current values.
    if (r.nesting.load(std::memory_order_relaxed) == 0) {
      r.environment.clear();
      r.generation.fetch_add(1, std::memory_order_acq_rel);
    }
    if (settings != nullptr)
      for (const auto& [key, value] : *settings) r.environment[key] = value;
    r.nesting.fetch_add(1, std::memory_order_acq_rel);
  }
  // Must follow the generation step above, or the registration would belong to the previous run.
  threadRegister();
}

void runtimeStop() {
  threadUnregister();
  Runtime& r = runtime();
  std::lock_guard<std::mutex> lock(r.mutex);
  // A surplus stop leaves the nesting at 0 instead of going negative.
  if (r.nesting.load(std::memory_order_relaxed) == 0) return;
  // `fetch_sub` answers the earlier value, so 1 means this was the last stop.
  if (r.nesting.fetch_sub(1, std::memory_order_acq_rel) == 1) r.environment.clear();
}

std::optional<std::string> environmentGet(std::string_view key) {
  Runtime& r = runtime();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.environment.find(key);
  if (it == r.environment.end()) return std::nullopt;
  return it->second;
}

// Does not check for a started runtime: a value set before the outermost start is cleared by it.
void environmentSet(std::string_view key, std::string_view value) {
  Runtime& r = runtime();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.environment[std::string(key)] = std::string(value);
}

void environmentRemove(std::string_view key) {
  Runtime& r = runtime();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.environment.find(key);
  if (it != r.environment.end()) r.environment.erase(it);
}

bool readSettingsFile(const std::string& path, std::map<std::string, std::string>& out) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::string t = trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[') continue;
    // The first '=' splits the line: "A = b=c" gives key "A" and value "b=c", and "A=" stores an
    // empty value. A repeated key takes the last value.
    size_t eq = t.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    std::string key = trim(t.substr(0, eq));
    if (!key.empty()) out[key] = trim(t.substr(eq + 1));
  }
  return true;
}

}  // namespace standin
