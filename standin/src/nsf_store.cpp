// The store's shared parts: clock, handle tables, item pools of open notes, values.
#include "nsf_store.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstring>
#include <optional>
#include <string_view>

#include <notesapi/profile.h>

namespace standin {

namespace {

// 1970-01-01 is Julian day 2440588.
constexpr uint64_t kUnixEpochDay = 2440588;

}  // namespace

TIMEDATE clockTick() {
  static auto* clockMutex = new std::mutex;
  static uint64_t last = 0;
  auto now = std::chrono::system_clock::now().time_since_epoch();
  uint64_t hundredths =
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) / 10;
  // The day count sits above the hundredths of the day: one and a quarter seconds after the 1970
  // epoch gives 2440588 * 8640000 + 125. Both factors widen to 64 bits, which the product needs.
  uint64_t tick = kUnixEpochDay * kTicksPerDay + hundredths;
  {
    std::lock_guard<std::mutex> lock(*clockMutex);
    // Two calls within the same hundredth, or a wall clock set back, would repeat or reverse the
    // order of changes. Counting on from the last tick keeps every result unique and rising.
    if (tick <= last) tick = last + 1;
    last = tick;
  }
  TIMEDATE t;
  t.Innards[0] = static_cast<DWORD>(tick % kTicksPerDay);
  // The day number occupies the low 24 bits and the top byte stays zero. ticksOf applies the same
  // mask, so a value from here converts back to the same tick.
  t.Innards[1] = static_cast<DWORD>(tick / kTicksPerDay) & 0x00FFFFFFu;
  return t;
}

uint64_t ticksOf(const TIMEDATE& t) {
  return static_cast<uint64_t>(t.Innards[1] & 0x00FFFFFFu) * kTicksPerDay + t.Innards[0];
}

