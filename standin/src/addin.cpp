// The event log, the console and status lines of an add-in task, its idle and elapsed
// tests, the server list, and the loading of extension libraries at start-up.
#include "extensions.h"
#include "shared_library.h"
#include "standin.h"

#include <notesapi/addin.h>
#include <notesapi/standin_control.h>


#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace standin {
namespace {

// A task's name and its current text, kept behind a "statusline" handle.
struct StatusLine {
  std::string task;
  std::string text;
};

HandleTable<StatusLine>& statusLines() {
  static auto* t = new HandleTable<StatusLine>("statusline");
  return *t;
}

// State shared by the whole process. The mutex guards both shouldTerminate and statusText;
// terminateSet wakes threads waiting in AddInIdleDelay.
struct Task {
  std::mutex mutex;
  std::condition_variable terminateSet;
  bool shouldTerminate = false;
  std::string statusText;
};

// Allocated once and never destroyed, so a thread still waiting at process exit does not lose the
// mutex under it.
Task& task() {
  static auto* t = new Task;
  return *t;
}

// ": <text of the code> (status N)" for a non-zero code, else nothing.
std::string errorSuffix(STATUS code) {
  if (code == NOERROR) return {};
  std::string text;
  // The text is looked up by the code without its flag bits, while the number at the end shows the
  // full status. 0x4005 is looked up as 0x0005 but reported as status 16389.
  if (const char* known = statusText(ERR(code))) {
    text = known;
  } else {
    char unknown[32];
    std::snprintf(unknown, sizeof unknown, "Unknown status 0x%04X", ERR(code));
    text = unknown;
  }
  return ": " + text + " (status " + std::to_string(code) + ")";
}

std::string format(const char* format, va_list args) {
  if (format == nullptr) return {};
  va_list sizing;
  // Measuring uses up an argument list, so it runs on a copy and leaves the original for the real
  // formatting.
  va_copy(sizing, args);
  int n = std::vsnprintf(nullptr, 0, format, sizing);
  va_end(sizing);
  if (n <= 0) return {};
  // The extra byte takes the zero that vsnprintf writes; the resize below removes it again.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string trim(std::string s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> splitList(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  // Ends when start has passed the end, which also covers text after the last comma. " a,,b "
  // gives "a" and "b": blank items are dropped.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    std::string item = trim(list.substr(start, comma - start));
    if (!item.empty()) out.push_back(item);
    start = comma + 1;
  }
  return out;
}

// Kept per thread, so threads do not disturb each other's timing. Within a thread, all calls to
// AddInSecondsHaveElapsed share one starting point, whatever interval they ask for.
thread_local std::optional<std::chrono::steady_clock::time_point> secondsSince;
thread_local std::optional<long long> daySince;

long long utcDay() {
  using namespace std::chrono;
  // Whole days since the epoch of the system clock, so the number changes at midnight UTC, not
  // local midnight.
  return duration_cast<hours>(system_clock::now().time_since_epoch()).count() / 24;
}

}  // namespace

void loadExtensions() {
  std::optional<std::string> list = environmentGet("EXTMGR_ADDINS");
  if (!list) return;
  static auto* tried = new std::set<std::string>;
  static auto* triedMutex = new std::mutex;
  for (const std::string& name : splitList(*list)) {
    {
      std::lock_guard<std::mutex> lock(*triedMutex);
      // Marked before loading, so a library that fails is not tried again and two threads never
      // start the same name. The lock ends with this block, so an entry point may itself cause
      // another call here.
      if (!tried->insert(name).second) continue;
    }
    void* library = openLibrary(name.c_str());
    if (library == nullptr) {
      log("Extension manager: cannot load " + name + ": " + libraryError());
      continue;
    }
    using Entry = STATUS (*)();
    auto entry = reinterpret_cast<Entry>(librarySymbol(library, "MainEntryPoint"));
    if (entry == nullptr) {
      log("Extension manager: " + name + " has no MainEntryPoint");
      closeLibrary(library);
      continue;
    }
    // A failing entry point is logged but the library stays loaded, and the remaining names are
    // still processed.
    if (STATUS s = entry()) log("Extension manager: MainEntryPoint of " + name + errorSuffix(s));
  }
}

}  // namespace standin

