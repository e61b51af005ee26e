// The per-call helper: records a call, answers an injected fault, applies the thread
// guard; and the handle kinds and numbers every handle table uses.
#include "call.h"

#include "control_state.h"
#include "runtime.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace standin {
namespace {

// Answers the injected status for `function` and uses up one of its times, or 0.
STATUS takeFault(const char* function) {
  ControlState& c = controlState();
  // This flag spares a call the mutex while no fault is set; the acquire load pairs with the
  // release store made when the last fault is used up.
  if (!c.anyFault.load(std::memory_order_acquire)) return NOERROR;
  std::lock_guard<std::mutex> lock(c.mutex);
  auto it = c.faults.find(std::string_view(function));
  if (it == c.faults.end()) return NOERROR;
  // With skip 2 and times 1, two calls pass untouched, the third gets the status, and the entry is
  // then gone.
  if (it->second.skip > 0) {
    --it->second.skip;
    return NOERROR;
  }
  STATUS s = it->second.status;
  // An entry whose times starts at 0 is never counted down, so it keeps answering its status. The
  // status was copied out above because erasing invalidates the iterator.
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
        // The byte was made unsigned first, so one such as 0xE9 falls in this range and prints as
        // \xE9 instead of as a sign-extended number.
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

}  // namespace

Call::Call(const char* function, Guard guard)
    : function_(function),
      guard_(guard),
      recording_(controlState().recording.load(std::memory_order_acquire)) {
  // The recording flag is read once, so switching recording on or off in the middle of a call
  // cannot leave a half-built line.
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
    ControlState& c = controlState();
    // This lock must end with the block: takeFault() below locks the same non-recursive mutex, and
    // holding it until then would deadlock.
    std::lock_guard<std::mutex> lock(c.mutex);
    // The line is moved out, so begin() belongs after the last argument and is called once per
    // Call.
    c.records.push_back({function_, std::move(line_)});
  }
  if (STATUS s = takeFault(function_)) return s;
  if (guard_ == Guard::Thread) return threadGuard();
  return NOERROR;
}

HandleKind::HandleKind(const char* name) : name_(name) {
  ControlState& c = controlState();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.kinds.push_back(this);
}

DHANDLE nextHandle() {
  static std::atomic<DWORD> counter{0};
  DWORD n;
  do {
    // The counter wraps within 31 bits and 0 is skipped, so the first handle is 0x80000001.
    n = (counter.fetch_add(1, std::memory_order_relaxed) + 1) & 0x7FFFFFFFu;
  } while (n == 0);  // 0x80000000 alone would look like a bare flag
  return 0x80000000u | n;
}

STATUS afterWork(const char* point) {
  // Without a guard, begin() here only records the point and answers a fault set under its name.
  Call call(point, Guard::None);
  return call.begin();
}

}  // namespace standin