namespace store {

// The mutex is allocated once and never destroyed, so calls that arrive during static destruction
// can still lock it.
std::mutex& mutex() {
  static auto* m = new std::mutex;
  return *m;
}

namespace {

struct DbHandle {
  DatabasePtr db;
};

HandleTable<DbHandle>& dbHandles() {
  static auto* table = new HandleTable<DbHandle>("database");
  return *table;
}

HandleTable<OpenNotePtr>& noteHandles() {
  static auto* table = new HandleTable<OpenNotePtr>("note");
  return *table;
}

}  // namespace

// The copied shared pointer keeps the database alive for the caller even if another thread closes
// the handle right after the lookup.
DatabasePtr database(DHANDLE hDB) {
  DatabasePtr out;
  dbHandles().with(hDB, [&](DbHandle& h) { out = h.db; });
  return out;
}

OpenNotePtr note(DHANDLE hNote) {
  OpenNotePtr out;
  noteHandles().with(hNote, [&](OpenNotePtr& n) { out = n; });
  return out;
}

DHANDLE openDatabase(const DatabasePtr& db) {
  ++db->openHandles;
  return dbHandles().add(DbHandle{db});
}

DatabasePtr closeDatabase(DHANDLE hDB) {
  // The handle leaves the table before the store mutex is taken, so the two locks are not held
  // together here, and a second close of the same handle finds nothing and leaves openHandles
  // alone.
  auto h = dbHandles().take(hDB);
  if (!h) return nullptr;
  std::lock_guard<std::mutex> lock(mutex());
  --h->db->openHandles;
  return h->db;
}

DHANDLE openNote(OpenNotePtr note) { return noteHandles().add(std::move(note)); }

OpenNotePtr closeNote(DHANDLE hNote) {
  auto n = noteHandles().take(hNote);
  if (!n) return nullptr;
  std::lock_guard<std::mutex> lock(mutex());
  // Retired pools are freed along with the current ones. Both lists are then emptied, because
  // another holder of the shared pointer may still look at the note and must not find handles to
  // freed blocks.
  for (auto& item : (*n)->items) poolFree(item.pool);
  for (DHANDLE pool : (*n)->retired) poolFree(pool);
  (*n)->items.clear();
  (*n)->retired.clear();
  return *n;
}

Note* findNote(Database& db, NOTEID id) {
  auto it = db.state.notes.find(id);
  return it == db.state.notes.end() ? nullptr : &it->second;
}

// Takes an explicit length, so b needs no terminator. The casts to unsigned char matter because
// tolower is undefined for negative char values.
bool sameName(const std::string& a, const char* b, size_t n) {
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool addItem(OpenNote& note, Item item, size_t position) {
  size_t nameLength = item.name.size();
  // The stored value length includes the type word. A text item "Form" with data "abc" has value
  // length 5, so its name starts at 8 + 5 = 13 and the block is 13 + 4 + 2 = 19 bytes long.
  size_t valueLength = item.data.size() + sizeof(WORD);
  WORD header[2] = {item.flags, static_cast<WORD>(nameLength)};
  DWORD length = static_cast<DWORD>(valueLength);
  std::string block(reinterpret_cast<const char*>(header), sizeof header);
  block.append(reinterpret_cast<const char*>(&length), sizeof length);
  block.append(reinterpret_cast<const char*>(&item.type), sizeof item.type);
  block += item.data;
  block += item.name;
  block += "|";
  block += '\0';
  // The pool is created before the note changes, so running out of memory leaves the item list as
  // it was.
  DHANDLE pool = poolNew(block.data(), block.size());
  if (pool == NULLHANDLE) return false;
  OpenItem open;
  open.item = std::move(item);
  open.pool = pool;
  // A position beyond the end is clamped and appends the item.
  note.items.insert(note.items.begin() + static_cast<long>(std::min(position, note.items.size())),
                    std::move(open));
  return true;
}

// The index must be valid, and later items move down by one. The pool goes on the retired list
// instead of being freed, so a caller still holding its BLOCKID can read the block until
// closeNote.
void retireItem(OpenNote& note, size_t index) {
  note.retired.push_back(note.items[index].pool);
  note.items.erase(note.items.begin() + static_cast<long>(index));
}

long itemByPool(const OpenNote& note, DHANDLE pool) {
  // A default OpenItem also carries NULLHANDLE, so a null handle is refused before it could match
  // one.
  if (pool == NULLHANDLE) return -1;
  for (size_t i = 0; i < note.items.size(); ++i)
    if (note.items[i].pool == pool) return static_cast<long>(i);
  return -1;
}

TIMEDATE touchData(Database& db) { return db.state.dataModified = clockTick(); }

void stampUpdate(Database& db, Note& note) {
  if (note.id == 0) {
    note.id = db.state.nextNoteId;
    note.added = clockTick();
  }
  // A new note in an empty database takes ID 4 and moves the counter to 8. The maximum covers a
  // note that kept its ID through a rollback: with ID 12 and a counter back at 8, the next ID
  // becomes 16, so no later note receives 12 again.
  db.state.nextNoteId = std::max(db.state.nextNoteId, note.id + 4);
  note.modified = touchData(db);
  note.oid.Sequence += 1;
  note.oid.SequenceTime = note.modified;
}

void makeStub(Database& db, Note& note) {
  folderNoteDeleted(db, note.id);
  note.deleted = true;
  note.items.clear();
  note.modified = touchData(db);
  // The sequence rises as it does for an update, so the stub ranks as newer than the note's last
  // stored revision.
  note.oid.Sequence += 1;
  note.oid.SequenceTime = note.modified;
}

namespace {
bool sameText(std::string_view a, std::string_view b) {
  // The four-iterator form of equal also answers false when the lengths differ.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The value of the note's first text item of the name; nothing when there is none.
std::optional<std::string_view> textOf(const Note& note, const char* name) {
  // An item of the same name but another type is passed over. The view points into the note's own
  // data and holds only while that item is unchanged.
  for (const auto& item : note.items)
    if (item.type == TYPE_TEXT && sameName(item.name, name, std::strlen(name))) return item.data;
  return std::nullopt;
}
}  // namespace

Note* findProfile(Database& db, std::string_view name, std::string_view user) {
  // Notes are visited in ascending ID order, so among duplicates the lowest ID wins. A note with a
  // missing or empty profile name never matches, even when the name asked for is empty.
  for (auto& [id, note] : db.state.notes) {
    if (note.deleted) continue;
    const auto noteName = textOf(note, PROFILE_NAME_ITEM);
    if (!noteName || noteName->empty() || !sameText(*noteName, name)) continue;
    // A missing user item counts as an empty one, so an empty user finds both forms.
    if (sameText(textOf(note, PROFILE_USER_ITEM).value_or(std::string_view()), user)) return &note;
  }
  return nullptr;
}

TIMEDATE touchNonData(Database& db) { return db.state.nonDataModified = clockTick(); }

std::string textListValue(const std::vector<std::string>& entries) {
  std::string out;
  // The layout is a count, then all lengths, then the texts without separators: {"ab", "c"}
  // becomes the words 2, 2, 1 followed by "abc", 9 bytes in all.
  WORD count = static_cast<WORD>(entries.size());
  out.append(reinterpret_cast<const char*>(&count), sizeof count);
  for (const auto& e : entries) {
    WORD n = static_cast<WORD>(e.size());
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
  }
  for (const auto& e : entries) out += e;
  return out;
}

bool parseTextList(const std::string& data, std::vector<std::string>& entries) {
  entries.clear();
  if (data.size() < 2) return false;
  WORD count;
  std::memcpy(&count, data.data(), 2);
  // Texts begin after the count and the length words, at offset 6 for two entries.
  size_t at = 2 + 2 * size_t{count};
  if (at > data.size()) return false;
  for (WORD i = 0; i < count; ++i) {
    WORD n;
    std::memcpy(&n, data.data() + 2 + 2 * i, 2);
    // The offset never passes the end of the data, so this subtraction cannot wrap around.
    if (n > data.size() - at) return false;
    entries.emplace_back(data, at, n);
    at += n;
  }
  // Leftover bytes make the list invalid too. After a false answer, entries may still hold the
  // texts read so far.
  return at == data.size();
}

std::string setting(const char* key, const char* fallback) {
  // A setting that exists but is empty gives the fallback, just like an absent one.
  auto v = environmentGet(key);
  return v && !v->empty() ? *v : std::string(fallback);
}

std::string userName() { return setting("StandinUserName", "CN=Stand In/O=Velkora"); }

WORD copyText(const std::string& text, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<WORD>(n);
}

STATUS openCopy(const DatabasePtr& db, DHANDLE hDB, const Note& stored, OpenNotePtr& out) {
  auto n = std::make_shared<OpenNote>();
  n->db = db;
  n->hDB = hDB;
  n->header = stored;
  // The items of an open note live in its own pooled list, so the copies that came with the header
  // are dropped.
  n->header.items.clear();
  for (const auto& item : stored.items) {
    if (!addItem(*n, item, n->items.size())) {
      // OpenNote has no destructor that releases pools, so those already made are freed by hand.
      // The caller's out stays untouched.
      for (auto& i : n->items) poolFree(i.pool);
      return ERR_INSUFFICIENT_MEMORY;
    }
  }
  out = std::move(n);
  return NOERROR;
}

}  // namespace store
}  // namespace standin
