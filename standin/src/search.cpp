// Search: walks a database's notes in note ID order and hands each one that qualifies to
// the caller's routine with its SEARCH_MATCH and summary buffer.
//
// A note qualifies when its class is in the mask, it was modified after `since`, it passes
// the filter table, the names list may read it, and the formula selects it. Deletion stubs
// skip the formula and are reported only with SEARCH_NOTIFYDELETIONS. The notes are taken
// at the start of the walk; no store lock is held while the routine runs, so it may call
// back into the API (a note changed meanwhile is seen as it is when its turn comes).
#include "formula.h"

#include <notesapi/standin_control.h>

#include <cstring>
#include <memory>
#include <set>

using standin::Call;
namespace formula = standin::formula;
namespace store = standin::store;

namespace standin {
namespace {

struct Request {
  DHANDLE hDB;
  DHANDLE hFormula;
  DHANDLE hFilter;
  DWORD filterFlags;
  DWORD searchFlags;
  WORD noteClassMask;
  const TIMEDATE* since;
  NSFSEARCHPROC routine;
  void* context;
  TIMEDATE* retUntil;
  DHANDLE hNamesList;
};

// The summary buffer's capacity: its table length is a WORD.
constexpr size_t kSummaryCapacity = 0xFFFF;

}  // namespace

// The names a reader is known by without a names list: the user and the same variants
// NSFBuildNamesList writes ("CN=A B/O=X": itself, "A B", "*/O=X", "*").
static std::vector<std::string> defaultNames() {
  const std::string name = store::userName();
  std::vector<std::string> out{name};
  const size_t slash = name.find('/');
  if (slash != std::string::npos) {
    std::string first = name.substr(0, slash);
    if (formula::sameName(first.substr(0, 3), "cn=")) first = first.substr(3);
    out.push_back(first);
    for (size_t at = slash; at != std::string::npos; at = name.find('/', at + 1))
      out.push_back("*" + name.substr(at));
  }
  out.push_back("*");
  return out;
}

// The names of a names list: NAMES_LIST, then NumNames zero-terminated names.
STATUS namesOf(DHANDLE hNamesList, std::vector<std::string>& out) {
  if (hNamesList == NULLHANDLE) {
    out = defaultNames();
    return NOERROR;
  }
  std::string bytes;
  if (!memoryBytes(hNamesList, bytes)) return ERR_INVALID_HANDLE;
  NAMES_LIST header;
  if (bytes.size() < sizeof header) return ERR_INVALID_ARGUMENT;
  std::memcpy(&header, bytes.data(), sizeof header);
  size_t at = sizeof header;
  for (WORD i = 0; i < header.NumNames; ++i) {
    const size_t end = bytes.find('\0', at);
    if (end == std::string::npos) return ERR_INVALID_ARGUMENT;
    out.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  return NOERROR;
}

// Whether one of `names` may read the note: a note without readers items (or whose
// readers items name nobody) is open to all.
bool readable(const store::Note& note, const std::vector<std::string>& names) {
  bool restricted = false;
  for (const auto& item : note.items) {
    if (!(item.flags & ITEM_READERS)) continue;
    const formula::Value readers = formula::fromItem(item.type, item.data);
    for (const auto& reader : readers.texts) {
      if (reader.empty()) continue;
      restricted = true;
      for (const auto& name : names)
        if (formula::sameName(reader, name)) return true;
    }
  }
  return !restricted;
}

namespace {

const store::Item* firstItem(const store::Note& note, std::string_view name) {
  for (const auto& item : note.items)
    if (formula::sameName(item.name, name)) return &item;
  return nullptr;
}

std::string valueWithType(WORD type, const std::string& data) {
  std::string out(reinterpret_cast<const char*>(&type), sizeof type);
  return out + data;
}

// Writes the summary into `buffer`: ITEM_TABLE, one ITEM per entry, then each entry's
// name and value (type word first). Entries that would take the table past 65535 bytes
// are left out, and so is everything after the first of them; answers whether any were.
bool summarize(const std::vector<std::pair<std::string, std::string>>& entries, char* buffer) {
  size_t count = 0;
  size_t total = sizeof(ITEM_TABLE);
  for (const auto& [name, value] : entries) {
    const size_t grown = total + sizeof(ITEM) + name.size() + value.size();
    if (grown > kSummaryCapacity || value.size() > 0xFFFF) break;
    total = grown;
    ++count;
  }
  const ITEM_TABLE table{static_cast<WORD>(total), static_cast<WORD>(count)};
  std::memcpy(buffer, &table, sizeof table);
  char* items = buffer + sizeof table;
  char* data = items + count * sizeof(ITEM);
  for (size_t i = 0; i < count; ++i) {
    const auto& [name, value] = entries[i];
    const ITEM item{static_cast<WORD>(name.size()), static_cast<WORD>(value.size())};
    std::memcpy(items + i * sizeof(ITEM), &item, sizeof item);
    std::memcpy(data, name.data(), name.size());
    data += name.size();
    std::memcpy(data, value.data(), value.size());
    data += value.size();
  }
  return count < entries.size();
}

// The summary entries of a selected note: the formula's summary names (a value the
// formula assigned to the name, else the note's item; names with neither are left out),
// or without them every summary item of the note, in note order.
std::vector<std::pair<std::string, std::string>> summaryEntries(const store::Note& note,
                                                                const formula::Object& object,
                                                                const formula::Outcome& outcome) {
  std::vector<std::pair<std::string, std::string>> out;
  if (object.summaries.empty()) {
    for (const auto& item : note.items)
      if (item.flags & ITEM_SUMMARY) out.emplace_back(item.name, valueWithType(item.type, item.data));
    return out;
  }
  for (const auto& name : object.summaries) {
    if (const formula::Value* v = outcome.assigned(name)) {
      WORD type = 0;
      std::string data;
      formula::toItem(*v, type, data);
      out.emplace_back(name, valueWithType(type, data));
    } else if (const store::Item* item = firstItem(note, name)) {
      out.emplace_back(item->name, valueWithType(item->type, item->data));
    }
  }
  return out;
}

STATUS search(const char* viewTitle, const Request& r) {
  (void)viewTitle;  // recorded, not used
  if (r.routine == nullptr) return ERR_INVALID_ARGUMENT;
  formula::Object object;
  std::shared_ptr<const formula::Program> program;
  if (r.hFormula != NULLHANDLE) {
    if (STATUS s = formula::read(r.hFormula, object)) return s;
    formula::CompileError error;
    program = formula::compile(object.source, error);
    if (!program) return error.code == ERR_INSUFFICIENT_MEMORY ? error.code : ERR_FORMULA_INVALID;
  }
  std::vector<std::string> names;
  if (STATUS s = namesOf(r.hNamesList, names)) return s;
  std::set<NOTEID> filter;
  if (r.hFilter != NULLHANDLE) {
    const size_t n = StandinIdTable(r.hFilter, nullptr, 0);
    if (n == static_cast<size_t>(-1)) return ERR_INVALID_HANDLE;
    std::vector<NOTEID> ids(n);
    StandinIdTable(r.hFilter, ids.data(), ids.size());
    filter.insert(ids.begin(), ids.end());
  }
  const bool stubs = r.searchFlags & SEARCH_NOTIFYDELETIONS;
  const bool wantSummary = r.searchFlags & SEARCH_SUMMARY;
  const uint64_t since = r.since != nullptr ? ticksOf(*r.since) : 0;
  auto passes = [&](NOTEID id) {
    if (r.hFilter == NULLHANDLE) return true;
    const bool listed = filter.count(id) != 0 || filter.count(id | NOTEID_DELETED) != 0;
    return (r.filterFlags & SEARCH_FILTER_EXCLUDE) ? !listed : listed;
  };

  std::vector<NOTEID> candidates;
  TIMEDATE until;
  const STATUS taken = store::withDatabase(r.hDB, [&](store::Database& db) {
    for (const auto& [id, note] : db.state.notes) {
      if (!(note.noteClass & r.noteClassMask) || ticksOf(note.modified) <= since) continue;
      if ((note.deleted && !stubs) || !passes(id)) continue;
      candidates.push_back(id);
    }
    until = clockTick();
  });
  if (taken != NOERROR) return taken;

  std::unique_ptr<char[]> summary(wantSummary ? new char[kSummaryCapacity] : nullptr);
  STATUS answer = NOERROR;
  for (NOTEID id : candidates) {
    SEARCH_MATCH match;
    std::memset(&match, 0, sizeof match);
    bool found = false;
    // The database handle is looked up for every note: a routine that closed it ends the
    // walk with ERR_INVALID_HANDLE.
    answer = store::withDatabase(r.hDB, [&](store::Database& db) {
      const store::Note* note = store::findNote(db, id);
      if (note == nullptr || (note->deleted && !stubs)) return;
      formula::Outcome outcome;
      if (!note->deleted) {
        if (!readable(*note, names)) return;
        if (program) {
          outcome = formula::evaluate(*program, [note](std::string_view name) { return firstItem(*note, name); });
          if (outcome.status != NOERROR || !outcome.matches) return;
        }
      }
      match.ID.File = db.dbid;
      match.ID.Note = note->modified;
      match.ID.NoteID = id;
      match.OriginatorID = note->oid;
      match.NoteClass = note->noteClass;
      match.SERetFlags = note->deleted ? SE_FSTUB : SE_FMATCH;
      if (summary) {
        std::vector<std::pair<std::string, std::string>> entries;
        if (!note->deleted) entries = summaryEntries(*note, object, outcome);
        if (summarize(entries, summary.get())) match.SERetFlags |= SE_FTRUNCATED;
        ITEM_TABLE table;
        std::memcpy(&table, summary.get(), sizeof table);
        match.SummaryLength = table.Length;
      }
      found = true;
    });
    if (answer != NOERROR) break;
    if (!found) continue;
    answer = r.routine(r.context, &match, reinterpret_cast<ITEM_TABLE*>(summary.get()));
    if (answer != NOERROR) break;
  }
  if (r.retUntil != nullptr) *r.retUntil = until;
  return answer;
}

}  // namespace
}  // namespace standin

STATUS NSFSearch(DHANDLE hDB, DHANDLE hFormula, const char* viewTitle, WORD searchFlags,
                 WORD noteClassMask, TIMEDATE* since, NSFSEARCHPROC routine, void* context,
                 TIMEDATE* retUntil) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .handle("hFormula", hFormula)
      .text("viewTitle", viewTitle)
      .arg("searchFlags", searchFlags)
      .arg("noteClassMask", noteClassMask)
      .ptr("since", since)
      .ptr("routine", routine)
      .ptr("context", context)
      .ptr("retUntil", retUntil);
  if (STATUS s = call.begin()) return s;
  return standin::search(viewTitle, {hDB, hFormula, NULLHANDLE, 0, searchFlags, noteClassMask,
                                     since, routine, context, retUntil, NULLHANDLE});
}