using standin::Call;

// Formats first and adds the error text afterwards, so a percent sign in that text is not taken as
// a format.
STATUS LogEventText(const char* format, HMODULE module, STATUS additionalError, ...) {
  Call call(__func__);
  // The module as a signed number, so that a caller that zero-extends it shows.
  call.text("format", format)
      .arg("module", reinterpret_cast<intptr_t>(module))
      .arg("additionalError", additionalError);
  if (STATUS s = call.begin()) return s;
  va_list args;
  va_start(args, additionalError);
  std::string line = standin::format(format, args);
  va_end(args);
  standin::log(line + standin::errorSuffix(additionalError));
  return NOERROR;
}

void AddInLogMessageText(const char* format, STATUS additionalError, ...) {
  Call call(__func__);
  call.text("format", format).arg("additionalError", additionalError);
  // There is no result to return, so a refused call just ends without logging.
  if (call.begin()) return;
  va_list args;
  va_start(args, additionalError);
  std::string line = standin::format(format, args);
  va_end(args);
  standin::log(line + standin::errorSuffix(additionalError));
}

void AddInLogErrorText(const char* format, STATUS additionalError, ...) {
  Call call(__func__);
  call.text("format", format).arg("additionalError", additionalError);
  if (call.begin()) return;
  va_list args;
  va_start(args, additionalError);
  std::string line = standin::format(format, args);
  va_end(args);
  standin::log("Error: " + line + standin::errorSuffix(additionalError));
}

void AddInSetStatusText(const char* text) {
  Call call(__func__);
  call.text("text", text);
  if (call.begin()) return;
  auto& t = standin::task();
  std::lock_guard<std::mutex> lock(t.mutex);
  // Null clears the text.
  t.statusText = text != nullptr ? text : "";
}

DHANDLE AddInCreateStatusLine(const char* taskName) {
  Call call(__func__);
  call.text("taskName", taskName);
  if (call.begin()) return NULLHANDLE;
  // A null name gives the same answer as a refused call, so callers see one failure value.
  if (taskName == nullptr) return NULLHANDLE;
  return standin::statusLines().add({taskName, {}});
}

void AddInSetStatusLine(DHANDLE statusLine, const char* text) {
  Call call(__func__);
  call.handle("statusLine", statusLine).text("text", text);
  if (call.begin()) return;
  // The string is built before the table is entered and then moved in. A handle without a status
  // line is silently ignored.
  std::string value = text != nullptr ? text : "";
  standin::statusLines().with(statusLine,
                              [&](standin::StatusLine& line) { line.text = std::move(value); });
}

void AddInDeleteStatusLine(DHANDLE statusLine) {
  Call call(__func__);
  call.handle("statusLine", statusLine);
  if (call.begin()) return;
  standin::statusLines().take(statusLine);
}

BOOL AddInShouldTerminate(void) {
  Call call(__func__);
  if (call.begin()) return FALSE;
  auto& t = standin::task();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.shouldTerminate ? TRUE : FALSE;
}

BOOL AddInIdle(void) {
  Call call(__func__);
  if (call.begin()) return FALSE;
  // Gives other threads a turn before the lock is taken, so the flag is read after they have run.
  std::this_thread::yield();
  auto& t = standin::task();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.shouldTerminate ? TRUE : FALSE;
}

