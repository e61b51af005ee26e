// Agents: opened from their design notes, given a run context, and run by a small
// command interpreter on the calling thread.
//
// The script (AGENT_ITEM_SCRIPT, a text or a text list, one command a line; line feeds
// inside a text split it too) is read whole at AgentOpen and parsed whole at AgentRun,
// before any command runs, so a bad line leaves no half-done run behind. Commands:
//   print <text>         <text> and a line feed to the output
//   set <item> <text>    a text item on the context's document (replacing the name's items)
//   selection            each note ID of the run's selection table, in decimal, one a line
//   sleep <ms>           waits, but never past the time limit
//   fail <status>        ends the run answering <status> (decimal or 0x hex, 1 to 65535)
// Blank lines and lines starting with '#' are skipped; blanks around a line are dropped.
#include "nsf_store.h"

#include <notesapi/agents.h>
#include <notesapi/standin_control.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using standin::Call;
namespace store = standin::store;

namespace standin {
namespace {

using Clock = std::chrono::steady_clock;

struct Agent {
  store::DatabasePtr db;
  NOTEID noteID = 0;
  std::string title;
  bool enabled = true;
  std::vector<std::string> script;
};
using AgentPtr = std::shared_ptr<Agent>;

struct Context {
  AgentPtr agent;
  DHANDLE document = NULLHANDLE;
  DWORD limitSeconds = 0;
  WORD redirect = AGENT_REDIR_NONE;
  DHANDLE output = NULLHANDLE;  // the last run's output in memory; the context owns it
  DWORD outputSize = 0;
};
using ContextPtr = std::shared_ptr<Context>;

HandleTable<AgentPtr>& agents() {
  static auto* table = new HandleTable<AgentPtr>("agent");
  return *table;
}

HandleTable<ContextPtr>& contexts() {
  static auto* table = new HandleTable<ContextPtr>("agentcontext");
  return *table;
}

// Pointer-sized handles: the table's 32-bit handle (bit 31 set) under a tag in the upper
// half, so a caller that cuts or sign-extends one names nothing.
constexpr uint64_t kTag = 0x00007A6E00000000ull;

template <class H>
H pointerHandle(DHANDLE h) {
  return reinterpret_cast<H>(static_cast<uintptr_t>(kTag | h));
}

DHANDLE tableHandle(const void* p) {
  const uint64_t v = reinterpret_cast<uintptr_t>(p);
  return (v & ~0xFFFFFFFFull) == kTag ? static_cast<DHANDLE>(v) : NULLHANDLE;
}

uint64_t wide(const void* p) { return reinterpret_cast<uintptr_t>(p); }

AgentPtr agentOf(HAGENT h) {
  AgentPtr out;
  const DHANDLE key = tableHandle(h);
  if (key != NULLHANDLE) agents().with(key, [&](AgentPtr& a) { out = a; });
  return out;
}

ContextPtr contextOf(HAGENTCTX h) {
  ContextPtr out;
  const DHANDLE key = tableHandle(h);
  if (key != NULLHANDLE) contexts().with(key, [&](ContextPtr& c) { out = c; });
  return out;
}

// Runs f(Context&) under the context table's lock; ERR_INVALID_HANDLE for an unknown one.
template <class F>
STATUS withContext(HAGENTCTX h, F&& f) {
  const DHANDLE key = tableHandle(h);
  if (key == NULLHANDLE) return ERR_INVALID_HANDLE;
  STATUS s = NOERROR;
  if (!contexts().with(key, [&](ContextPtr& c) { s = f(*c); })) return ERR_INVALID_HANDLE;
  return s;
}

// ---- The script ----

enum class Op { Print, Set, Selection, Sleep, Fail };

struct Command {
  Op op = Op::Print;
  std::string item;  // set
  std::string text;  // print, set
  unsigned long number = 0;  // sleep (ms), fail (status)
};

std::string trim(const std::string& s) {
  const char* blanks = " \t\r";
  const size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// A whole unsigned number (decimal, or hex after 0x) no larger than `max`.
bool number(const std::string& s, unsigned long max, unsigned long& out) {
  if (s.empty() || s[0] == '-' || s[0] == '+' || s[0] == ' ') return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtoul(s.c_str(), &end, s.rfind("0x", 0) == 0 ? 16 : 10);
  return errno == 0 && end == s.c_str() + s.size() && out <= max;
}

bool parseLine(const std::string& line, Command& out) {
  const size_t space = line.find(' ');
  const std::string verb = line.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  if (verb == "print") {
    out.op = Op::Print;
    out.text = rest;
    return true;
  }
  if (verb == "set") {
    const size_t gap = rest.find(' ');
    out.op = Op::Set;
    out.item = rest.substr(0, gap);
    out.text = gap == std::string::npos ? "" : rest.substr(gap + 1);
    return !out.item.empty() && out.item.size() <= 255;
  }
  if (verb == "selection") {
    out.op = Op::Selection;
    return rest.empty();
  }
  if (verb == "sleep") {
    out.op = Op::Sleep;
    return number(rest, 24ul * 3600 * 1000, out.number);
  }
  if (verb == "fail") {
    out.op = Op::Fail;
    return number(rest, 0xFFFF, out.number) && out.number != 0;
  }
  return false;
}

bool parse(const std::vector<std::string>& script, std::vector<Command>& out) {
  for (const std::string& raw : script) {
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    Command c;
    if (!parseLine(line, c)) return false;
    out.push_back(std::move(c));
  }
  return true;
}

// The agent note's script, one entry per line.
std::vector<std::string> scriptOf(const store::Note& note) {
  std::vector<std::string> lines;
  for (const store::Item& item : note.items) {
    if (!store::sameName(item.name, AGENT_ITEM_SCRIPT, std::strlen(AGENT_ITEM_SCRIPT))) continue;
    std::vector<std::string> entries;
    if (item.type == TYPE_TEXT) entries.push_back(item.data);
    if (item.type == TYPE_TEXT_LIST) store::parseTextList(item.data, entries);
    for (const std::string& entry : entries) {
      size_t start = 0;
      for (size_t end; (end = entry.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(entry.substr(start, end - start));
      lines.push_back(entry.substr(start));
    }
  }
  return lines;
}

const store::Item* itemOf(const store::Note& note, const char* name) {
  for (const store::Item& item : note.items)
    if (store::sameName(item.name, name, std::strlen(name))) return &item;
  return nullptr;
}

bool enabledFlag(const store::Note& note) {
  const store::Item* item = itemOf(note, AGENT_ITEM_ENABLED);
  if (item == nullptr) return true;
  if (item->type == TYPE_TEXT) return trim(item->data) != "0";
  if (item->type == TYPE_NUMBER && item->data.size() == sizeof(NUMBER)) {
    NUMBER v;
    std::memcpy(&v, item->data.data(), sizeof v);
    return v != 0;
  }
  return true;
}

// Replaces every item of the name on the open note with one text item, where the first
// of them stood.
STATUS setText(DHANDLE hNote, const std::string& name, const std::string& text) {
  return store::withNote(hNote, [&](store::OpenNote& n) {
    size_t position = n.items.size();
    for (size_t i = n.items.size(); i-- > 0;) {
      if (!store::sameName(n.items[i].item.name, name.c_str(), name.size())) continue;
      position = i;
      store::retireItem(n, i);
    }
    store::Item item{name, ITEM_SUMMARY, TYPE_TEXT, text};
    return store::addItem(n, std::move(item), position) ? NOERROR : ERR_INSUFFICIENT_MEMORY;
  });
}

// Runs body(Note*) on the agent's stored note (null when gone) under the store mutex; the
// agent holds its database, not a handle to it.
template <class F>
STATUS withAgentNote(const Agent& agent, F&& body) {
  std::lock_guard<std::mutex> hold(store::mutex());
  store::Note* note = agent.db->removed ? nullptr : store::findNote(*agent.db, agent.noteID);
  return body(note);
}

// Where a run's lines go.
class Output {
 public:
  Output(WORD redirect, std::string title) : redirect_(redirect), title_(std::move(title)) {}
  void line(const std::string& text) {
    if (redirect_ == AGENT_REDIR_LOG) log("Agent " + title_ + ": " + text);
    if (redirect_ == AGENT_REDIR_MEMORY) bytes_ += text + "\n";
  }
  const std::string& bytes() const { return bytes_; }

 private:
  const WORD redirect_;
  const std::string title_;
  std::string bytes_;
};

// Runs the parsed commands; answers the run's STATUS.
STATUS interpret(const std::vector<Command>& commands, const Context& settings,
                 const std::vector<NOTEID>& selection, Output& out) {
  const Clock::time_point deadline =
      settings.limitSeconds != 0 ? Clock::now() + std::chrono::seconds(settings.limitSeconds)
                                 : Clock::time_point::max();
  for (const Command& c : commands) {
    if (Clock::now() >= deadline) return ERR_AGENT_TIMEOUT;
    switch (c.op) {
      case Op::Print: out.line(c.text); break;
      case Op::Set: {
        if (settings.document == NULLHANDLE) return ERR_AGENT_NO_DOCUMENT;
        if (STATUS s = setText(settings.document, c.item, c.text)) return s;
        break;
      }
      case Op::Selection:
        for (NOTEID id : selection) out.line(std::to_string(id));
        break;
      case Op::Sleep: {
        const Clock::time_point wake = Clock::now() + std::chrono::milliseconds(c.number);
        if (wake > deadline) {
          std::this_thread::sleep_until(deadline);
          return ERR_AGENT_TIMEOUT;
        }
        std::this_thread::sleep_until(wake);
        break;
      }
      case Op::Fail: return static_cast<STATUS>(c.number);
    }
  }
  return NOERROR;
}

}  // namespace
}  // namespace standin

using standin::AgentPtr;
using standin::ContextPtr;

STATUS AgentOpen(DHANDLE hDB, NOTEID noteID, HAGENT* rethAgent) {
  Call call(__func__);
  call.handle("hDB", hDB).arg("noteID", noteID).ptr("rethAgent", rethAgent);
  if (STATUS s = call.begin()) return s;
  if (rethAgent == nullptr) return ERR_INVALID_ARGUMENT;
  auto agent = std::make_shared<standin::Agent>();
  const STATUS s = store::withDatabase(hDB, [&](store::Database& db) {
    const store::Note* note = store::findNote(db, noteID);
    if (note == nullptr) return ERR_NOTE_NOT_FOUND;
    if (note->deleted) return ERR_NOTE_DELETED;
    if (note->noteClass != NOTE_CLASS_FILTER) return ERR_NOT_AN_AGENT;
    const store::Item* title = standin::itemOf(*note, AGENT_ITEM_TITLE);
    if (title != nullptr && title->type == TYPE_TEXT) agent->title = title->data;
    agent->enabled = standin::enabledFlag(*note);
    agent->script = standin::scriptOf(*note);
    agent->db = db.shared_from_this();
    return NOERROR;
  });
  if (s != NOERROR) return s;
  agent->noteID = noteID;
  *rethAgent = standin::pointerHandle<HAGENT>(standin::agents().add(std::move(agent)));
  return standin::afterWork("AgentOpen.after");
}

void AgentClose(HAGENT hAgent) {
  Call call(__func__);
  call.arg("hAgent", standin::wide(hAgent));
  if (call.begin()) return;
  const DHANDLE key = standin::tableHandle(hAgent);
  if (key != NULLHANDLE) standin::agents().take(key);
}

STATUS AgentDelete(HAGENT hAgent) {
  Call call(__func__);
  call.arg("hAgent", standin::wide(hAgent));
  if (STATUS s = call.begin()) return s;
  AgentPtr agent = standin::agentOf(hAgent);
  if (!agent) return ERR_INVALID_HANDLE;
  return standin::withAgentNote(*agent, [&](store::Note* stored) {
    if (stored == nullptr) return ERR_NOTE_NOT_FOUND;
    if (stored->deleted) return ERR_NOTE_DELETED;
    store::makeStub(*agent->db, *stored);
    return NOERROR;
  });
}

BOOL AgentIsEnabled(HAGENT hAgent) {
  Call call(__func__);
  call.arg("hAgent", standin::wide(hAgent));
  if (call.begin()) return FALSE;
  AgentPtr agent = standin::agentOf(hAgent);
  return agent && agent->enabled ? TRUE : FALSE;
}

STATUS AgentCreateRunContext(HAGENT hAgent, void* pReserved, DWORD dwFlags,
                             HAGENTCTX* rethContext) {
  Call call(__func__);
  call.arg("hAgent", standin::wide(hAgent))
      .ptr("pReserved", pReserved)
      .arg("dwFlags", dwFlags)
      .ptr("rethContext", rethContext);
  if (STATUS s = call.begin()) return s;
  if (rethContext == nullptr) return ERR_INVALID_ARGUMENT;
  AgentPtr agent = standin::agentOf(hAgent);
  if (!agent) return ERR_INVALID_HANDLE;
  auto context = std::make_shared<standin::Context>();
  context->agent = std::move(agent);
  *rethContext = standin::pointerHandle<HAGENTCTX>(standin::contexts().add(std::move(context)));
  return standin::afterWork("AgentCreateRunContext.after");
}

void AgentDestroyRunContext(HAGENTCTX hContext) {
  Call call(__func__);
  call.arg("hContext", standin::wide(hContext));
  if (call.begin()) return;
  const DHANDLE key = standin::tableHandle(hContext);
  if (key == NULLHANDLE) return;
  if (std::optional<ContextPtr> context = standin::contexts().take(key))
    if ((*context)->output != NULLHANDLE) standin::memoryFree((*context)->output);
}

STATUS AgentSetDocumentContext(HAGENTCTX hContext, DHANDLE hNote) {
  Call call(__func__);
  call.arg("hContext", standin::wide(hContext)).handle("hNote", hNote);
  if (STATUS s = call.begin()) return s;
  if (hNote != NULLHANDLE && !store::note(hNote)) return ERR_INVALID_HANDLE;
  return standin::withContext(hContext, [&](standin::Context& c) {
    c.document = hNote;
    return NOERROR;
  });
}

STATUS AgentSetTimeExecutionLimit(HAGENTCTX hContext, DWORD timeLimit) {
  Call call(__func__);
  call.arg("hContext", standin::wide(hContext)).arg("timeLimit", timeLimit);
  if (STATUS s = call.begin()) return s;
  return standin::withContext(hContext, [&](standin::Context& c) {
    c.limitSeconds = timeLimit;
    return NOERROR;
  });
}

STATUS AgentRedirectStdout(HAGENTCTX hContext, WORD redirType) {
  Call call(__func__);
  call.arg("hContext", standin::wide(hContext)).arg("redirType", redirType);
  if (STATUS s = call.begin()) return s;
  if (redirType > AGENT_REDIR_MEMORY) return ERR_INVALID_ARGUMENT;
  return standin::withContext(hContext, [&](standin::Context& c) {
    c.redirect = redirType;
    return NOERROR;
  });
}

STATUS AgentRun(HAGENT hAgent, HAGENTCTX hContext, DHANDLE hSelection, DWORD dwCtrlFlags) {
  Call call(__func__);
  call.arg("hAgent", standin::wide(hAgent))
      .arg("hContext", standin::wide(hContext))
      .handle("hSelection", hSelection)
      .arg("dwCtrlFlags", dwCtrlFlags);
  if (STATUS s = call.begin()) return s;
  AgentPtr agent = standin::agentOf(hAgent);
  ContextPtr context = standin::contextOf(hContext);
  if (!agent || !context) return ERR_INVALID_HANDLE;
  if (context->agent != agent) return ERR_INVALID_ARGUMENT;  // a context of another agent

  std::vector<NOTEID> selection;
  if (hSelection != NULLHANDLE) {
    const size_t n = StandinIdTable(hSelection, nullptr, 0);
    if (n == static_cast<size_t>(-1)) return ERR_INVALID_HANDLE;
    selection.resize(n);
    selection.resize(std::min(n, StandinIdTable(hSelection, selection.data(), n)));
  }
  const STATUS present = standin::withAgentNote(*agent, [](store::Note* stored) {
    return stored == nullptr || stored->deleted ? ERR_NOTE_DELETED : NOERROR;
  });
  if (present != NOERROR) return present;
  if (!agent->enabled) return ERR_AGENT_DISABLED;
  std::vector<standin::Command> commands;
  if (!standin::parse(agent->script, commands)) return ERR_AGENT_SCRIPT;

  // The settings as they are now, and the previous run's output gone.
  standin::Context settings;
  DHANDLE previous = NULLHANDLE;
  standin::withContext(hContext, [&](standin::Context& c) {
    settings = c;
    previous = c.output;
    c.output = NULLHANDLE;
    c.outputSize = 0;
    return NOERROR;
  });
  if (previous != NULLHANDLE) standin::memoryFree(previous);

  standin::Output out(settings.redirect, agent->title);
  STATUS s = standin::interpret(commands, settings, selection, out);
  if (out.bytes().empty()) return s;
  const DHANDLE block = standin::memoryCopy(out.bytes().data(), out.bytes().size());
  if (block == NULLHANDLE) return s != NOERROR ? s : ERR_INSUFFICIENT_MEMORY;
  const STATUS kept = standin::withContext(hContext, [&](standin::Context& c) {
    if (c.output != NULLHANDLE) standin::memoryFree(c.output);  // a run meanwhile
    c.output = block;
    c.outputSize = static_cast<DWORD>(out.bytes().size());
    return NOERROR;
  });
  if (kept != NOERROR) standin::memoryFree(block);  // the context was destroyed meanwhile
  return s;
}

void AgentQueryStdoutBuffer(HAGENTCTX hContext, DHANDLE* retHdl, DWORD* retSize) {
  Call call(__func__);
  call.arg("hContext", standin::wide(hContext)).ptr("retHdl", retHdl).ptr("retSize", retSize);
  if (call.begin()) return;
  standin::withContext(hContext, [&](standin::Context& c) {
    if (c.output == NULLHANDLE) return NOERROR;
    if (retHdl != nullptr) *retHdl = c.output;
    if (retSize != nullptr) *retSize = c.outputSize;
    return NOERROR;
  });
}
