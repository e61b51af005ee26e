// The test control (standin_control.h): recorded calls, injected faults, the captured
// log, the open-handle counts and the runtime's state, as tests read and set them.
#include "control_state.h"
#include "standin.h"

#include <notesapi/standin_control.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace standin {
namespace {

// The buffer rule of the control API: at most size - 1 bytes and a terminator; answers
// the full length.
size_t copyOut(const std::string& text, char* buffer, size_t size) {
  // A null buffer or a size of 0 skips the copy and only measures; the size test also keeps size -
  // 1 from wrapping. With "abc" and size 3, "ab" is stored and 3 is answered, so an answer of size
  // or more means the text was cut.
  if (buffer != nullptr && size > 0) {
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return text.size();
}

}  // namespace

ControlState& controlState() {
  // Created on first use and never deleted, so calls made while static objects are being destroyed
  // still find it.
  static auto* c = new ControlState;
  return *c;
}

void log(std::string line) {
  ControlState& c = controlState();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.logLines.push_back(std::move(line));
}

}  // namespace standin

using standin::controlState;

// Leaves the registered handle kinds alone, so handles still open stay in StandinOpenHandles after
// a reset.
void StandinReset(void) {
  auto& c = controlState();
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
  auto& c = controlState();
  std::lock_guard<std::mutex> lock(c.mutex);
  // A count of 0 withdraws the fault; a negative count is stored as given.
  if (times == 0) {
    c.faults.erase(std::string(function));
  } else {
    // Replaces an earlier fault for the same function, with whatever was left of its skip and
    // times. Skip 2 and times 1 store {1, status, 2}; a negative skip becomes 0.
    c.faults[function] = {times, status, skip > 0 ? skip : 0};
  }
  // Derived from the map under the same lock, so withdrawing one of two faults leaves the flag
  // set.
  c.anyFault.store(!c.faults.empty(), std::memory_order_release);
}

// Switching off keeps the lines already recorded; StandinReset drops them.
void StandinRecord(BOOL on) {
  controlState().recording.store(on != FALSE, std::memory_order_release);
}

size_t StandinCalls(const char* function, char* buffer, size_t size) {
  auto& c = controlState();
  std::string text;
  {
    // The lock covers only the gathering; the copy to the caller's buffer works on a local string.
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
  auto& c = controlState();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (function == nullptr) return c.records.size();
  return static_cast<size_t>(std::count_if(c.records.begin(), c.records.end(),
                                           [&](const auto& r) { return r.function == function; }));
}

size_t StandinLog(char* buffer, size_t size) {
  auto& c = controlState();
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
  auto& c = controlState();
  std::map<std::string, long> counts;  // sorted by kind for a stable listing
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    for (const standin::HandleKind* k : c.kinds) {
      long n = k->open();
      // Kinds that share a name are summed: open counts of 2 and 1 give one line ending in "=3".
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
  // Tells a missing setting from an empty one, which answers 0. Test for it before comparing with
  // size, as it is the largest size_t.
  if (key == nullptr) return static_cast<size_t>(-1);
  std::optional<std::string> value = standin::environmentGet(key);
  if (!value) return static_cast<size_t>(-1);
  return standin::copyOut(*value, buffer, size);
}

BOOL StandinRuntimeStarted(void) { return standin::runtimeStarted() ? TRUE : FALSE; }

BOOL StandinThreadRegistered(void) { return standin::threadRegistered() ? TRUE : FALSE; }

// ---- Time and date, text lists, character sets, environment ----

void StandinSetSetting(const char* key, const char* value) {
  if (key == nullptr) return;
  // A null value removes the key, while an empty string is stored as a value.
  if (value == nullptr) {
    standin::environmentRemove(key);
  } else {
    standin::environmentSet(key, value);
  }
}