BOOL AddInIdleDelay(DWORD delay) {
  Call call(__func__);
  call.arg("delay", delay);
  if (call.begin()) return FALSE;
  auto& t = standin::task();
  std::unique_lock<std::mutex> lock(t.mutex);
  // The condition is tested before waiting and again on each wake-up: a flag already set returns
  // at once, and a stray wake-up does not cut the delay short. The mutex is released during the
  // wait, so the flag can be set.
  t.terminateSet.wait_for(lock, std::chrono::milliseconds(delay),
                          [&] { return t.shouldTerminate; });
  return t.shouldTerminate ? TRUE : FALSE;
}

BOOL AddInSecondsHaveElapsed(DWORD seconds) {
  Call call(__func__);
  call.arg("seconds", seconds);
  if (call.begin()) return FALSE;
  auto now = std::chrono::steady_clock::now();
  // The first call in a thread starts the clock and answers FALSE, unless seconds is 0.
  if (!standin::secondsSince) standin::secondsSince = now;
  if (now - *standin::secondsSince < std::chrono::seconds(seconds)) return FALSE;
  // Counts on from now rather than from the moment due. With 60 seconds and a first call at 0, a
  // call at 75 answers TRUE and the next TRUE comes at 135 or later.
  standin::secondsSince = now;
  return TRUE;
}

BOOL AddInDayHasElapsed(void) {
  Call call(__func__);
  if (call.begin()) return FALSE;
  long long today = standin::utcDay();
  // The first call only notes the day. After one at 23:59 UTC, a call two minutes later answers
  // TRUE, as the date counts and not 24 hours.
  if (!standin::daySince) standin::daySince = today;
  if (today == *standin::daySince) return FALSE;
  standin::daySince = today;
  return TRUE;
}

void AddInQueryDefaults(HMODULE* retModule, DHANDLE* retDescriptor) {
  Call call(__func__);
  call.ptr("retModule", retModule).ptr("retDescriptor", retDescriptor);
  if (call.begin()) return;
  if (retModule != nullptr) *retModule = nullptr;
  if (retDescriptor != nullptr) *retDescriptor = NULLHANDLE;
}

STATUS NSGetServerList(const char* portName, DHANDLE* retServerTextList) {
  Call call(__func__);
  call.text("portName", portName).ptr("retServerTextList", retServerTextList);
  if (STATUS s = call.begin()) return s;
  if (retServerTextList == nullptr) return ERR_INVALID_ARGUMENT;
  std::vector<std::string> names;
  if (auto servers = standin::environmentGet("SERVERS")) names = standin::splitList(*servers);
  // Covers both an unset list and one with nothing but blanks and commas, so at least one name is
  // returned.
  if (names.empty()) {
    auto own = standin::environmentGet("ServerName");
    names.push_back(own && !own->empty() ? *own : "Standin/Velkora");
  }
  // Count, lengths, then the names: the layout of a text list without its type word.
  std::string list;
  auto putWord = [&](WORD w) { list.append(reinterpret_cast<const char*>(&w), sizeof w); };
  // The count and each length are WORDs, so anything beyond 65535 is cut off to keep them in step
  // with the data.
  if (names.size() > 0xFFFF) names.resize(0xFFFF);
  putWord(static_cast<WORD>(names.size()));
  for (auto& name : names) {
    if (name.size() > 0xFFFF) name.resize(0xFFFF);
    putWord(static_cast<WORD>(name.size()));
  }
  // Names follow without separators; a reader finds them by adding up the lengths. "Hub/A" and
  // "Mail/B" take 2 + 2 * 2 + 11 = 17 bytes.
  for (const auto& name : names) list += name;
  DHANDLE h = standin::memoryCopy(list.data(), list.size());
  if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  *retServerTextList = h;
  return NOERROR;
}

// Test control.
void StandinSetShouldTerminate(BOOL on) {
  auto& t = standin::task();
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    t.shouldTerminate = on != FALSE;
  }
  // Wakes all waiters, since several threads may be in AddInIdleDelay. The lock is released first,
  // so they need not wait for it again.
  t.terminateSet.notify_all();
}
