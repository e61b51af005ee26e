// The per-call helper (recording, injected faults, thread guard) and the handle kinds
// with their leak accounting: what every exported function and every family's handle
// table is built on. Implemented in call.cpp over the test-control state.
#ifndef STANDIN_SRC_CALL_H
#define STANDIN_SRC_CALL_H

#include <notesapi/errors.h>
#include <notesapi/types.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace standin {

// ---------------------------------------------------------------------------------------
// Per-call helper. Every exported API function starts with one, named by __func__ so
// that the recorded name and the name faults are injected under are the function's own:
//
//   Call call(__func__);
//   call.arg("blockType", blockType).arg("size", size).ptr("handle", handle);
//   if (STATUS s = call.begin()) return s;       // or: return <neutral value>;
//
// Construct it in the exported function itself, never in a helper (__func__ would name
// the helper). begin() records the call (when recording is on), then answers an
// injected fault for this function's name, then enforces the thread guard; 0 means "do
// the work". Arguments are formatted only while recording, so an unrecorded call costs
// two atomic loads and, when faults are set, one map lookup.

enum class Guard {
  Thread,  // the runtime must be started and the calling thread registered
  None,    // pure lookups (OSLoadString, OSTranslate) and the start-up functions
};

class Call {
 public:
  // `function` must outlive the call: __func__ or a literal.
  explicit Call(const char* function, Guard guard = Guard::Thread);
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  // Numbers: signed types print signed, unsigned types unsigned, all in decimal.
  template <class T>
  Call& arg(const char* key, T value) {
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "use text(), ptr() or handle()");
    if (recording_) {
      if constexpr (std::is_signed_v<T>)
        append(key, std::to_string(static_cast<long long>(value)));
      else
        append(key, std::to_string(static_cast<unsigned long long>(value)));
    }
    return *this;
  }
  Call& text(const char* key, const char* value);           // quoted and escaped, or null
  Call& text(const char* key, const char* value, size_t n);  // exactly n bytes, or null
  Call& ptr(const char* key, const void* value);             // "null" or "ptr"
  template <class R, class... A>
  Call& ptr(const char* key, R (*function)(A...)) {           // callbacks: the same
    return present(key, function != nullptr);
  }
  Call& handle(const char* key, DWORD value);                // exact 32 bits: 0x80000001

  // 0: go on. Otherwise the status to answer (functions without a STATUS answer their
  // neutral value instead).
  STATUS begin();

 private:
  void append(const char* key, const std::string& value);
  Call& present(const char* key, bool notNull);

  const char* function_;
  Guard guard_;
  bool recording_;
  std::string line_;
};

// ---------------------------------------------------------------------------------------
// Leak accounting. One HandleKind per kind of resource ("memory", "library", "database",
// "note", "idtable", "queue"...); the kinds register themselves and StandinOpenHandles
// lists every kind whose count is not zero.

class HandleKind {
 public:
  explicit HandleKind(const char* name);  // lives for the whole process
  HandleKind(const HandleKind&) = delete;
  HandleKind& operator=(const HandleKind&) = delete;
  void opened() { open_.fetch_add(1, std::memory_order_relaxed); }
  void closed() { open_.fetch_sub(1, std::memory_order_relaxed); }
  long open() const { return open_.load(std::memory_order_relaxed); }
  const char* name() const { return name_; }

 private:
  const char* name_;
  std::atomic<long> open_{0};
};

// Every 32-bit handle has bit 31 set, and no two handles of any kind are equal while the
// process lives (a handle of one kind passed where another is expected is invalid).
DHANDLE nextHandle();

// A thread-safe table of 32-bit handles of one kind. Create it once as a leaked function
// static so it outlives every caller, static destructors included:
//
//   HandleTable<Database>& databases() {
//     static auto* table = new HandleTable<Database>("database");
//     return *table;
//   }
template <class T>
class HandleTable {
 public:
  explicit HandleTable(const char* kind) : kind_(kind) {}
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  DHANDLE add(T value) {
    DHANDLE h = nextHandle();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      entries_.emplace(h, std::move(value));
    }
    kind_.opened();
    return h;
  }

  // Runs f(T&) under the table's lock and answers true, or false for an unknown handle.
  // Keep f short: it must not call back into this table.
  template <class F>
  bool with(DHANDLE h, F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(h);
    if (it == entries_.end()) return false;
    f(it->second);
    return true;
  }

  bool contains(DHANDLE h) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.count(h) != 0;
  }

  // Runs f(handle, T&) on the entries under the table's lock until it answers true, and
  // answers whether one did. For lookups by content (a block by an address inside it).
  template <class F>
  bool find(F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [h, value] : entries_)
      if (f(h, value)) return true;
    return false;
  }

  // Removes the entry and answers it; nothing for an unknown handle.
  std::optional<T> take(DHANDLE h) {
    std::optional<T> out;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = entries_.find(h);
      if (it == entries_.end()) return out;
      out.emplace(std::move(it->second));
      entries_.erase(it);
    }
    kind_.closed();
    return out;
  }

 private:
  HandleKind kind_;
  mutable std::mutex mutex_;
  std::unordered_map<DHANDLE, T> entries_;
};

// A fault point after a function's work: StandinFail("AgentOpen.after", ...) makes the next
// call do its work, write its out-values (a new handle included) and then answer the
// status, as a server that fails after producing its result; the caller must release
// what it got. The point is recorded as a call of that name. 0 when no fault is set.
STATUS afterWork(const char* point);

}  // namespace standin

#endif
