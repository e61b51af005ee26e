// The per-call helper and what tests control through it: recorded calls, injected
// faults, the captured log and the open-handle counts.
#include "standin.h"

#include <notesapi/standin_control.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

namespace standin {
namespace {

struct Fault {
  int times;  // < 0: every call
  STATUS status;
  int skip = 0;  // calls that still go through before the first failure
};

struct Record {
  std::string function;
  std::string line;
};

// Process-wide and never destroyed: JVM threads may still call in while static
// destructors run at exit.
struct Control {
  std::atomic<bool> recording{false};
  std::atomic<bool> anyFault{false};
  std::mutex mutex;
  std::map<std::string, Fault, std::less<>> faults;
  std::vector<Record> records;
  std::vector<std::string> logLines;
  std::vector<HandleKind*> kinds;
};

Control& control() {
  static auto* c = new Control;
  return *c;
}

// Answers the injected status for `function` and uses up one of its times, or 0.
STATUS takeFault(const char* function) {
  Control& c = control();
  if (!c.anyFault.load(std::memory_order_acquire)) return NOERROR;
  std::lock_guard<std::mutex> lock(c.mutex);
  auto it = c.faults.find(std::string_view(function));
  if (it == c.faults.end()) return NOERROR;
  if (it->second.skip > 0) {
    --it->second.skip;
    return NOERROR;
  }
  STATUS s = it->second.status;
  if (it->second.times > 0 && --it->second.times == 0) {
    c.faults.erase(it);
    if (c.faults.empty()) c.anyFault.store(false, std::memory_order_release);
  }
  return s;
}

// Escapes so that a record stays one printable ASCII line whatever the bytes.
void appendQuoted(std::string& out, const char* s, size_t n) {
  out += '"';
  for (size_t i = 0; i < n; ++i) {
    unsigned char ch = static_cast<unsigned char>(s[i]);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (ch < 0x20 || ch >= 0x7F) {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", ch);
          out += hex;
        } else {
          out += static_cast<char>(ch);
        }
    }
  }
  out += '"';
}

// The buffer rule of the control API: at most size - 1 bytes and a terminator; answers
// the full length.
size_t copyOut(const std::string& text, char* buffer, size_t size) {
  if (buffer != nullptr && size > 0) {
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return text.size();
}

}  // namespace

Call::Call(const char* function, Guard guard)
    : function_(function),
      guard_(guard),
      recording_(control().recording.load(std::memory_order_acquire)) {
  if (recording_) line_ = function;
}

void Call::append(const char* key, const std::string& value) {
  line_ += ' ';
  line_ += key;
  line_ += '=';
  line_ += value;
}

Call& Call::text(const char* key, const char* value) {
  return text(key, value, value != nullptr ? std::strlen(value) : 0);
}

Call& Call::text(const char* key, const char* value, size_t n) {
  if (!recording_) return *this;
  if (value == nullptr) {
    append(key, "null");
  } else {
    std::string quoted;
    appendQuoted(quoted, value, n);
    append(key, quoted);
  }
  return *this;
}

Call& Call::ptr(const char* key, const void* value) { return present(key, value != nullptr); }

Call& Call::present(const char* key, bool notNull) {
  if (recording_) append(key, notNull ? "ptr" : "null");
  return *this;
}

Call& Call::handle(const char* key, DWORD value) {
  if (recording_) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(value));
    append(key, hex);
  }
  return *this;
}

STATUS Call::begin() {
  if (recording_) {
    Control& c = control();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.records.push_back({function_, std::move(line_)});
  }
  if (STATUS s = takeFault(function_)) return s;
  if (guard_ == Guard::Thread) return threadGuard();
  return NOERROR;
}

void log(std::string line) {
  Control& c = control();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.logLines.push_back(std::move(line));
}

HandleKind::HandleKind(const char* name) : name_(name) {
  Control& c = control();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.kinds.push_back(this);
}

DHANDLE nextHandle() {
  static std::atomic<DWORD> counter{0};
  DWORD n;
  do {
    n = (counter.fetch_add(1, std::memory_order_relaxed) + 1) & 0x7FFFFFFFu;
  } while (n == 0);  // 0x80000000 alone would look like a bare flag
  return 0x80000000u | n;
}

}  // namespace standin

using standin::control;

void StandinReset(void) {
  auto& c = control();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.recording.store(false, std::memory_order_release);
  c.anyFault.store(false, std::memory_order_release);
  c.faults.clear();
  c.records.clear();
  c.logLines.clear();
}

void StandinFail(const char* function, int times, STATUS status) {
  StandinFailAfter(function, 0, times, status);
}

void StandinFailAfter(const char* function, int skip, int times, STATUS status) {
  if (function == nullptr) return;
  auto& c = control();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (times == 0) {
    c.faults.erase(std::string(function));
  } else {
    c.faults[function] = {times, status, skip > 0 ? skip : 0};
  }
  c.anyFault.store(!c.faults.empty(), std::memory_order_release);
}

void StandinRecord(BOOL on) {
  control().recording.store(on != FALSE, std::memory_order_release);
}

size_t StandinCalls(const char* function, char* buffer, size_t size) {
  auto& c = control();
  std::string text;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    for (const auto& r : c.records) {
      if (function != nullptr && r.function != function) continue;
      text += r.line;
      text += '\n';
    }
  }
  return standin::copyOut(text, buffer, size);
}

size_t StandinCallCount(const char* function) {
  auto& c = control();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (function == nullptr) return c.records.size();
  return static_cast<size_t>(std::count_if(c.records.begin(), c.records.end(),
                                           [&](const auto& r) { return r.function == function; }));
}

size_t StandinLog(char* buffer, size_t size) {
  auto& c = control();
  std::string text;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    for (const auto& line : c.logLines) {
      text += line;
      text += '\n';
    }
  }
  return standin::copyOut(text, buffer, size);
}

size_t StandinOpenHandles(char* buffer, size_t size) {
  auto& c = control();
  std::map<std::string, long> counts;  // sorted by kind for a stable listing
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    for (const standin::HandleKind* k : c.kinds) {
      long n = k->open();
      if (n != 0) counts[k->name()] += n;
    }
  }
  std::string text;
  for (const auto& [kind, n] : counts) {
    text += kind;
    text += '=';
    text += std::to_string(n);
    text += '\n';
  }
  return standin::copyOut(text, buffer, size);
}

size_t StandinSetting(const char* key, char* buffer, size_t size) {
  if (key == nullptr) return static_cast<size_t>(-1);
  std::optional<std::string> value = standin::environmentGet(key);
  if (!value) return static_cast<size_t>(-1);
  return standin::copyOut(*value, buffer, size);
}

BOOL StandinRuntimeStarted(void) { return standin::runtimeStarted() ? TRUE : FALSE; }

BOOL StandinThreadRegistered(void) { return standin::threadRegistered() ? TRUE : FALSE; }