STATUS NSFSearchWithUserNameList(DHANDLE hDB, DHANDLE hFormula, const char* viewTitle,
                                 WORD searchFlags, WORD noteClassMask, TIMEDATE* since,
                                 NSFSEARCHPROC routine, void* context, TIMEDATE* retUntil,
                                 DHANDLE hNamesList) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .handle("hFormula", hFormula)
      .text("viewTitle", viewTitle)
      .arg("searchFlags", searchFlags)
      .arg("noteClassMask", noteClassMask)
      .ptr("since", since)
      .ptr("routine", routine)
      .ptr("context", context)
      .ptr("retUntil", retUntil)
      .handle("hNamesList", hNamesList);
  if (STATUS s = call.begin()) return s;
  return standin::search(viewTitle, {hDB, hFormula, NULLHANDLE, 0, searchFlags, noteClassMask,
                                     since, routine, context, retUntil, hNamesList});
}

// The four further flag words are recorded and not used.
STATUS NSFSearchExtended3(DHANDLE hDB, DHANDLE hFormula, DHANDLE hFilter, DWORD filterFlags,
                          const char* viewTitle, DWORD searchFlags, DWORD searchFlags1,
                          DWORD searchFlags2, DWORD searchFlags3, DWORD searchFlags4,
                          WORD noteClassMask, TIMEDATE* since, NSFSEARCHPROC routine,
                          void* context, TIMEDATE* retUntil, DHANDLE hNamesList) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .handle("hFormula", hFormula)
      .handle("hFilter", hFilter)
      .arg("filterFlags", filterFlags)
      .text("viewTitle", viewTitle)
      .arg("searchFlags", searchFlags)
      .arg("searchFlags1", searchFlags1)
      .arg("searchFlags2", searchFlags2)
      .arg("searchFlags3", searchFlags3)
      .arg("searchFlags4", searchFlags4)
      .arg("noteClassMask", noteClassMask)
      .ptr("since", since)
      .ptr("routine", routine)
      .ptr("context", context)
      .ptr("retUntil", retUntil)
      .handle("hNamesList", hNamesList);
  if (STATUS s = call.begin()) return s;
  return standin::search(viewTitle, {hDB, hFormula, hFilter, filterFlags, searchFlags,
                                     noteClassMask, since, routine, context, retUntil, hNamesList});
}
