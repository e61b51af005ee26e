// View collections: a snapshot of a view's or folder's entries, sorted by the view's
// columns then note ID, taken at open and at each NIFUpdateCollection, and read page by
// page into memory buffers. Flat: every entry is at level 0, Tumbler[0] its 1-based
// index. Reading holds only the collection's own lock, never the store mutex.
//
// Collection handles are 16-bit: slot i (from 0) is handle (i + 1), with the top bit set
// for every even i (0x8001, 0x0002, 0x8003...), and a slot is reused after a close, the
// lowest free one first, as the server reuses its small handles.
#include "folder_model.h"
#include "formula.h"

#include <notesapi/nif.h>
#include <notesapi/nsf.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using standin::Call;
namespace store = standin::store;
namespace design = standin::design;
namespace formula = standin::formula;

namespace standin {
namespace {

// The slot number plus one must fit in the 15 bits below a handle's top bit, so the last slot,
// 0x7FFE, gets number 0x7FFF.
constexpr size_t kMaxCollections = 0x7FFF;
// As a skip count this means "as far as possible", and NIFReadEntries then stops on the last entry
// within reach instead of stepping past it.
constexpr DWORD kAll = 0xFFFFFFFF;
// A read mask with a bit outside this set is refused, since the caller would otherwise parse the
// buffer with a field that Packer never wrote.
constexpr DWORD kSupportedMask = READ_MASK_NOTEID | READ_MASK_NOTEUNID | READ_MASK_NOTECLASS |
                                 READ_MASK_COLLECTIONSTATS | READ_MASK_SUMMARYVALUES |
                                 READ_MASK_INDEXPOSITION;
constexpr DWORD kFindFlags = FIND_PARTIAL | FIND_CASE_INSENSITIVE | FIND_RETURN_DWORD |
                             FIND_LAST_EQUAL;

// One sort column. The order of the columns in the vector is the sort priority, and search keys
// are matched to columns by the same position.
struct Column {
  std::string item;
  bool descending = false;
};

// A column's value as it sorts: numbers (and times, by tick) before texts; a missing item
// is the text "".
struct Key {
  // The order of these enumerators is the sort order between kinds of value, because compareKeys()
  // compares the ranks as numbers.
  enum Rank : uint8_t { Number, Time, Text } rank = Text;
  double number = 0;
  std::string text;
  std::string folded;  // text in lower case (ASCII), the primary order of texts
};

// A row of the snapshot. It holds copies only, so it can be read without the store mutex after its
// note has changed or gone. Both vectors run parallel to Collection::columns, with one element per
// column.
struct Entry {
  NOTEID id = 0;
  UNIVERSALNOTEID unid{};
  WORD noteClass = 0;
  std::vector<Key> keys;
  std::vector<std::string> values;  // summary values, type word first
};

struct Collection {
  std::mutex mutex;  // guards everything below; taken after the store mutex, never before
  // Shared ownership keeps the database object alive for as long as the collection is open;
  // refresh() still has to check whether the database was removed.
  store::DatabasePtr db;
  NOTEID viewId = 0;
  std::vector<std::string> names;
  // This handle and the two tables below belong to the collection even though the caller is given
  // them too; releaseParts() ends them at close.
  DHANDLE viewNote = NULLHANDLE;
  DHANDLE collapsed = NULLHANDLE;
  DHANDLE selected = NULLHANDLE;
  // It is 1 after the open and goes up by one with each successful refresh, so a caller can tell
  // that positions it holds come from an older snapshot.
  DWORD sequence = 0;
  std::vector<Column> columns;
  std::vector<Entry> entries;
};

using CollectionPtr = std::shared_ptr<Collection>;

// Folds A to Z only and leaves other bytes as they are, so the result does not depend on the
// locale and multi-byte characters stay intact.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// ---- Handles ----

struct Slots {
  std::mutex mutex;
  // A closed slot holds null and the vector never shrinks, so the index of an open collection, and
  // with it its handle, stays fixed.
  std::vector<CollectionPtr> slots;
  HandleKind kind{"collection"};
};

Slots& slots() {
  static auto* all = new Slots;
  return *all;
}

HCOLLECTION handleOf(size_t slot) {
  return static_cast<HCOLLECTION>((slot + 1) | (slot % 2 == 0 ? 0x8000 : 0));
}

// NULLHANDLE when every slot is taken.
HCOLLECTION addCollection(CollectionPtr c) {
  Slots& s = slots();
  std::lock_guard<std::mutex> lock(s.mutex);
  size_t slot = 0;
  while (slot < s.slots.size() && s.slots[slot]) ++slot;
  if (slot >= kMaxCollections) return 0;
  if (slot == s.slots.size()) s.slots.emplace_back();
  s.slots[slot] = std::move(c);
  s.kind.opened();
  return handleOf(slot);
}

// The collection of a handle, null for one that is unknown or closed.
CollectionPtr collection(HCOLLECTION h, bool take = false) {
  // For low bits of 0 this wraps to a huge value, which is why the test below checks for 0 before
  // the slot is used.
  const size_t slot = static_cast<size_t>(h & 0x7FFF) - 1;
  Slots& s = slots();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Comparing with handleOf() rejects a handle whose top bit does not suit its slot: 0x0001 leads
  // to slot 0, whose handle is 0x8001.
  if ((h & 0x7FFF) == 0 || slot >= s.slots.size() || handleOf(slot) != h) return nullptr;
  // The caller gets its own shared reference, so a read already under way can finish on a
  // collection that another thread closes.
  CollectionPtr c = s.slots[slot];
  if (c && take) {
    s.slots[slot].reset();
    s.kind.closed();
  }
  return c;
}

// ---- Building ----

const store::Item* itemNamed(const store::Note& note, std::string_view name) {
  // When a note has several items of the name, the first one counts.
  for (const auto& item : note.items)
    if (formula::sameName(item.name, name)) return &item;
  return nullptr;
}

// Reads the view's column list: "-Date" sorts by Date descending, "+Name" and plain "Name" sort
// ascending. Without a usable list there are no columns, and the entries are then ordered by note
// ID alone.
std::vector<Column> columnsOf(const store::Note& view) {
  std::vector<Column> out;
  const store::Item* item = itemNamed(view, VIEW_COLUMNS_ITEM);
  if (item == nullptr) return out;
  std::vector<std::string> entries;
  if (item->type == TYPE_TEXT)
    entries.push_back(item->data);
  else if (item->type != TYPE_TEXT_LIST || !store::parseTextList(item->data, entries))
    return out;
  for (auto& e : entries) {
    Column c;
    c.descending = !e.empty() && e[0] == '-';
    // Just one leading sign is taken off. An entry that is empty, or only a sign, names no item
    // and is dropped below.
    c.item = c.descending || (!e.empty() && e[0] == '+') ? e.substr(1) : e;
    if (!c.item.empty()) out.push_back(std::move(c));
  }
  return out;
}

// Derives two things from one item: the key it sorts and is searched by, and the bytes handed out
// as its summary value. A missing item still gets a value, a text type word with no data, so that
// later values keep their column position.
void keyAndValue(const store::Note& note, const Column& column, Key& key, std::string& value) {
  const store::Item* item = itemNamed(note, column.item);
  WORD type = TYPE_TEXT;
  std::string data;
  if (item != nullptr) {
    type = item->type;
    data = item->data;
  }
  // An item with several values sorts by its first one, while the summary value below keeps all
  // the data.
  const formula::Value v = formula::fromItem(type, data);
  if (item == nullptr) {
    key.rank = Key::Text;
  } else if (v.type == formula::Type::Number && !v.numbers.empty()) {
    key.rank = Key::Number;
    key.number = v.numbers.front();
  } else if (v.type == formula::Type::Time && !v.times.empty()) {
    // Ticks share the number field with plain numbers; the two are never compared with each other
    // because the rank is compared first.
    key.rank = Key::Time;
    key.number = static_cast<double>(ticksOf(v.times.front()));
  } else {
    key.rank = Key::Text;
    key.text = v.texts.empty() ? std::string() : v.texts.front();
  }
  // Folded once here, so that neither the sort nor a case-insensitive search has to fold it again
  // for each comparison.
  key.folded = lower(key.text);
  value.assign(reinterpret_cast<const char*>(&type), sizeof type);
  value += data;
}

// Three-way comparison, negative when a sorts first. Texts equal but for case are told apart by
// their bytes, so "Apple" comes before "apple" and both come before "banana".
int compareKeys(const Key& a, const Key& b) {
  if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
  if (a.rank != Key::Text) return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
  if (int c = a.folded.compare(b.folded)) return c < 0 ? -1 : 1;
  if (int c = a.text.compare(b.text)) return c < 0 ? -1 : 1;
  return 0;
}

// Under the store mutex: the view's columns and entries as they are now.
STATUS snapshot(store::Database& db, NOTEID viewId, const std::vector<std::string>& names,
                std::vector<Column>& columns, std::vector<Entry>& entries) {
  const store::Note* view = store::findNote(db, viewId);
  if (view == nullptr) return ERR_NOTE_NOT_FOUND;
  if (view->deleted) return ERR_NOTE_DELETED;
  if (!design::isView(*view)) return ERR_NOT_A_VIEW;
  // The outputs can be changed before a later step fails, so callers pass objects that they throw
  // away on an error.
  columns = columnsOf(*view);
  std::vector<const store::Note*> chosen;
  if (design::isFolder(*view)) {
    // A folder lists its notes by ID, and an ID may outlive its note or name one that the given
    // names may not read; those are passed over. The list's order does not matter, as everything
    // is sorted below.
    auto it = db.state.folders.find(viewId);
    if (it != db.state.folders.end())
      for (NOTEID id : it->second) {
        const store::Note* note = store::findNote(db, id);
        if (note != nullptr && !note->deleted && readable(*note, names)) chosen.push_back(note);
      }
  } else {
    std::shared_ptr<const formula::Program> program;
    const std::string source = design::itemText(*view, VIEW_FORMULA_ITEM);
    // A view without a formula takes in every readable document.
    if (!source.empty()) {
      formula::CompileError error;
      program = formula::compile(source, error);
      // A formula that does not compile fails the whole snapshot, whereas one that fails on a
      // single note below only leaves that note out.
      if (!program) return error.code;
    }
    for (const auto& [id, note] : db.state.notes) {
      if (note.deleted || note.noteClass != NOTE_CLASS_DOCUMENT || !readable(note, names))
        continue;
      if (program) {
        // The lambda captures this pointer because a structured binding cannot be captured before
        // C++20.
        const store::Note* n = &note;
        const formula::Outcome outcome = formula::evaluate(
            *program, [n](std::string_view name) { return itemNamed(*n, name); });
        if (outcome.status != NOERROR || !outcome.matches) continue;
      }
      chosen.push_back(&note);
    }
  }
  // From here the chosen notes are copied. The pointers are good only while the store mutex is
  // held, so none of them may end up in an entry.
  entries.clear();
  entries.reserve(chosen.size());
  for (const store::Note* note : chosen) {
    Entry e;
    e.id = note->id;
    e.unid = {note->oid.File, note->oid.Note};
    e.noteClass = note->noteClass;
    // Each entry gets a key for each column, which lets compareKeys() and matches() index the keys
    // without a bounds check.
    e.keys.resize(columns.size());
    e.values.resize(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) keyAndValue(*note, columns[i], e.keys[i], e.values[i]);
    entries.push_back(std::move(e));
  }
  // The first column that differs decides, reversed if it is descending. The note ID breaks ties,
  // ascending even under a descending column, so the order is repeatable although std::sort is not
  // stable.
  std::sort(entries.begin(), entries.end(), [&columns](const Entry& a, const Entry& b) {
    for (size_t i = 0; i < columns.size(); ++i) {
      int c = compareKeys(a.keys[i], b.keys[i]);
      if (c != 0) return columns[i].descending ? c > 0 : c < 0;
    }
    return a.id < b.id;
  });
  return NOERROR;
}

// Rebuilds a collection from the store.
STATUS refresh(Collection& c) {
  // The new snapshot is built in locals and moved in only on success, so a failed update leaves
  // the old entries, columns and sequence readable.
  std::vector<Column> columns;
  std::vector<Entry> entries;
  std::lock_guard<std::mutex> hold(store::mutex());
  if (c.db->removed) return ERR_FILE_NOT_FOUND;
  if (STATUS s = snapshot(*c.db, c.viewId, c.names, columns, entries)) return s;
  // Taken last and held just for the moves, so readers of the old snapshot are not kept waiting
  // while the new one is built and sorted.
  std::lock_guard<std::mutex> lock(c.mutex);
  c.columns = std::move(columns);
  c.entries = std::move(entries);
  ++c.sequence;
  return NOERROR;
}

// ---- Reading ----

// +1, -1 or 0 for a supported navigator; false for another.
bool direction(WORD navigator, int& out) {
  // With every entry at level 0, the peer and main navigators step exactly like the plain ones.
  switch (navigator) {
    case NAVIGATE_CURRENT:
    case NAVIGATE_CURRENT_MAIN: out = 0; return true;
    case NAVIGATE_NEXT:
    case NAVIGATE_NEXT_PEER:
    case NAVIGATE_NEXT_MAIN: out = 1; return true;
    case NAVIGATE_PREV:
    case NAVIGATE_PREV_PEER:
    case NAVIGATE_PREV_MAIN: out = -1; return true;
    default: return false;
  }
}

template <class T>
void put(std::string& out, const T& value) {
  // Copies the object's bytes as they lie in memory, so the caller must read the buffer with the
  // same types and byte order.
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Packs entries into one buffer of at most NIF_BUFFER_LIMIT bytes, in the order of the
// read mask's parts (see docs/standin.md).
class Packer {
 public:
  Packer(DWORD mask, size_t total) : mask_(mask) {
    // The statistics go in once, ahead of the entries, so a buffer that asked for them is not
    // empty even when no entry follows.
    if (mask_ & READ_MASK_COLLECTIONSTATS) put(out_, COLLECTIONSTATS{static_cast<DWORD>(total), 0});
  }

  // False, with nothing added, when the entry does not fit any more.
  bool add(const Entry& e, size_t index) {
    // The entry is put together on the side, so one that turns out too large leaves the buffer
    // ending cleanly after the previous entry.
    std::string bytes;
    if (mask_ & READ_MASK_NOTEID) put(bytes, e.id);
    if (mask_ & READ_MASK_NOTEUNID) put(bytes, e.unid);
    if (mask_ & READ_MASK_NOTECLASS) put(bytes, e.noteClass);
    if (mask_ & READ_MASK_INDEXPOSITION) {
      // The position is written field by field, a level, two level bounds and one tumbler: 2 + 1 +
      // 1 + 4 = 8 bytes, as level 0 needs no further tumblers.
      put(bytes, WORD{0});
      put(bytes, BYTE{0});
      put(bytes, BYTE{0});
      put(bytes, static_cast<DWORD>(index));
    }
    if (mask_ & READ_MASK_SUMMARYVALUES) summary(e, bytes);
    if (out_.size() + bytes.size() > NIF_BUFFER_LIMIT) return false;
    out_ += bytes;
    ++count_;
    return true;
  }

  const std::string& bytes() const { return out_; }
  DWORD count() const { return count_; }

 private:
  // ITEM_VALUE_TABLE, a WORD length per value, the values; values that would take one
  // entry past what a buffer can hold are left out (Items counts those present).
  void summary(const Entry& e, std::string& bytes) const {
    // The reserve leaves room for the statistics and an entry's other parts, at most 4 + 16 + 2 +
    // 8 = 30 bytes. Any entry therefore fits in a fresh buffer; without this, one oversized entry
    // would signal more to do on every read and never be delivered.
    const size_t budget = NIF_BUFFER_LIMIT - sizeof(COLLECTIONSTATS) - 32;
    size_t total = sizeof(ITEM_VALUE_TABLE);
    size_t count = 0;
    for (const auto& v : e.values) {
      // Stops at the first value that does not fit instead of skipping it, so the values present
      // are always those of the first columns and value i belongs to column i.
      if (total + sizeof(WORD) + v.size() > budget) break;
      total += sizeof(WORD) + v.size();
      ++count;
    }
    // The length covers the table itself, the length words and the values. For the text "abc" and
    // a missing item the values take 5 and 2 bytes, type words included, so it is 4 + 2 + 5 + 2 +
    // 2 = 15.
    put(bytes, ITEM_VALUE_TABLE{static_cast<WORD>(total), static_cast<WORD>(count)});
    for (size_t i = 0; i < count; ++i) put(bytes, static_cast<WORD>(e.values[i].size()));
    for (size_t i = 0; i < count; ++i) bytes += e.values[i];
  }

  DWORD mask_;
  std::string out_;
  DWORD count_ = 0;
};

// The packed buffer as a new memory handle of the caller's; NULLHANDLE for an empty one.
STATUS handOut(const Packer& p, DHANDLE* rethBuffer, WORD* retLength) {
  DHANDLE h = NULLHANDLE;
  if (!p.bytes().empty()) {
    // The block is allocated before any out-value is written, so a failure leaves the caller's
    // variables as they were.
    h = memoryCopy(p.bytes().data(), p.bytes().size());
    if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  }
  if (rethBuffer != nullptr)
    *rethBuffer = h;
  else if (h != NULLHANDLE)
    memoryFree(h);
  // The length is reported even when the caller wanted no buffer and the block was freed. The cast
  // loses nothing as long as NIF_BUFFER_LIMIT fits in a WORD.
  if (retLength != nullptr) *retLength = static_cast<WORD>(p.bytes().size());
  return NOERROR;
}

// ---- Keys ----

struct FindKey {
  // One search key. It is either a text or a number; parseKeys() refuses the other types, so
  // entries that sort as times cannot be found by key.
  Key::Rank rank = Key::Text;
  std::string text;
  double number = 0;
};

// The key buffer: ITEM_TABLE, Items ITEMs, then names and values; nothing is read past
// ITEM_TABLE.Length.
STATUS parseKeys(const void* buffer, std::vector<FindKey>& out) {
  if (buffer == nullptr) return ERR_INVALID_ARGUMENT;
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  ITEM_TABLE table;
  // Headers are copied out instead of being read through a cast pointer, because the caller's
  // buffer need not be aligned. The buffer must hold at least this header, since its length is
  // known only after reading it.
  std::memcpy(&table, bytes, sizeof table);
  const size_t length = table.Length;
  if (length < sizeof table || table.Items == 0) return ERR_KEY_INVALID;
  size_t at = sizeof table + size_t{table.Items} * sizeof(ITEM);
  // Checked before the loop, which reads the ITEM array without further tests.
  if (at > length) return ERR_KEY_INVALID;
  for (WORD i = 0; i < table.Items; ++i) {
    ITEM item;
    std::memcpy(&item, bytes + sizeof table + i * sizeof(ITEM), sizeof item);
    if (item.ValueLength < sizeof(WORD)) return ERR_KEY_INVALID;
    // Here `at` is never past `length`, by the test above and by this one on each earlier turn, so
    // the unsigned subtraction cannot wrap.
    if (size_t{item.NameLength} + item.ValueLength > length - at) return ERR_KEY_INVALID;
    // The name is skipped unread: the first key goes with the first column, the second with the
    // second, whatever they are called.
    at += item.NameLength;
    WORD type;
    std::memcpy(&type, bytes + at, sizeof type);
    const unsigned char* value = bytes + at + sizeof type;
    const size_t size = item.ValueLength - sizeof type;
    FindKey key;
    if (type == TYPE_TEXT) {
      key.text.assign(reinterpret_cast<const char*>(value), size);
    } else if (type == TYPE_NUMBER) {
      if (size != sizeof(NUMBER)) return ERR_KEY_INVALID;
      key.rank = Key::Number;
      std::memcpy(&key.number, value, sizeof(NUMBER));
    } else {
      return ERR_COLLECTION_NOT_SUPPORTED;
    }
    // The value length includes the type word, so this step covers both.
    at += item.ValueLength;
    out.push_back(std::move(key));
  }
  return NOERROR;
}

// True when every key matches the column at its position. There must be no more keys than columns,
// which find() checks beforehand.
bool matches(const Entry& e, const std::vector<FindKey>& keys, DWORD flags) {
  for (size_t i = 0; i < keys.size(); ++i) {
    const Key& have = e.keys[i];
    const FindKey& want = keys[i];
    // A text key never matches a number, even one that would print the same. A missing item has
    // the rank of a text, so an empty text key matches it.
    if (have.rank != want.rank) return false;
    if (want.rank == Key::Number) {
      if (have.number != want.number) return false;
      continue;
    }
    const bool fold = (flags & FIND_CASE_INSENSITIVE) != 0;
    const std::string& text = fold ? have.folded : have.text;
    const std::string wanted = fold ? lower(want.text) : want.text;
    if (flags & FIND_PARTIAL) {
      // The comparison is cut to the length of the stored text, so "ab" does not match the wanted
      // start "abc", while an empty key matches any text.
      if (text.compare(0, wanted.size(), wanted) != 0) return false;
    } else if (text != wanted) {
      return false;
    }
  }
  return true;
}

// The 0-based indexes of the matching entries, in collection order.
STATUS find(const Collection& c, const void* keyBuffer, DWORD flags, std::vector<size_t>& hits) {
  std::vector<FindKey> keys;
  if (STATUS s = parseKeys(keyBuffer, keys)) return s;
  // Fewer keys than columns are fine; the remaining columns are then free to hold anything.
  if (keys.size() > c.columns.size()) return ERR_KEY_INVALID;
  // Scans all entries, because matches need not lie next to each other: with partial keys "a" and
  // "x", rows "ab", "x" and "ac", "x" can have "ab", "y" between them.
  for (size_t i = 0; i < c.entries.size(); ++i)
    if (matches(c.entries[i], keys, flags)) hits.push_back(i);
  // Success means at least one hit, which the callers rely on when they take the first or last
  // one.
  return hits.empty() ? ERR_KEY_NOT_FOUND : NOERROR;
}

void positionAt(COLLECTIONPOSITION* pos, DWORD tumbler) {
  if (pos == nullptr) return;
  pos->Level = 0;
  pos->MinLevel = 0;
  pos->MaxLevel = 0;
  pos->Tumbler[0] = tumbler;
}

// ---- Opening ----

void releaseParts(Collection& c) {
  if (c.viewNote != NULLHANDLE) store::closeNote(c.viewNote);
  if (c.collapsed != NULLHANDLE) idTableDestroy(c.collapsed);
  if (c.selected != NULLHANDLE) idTableDestroy(c.selected);
  // Cleared so that a second call releases nothing twice.
  c.viewNote = c.collapsed = c.selected = NULLHANDLE;
}

STATUS open(DHANDLE hViewDB, DHANDLE hDataDB, NOTEID viewNoteID, HCOLLECTION* rethCollection,
            DHANDLE* rethViewNote, UNIVERSALNOTEID* retViewUNID, DHANDLE* rethCollapsedList,
            DHANDLE* rethSelectedList, DHANDLE hNames) {
  if (rethCollection == nullptr) return ERR_INVALID_ARGUMENT;
  if (STATUS s = design::sameDatabase(hViewDB, hDataDB)) return s;
  auto c = std::make_shared<Collection>();
  if (STATUS s = namesOf(hNames, c->names)) return s;
  c->viewId = viewNoteID;
  store::OpenNotePtr viewNote;
  UNIVERSALNOTEID unid{};
  STATUS s = store::withDatabase(hDataDB, [&](store::Database& db) -> STATUS {
    c->db = db.shared_from_this();
    if (STATUS e = snapshot(db, viewNoteID, c->names, c->columns, c->entries)) return e;
    // Can be dereferenced without a test, since snapshot() has just found the same note within
    // this callback.
    const store::Note& view = *store::findNote(db, viewNoteID);
    unid = {view.oid.File, view.oid.Note};
    // Copied in the same callback as the snapshot, so the note the caller gets and the entries
    // show the view in one state.
    if (rethViewNote != nullptr) return store::openCopy(db.shared_from_this(), hViewDB, view, viewNote);
    return NOERROR;
  });
  if (s != NOERROR) return s;
  // No lock is needed on the collection yet, as no other thread can reach it before
  // addCollection().
  c->sequence = 1;
  if (viewNote) c->viewNote = store::openNote(std::move(viewNote));
  if (rethCollapsedList != nullptr) c->collapsed = idTableNew({});
  if (rethSelectedList != nullptr) c->selected = idTableNew({});
  // A null handle is a failure only for a list that the caller asked for.
  if ((rethCollapsedList != nullptr && c->collapsed == NULLHANDLE) ||
      (rethSelectedList != nullptr && c->selected == NULLHANDLE)) {
    releaseParts(*c);
    return ERR_INSUFFICIENT_MEMORY;
  }
  // Passes a copy of the pointer, as the collection is still read below to fill in the out-values.
  const HCOLLECTION h = addCollection(c);
  if (h == 0) {
    releaseParts(*c);
    return ERR_TOO_MANY_COLLECTIONS;
  }
  *rethCollection = h;
  // Out-values are written only after every step has succeeded, so a failed open hands over no
  // handle that the caller would have to release.
  if (rethViewNote != nullptr) *rethViewNote = c->viewNote;
  if (retViewUNID != nullptr) *retViewUNID = unid;
  if (rethCollapsedList != nullptr) *rethCollapsedList = c->collapsed;
  if (rethSelectedList != nullptr) *rethSelectedList = c->selected;
  return NOERROR;
}

// Whether the note's $Flags pass a pattern: "+abc" one of them, "-abc" none, "*abc" all;
// null or empty: any. False in `supported` for another form.
bool flagsPass(const std::string& flags, const char* pattern, bool& supported) {
  supported = true;
  if (pattern == nullptr || *pattern == '\0') return true;
  const char kind = pattern[0];
  const std::string set(pattern + 1);
  // A sign with no letters after it is refused as well, rather than passing or failing every note.
  if ((kind != '+' && kind != '-' && kind != '*') || set.empty()) {
    supported = false;
    return false;
  }
  size_t present = 0;
  // Counts pattern letters found in the flags. With flags "ab", the pattern "+bc" passes on the b,
  // "-bc" fails for the same reason, and "*bc" fails because only one of its two letters is there.
  for (char f : set)
    if (flags.find(f) != std::string::npos) ++present;
  if (kind == '+') return present > 0;
  if (kind == '-') return present == 0;
  return present == set.size();
}

}  // namespace
}  // namespace standin

STATUS NIFFindDesignNoteExt(DHANDLE hDB, const char* name, WORD noteClass,
                            const char* flagsPattern, NOTEID* retNoteID, DWORD options) {
  Call call(__func__);
  call.handle("hDB", hDB).text("name", name).arg("noteClass", noteClass)
      .text("flagsPattern", flagsPattern).ptr("retNoteID", retNoteID).arg("options", options);
  if (STATUS s = call.begin()) return s;
  if (retNoteID == nullptr || name == nullptr || *name == '\0') return ERR_INVALID_ARGUMENT;
  bool supported = true;
  // Run once with empty flags just to check the pattern's form, so that a bad pattern gets the
  // same answer whether or not a note of the name exists.
  standin::flagsPass("", flagsPattern, supported);
  if (!supported) return ERR_COLLECTION_NOT_SUPPORTED;
  const std::string wanted(name);
  return store::withDatabase(hDB, [&](store::Database& db) -> STATUS {
    for (const auto& [id, note] : db.state.notes) {
      // The class argument is a set of bits, and a note qualifies when it shares at least one.
      if (note.deleted || (note.noteClass & noteClass) == 0) continue;
      bool any = false;
      // A note may carry several titles, and any one of them is enough.
      for (const auto& title : design::titles(note)) any = any || design::sameText(title, wanted);
      if (!any) continue;
      if (!standin::flagsPass(design::itemText(note, DESIGN_FLAGS_ITEM), flagsPattern, supported))
        continue;
      *retNoteID = id;
      return NOERROR;
    }
    return ERR_NOTE_NOT_FOUND;
  });
}

STATUS NIFOpenCollection(DHANDLE hViewDB, DHANDLE hDataDB, NOTEID viewNoteID, WORD openFlags,
                         DHANDLE hUnreadList, HCOLLECTION* rethCollection, DHANDLE* rethViewNote,
                         UNIVERSALNOTEID* retViewUNID, DHANDLE* rethCollapsedList,
                         DHANDLE* rethSelectedList) {
  Call call(__func__);
  call.handle("hViewDB", hViewDB).handle("hDataDB", hDataDB).arg("viewNoteID", viewNoteID)
      .arg("openFlags", openFlags).handle("hUnreadList", hUnreadList)
      .ptr("rethCollection", rethCollection).ptr("rethViewNote", rethViewNote)
      .ptr("retViewUNID", retViewUNID).ptr("rethCollapsedList", rethCollapsedList)
      .ptr("rethSelectedList", rethSelectedList);
  if (STATUS s = call.begin()) return s;
  // The open flags and the unread list are recorded but have no effect on the open.
  return standin::open(hViewDB, hDataDB, viewNoteID, rethCollection, rethViewNote, retViewUNID,
                       rethCollapsedList, rethSelectedList, NULLHANDLE);
}

STATUS NIFOpenCollectionWithUserNameList(DHANDLE hViewDB, DHANDLE hDataDB, NOTEID viewNoteID,
                                         WORD openFlags, DHANDLE hUnreadList,
                                         HCOLLECTION* rethCollection, DHANDLE* rethViewNote,
                                         UNIVERSALNOTEID* retViewUNID, DHANDLE* rethCollapsedList,
                                         DHANDLE* rethSelectedList, DHANDLE nameList) {
  Call call(__func__);
  call.handle("hViewDB", hViewDB).handle("hDataDB", hDataDB).arg("viewNoteID", viewNoteID)
      .arg("openFlags", openFlags).handle("hUnreadList", hUnreadList)
      .ptr("rethCollection", rethCollection).ptr("rethViewNote", rethViewNote)
      .ptr("retViewUNID", retViewUNID).ptr("rethCollapsedList", rethCollapsedList)
      .ptr("rethSelectedList", rethSelectedList).handle("nameList", nameList);
  if (STATUS s = call.begin()) return s;
  // A null list would otherwise run as a plain NIFOpenCollection, and the entries would not be
  // those for the names the caller meant.
  if (nameList == NULLHANDLE) return ERR_INVALID_HANDLE;
  return standin::open(hViewDB, hDataDB, viewNoteID, rethCollection, rethViewNote, retViewUNID,
                       rethCollapsedList, rethSelectedList, nameList);
}

STATUS NIFCloseCollection(HCOLLECTION hCollection) {
  Call call(__func__);
  call.arg("hCollection", hCollection);
  if (STATUS s = call.begin()) return s;
  // Taking the collection out of its slot comes first, so of two racing closes one gets it and
  // releases the parts, and the other answers ERR_INVALID_HANDLE.
  standin::CollectionPtr c = standin::collection(hCollection, true);
  if (!c) return ERR_INVALID_HANDLE;
  // The parts are touched only at open and here, and releasing them takes the store's
  // locks: the collection's own lock is not held, so an update racing the close cannot
  // take the two in the other order.
  standin::releaseParts(*c);
  return NOERROR;
}

STATUS NIFUpdateCollection(HCOLLECTION hCollection) {
  Call call(__func__);
  call.arg("hCollection", hCollection);
  if (STATUS s = call.begin()) return s;
  standin::CollectionPtr c = standin::collection(hCollection);
  if (!c) return ERR_INVALID_HANDLE;
  return standin::refresh(*c);
}

STATUS NIFGetCollectionData(HCOLLECTION hCollection, DHANDLE* rethCollData) {
  Call call(__func__);
  call.arg("hCollection", hCollection).ptr("rethCollData", rethCollData);
  if (STATUS s = call.begin()) return s;
  if (rethCollData == nullptr) return ERR_INVALID_ARGUMENT;
  standin::CollectionPtr c = standin::collection(hCollection);
  if (!c) return ERR_INVALID_HANDLE;
  COLLECTIONDATA data{};
  {
    // Locked for the count alone; the allocation below runs without holding up other readers.
    std::lock_guard<std::mutex> lock(c->mutex);
    data.DocCount = static_cast<DWORD>(c->entries.size());
  }
  DHANDLE h = standin::memoryCopy(&data, sizeof data);
  if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  *rethCollData = h;
  return NOERROR;
}

STATUS NIFReadEntries(HCOLLECTION hCollection, COLLECTIONPOSITION* indexPos, WORD skipNavigator,
                      DWORD skipCount, WORD returnNavigator, DWORD returnCount, DWORD returnMask,
                      DHANDLE* rethBuffer, WORD* retBufferLength, DWORD* retNumEntriesSkipped,
                      DWORD* retNumEntriesReturned, WORD* retSignalFlags) {
  Call call(__func__);
  call.arg("hCollection", hCollection).ptr("indexPos", indexPos)
      .arg("skipNavigator", skipNavigator).arg("skipCount", skipCount)
      .arg("returnNavigator", returnNavigator).arg("returnCount", returnCount)
      .arg("returnMask", returnMask).ptr("rethBuffer", rethBuffer)
      .ptr("retBufferLength", retBufferLength).ptr("retNumEntriesSkipped", retNumEntriesSkipped)
      .ptr("retNumEntriesReturned", retNumEntriesReturned).ptr("retSignalFlags", retSignalFlags);
  if (STATUS s = call.begin()) return s;
  if (indexPos == nullptr) return ERR_INVALID_ARGUMENT;
  int skipStep = 0;
  int readStep = 0;
  // The request is checked before the handle is looked up, so an unsupported one gets the same
  // answer with a bad handle. A mask of 0 is allowed and just counts and moves.
  if (!standin::direction(skipNavigator, skipStep) ||
      !standin::direction(returnNavigator, readStep) || (returnMask & ~standin::kSupportedMask) ||
      indexPos->Level != 0)
    return ERR_COLLECTION_NOT_SUPPORTED;
  standin::CollectionPtr c = standin::collection(hCollection);
  if (!c) return ERR_INVALID_HANDLE;
  // Held to the end, so a page comes from a single snapshot. An update between two pages can still
  // shift the entries under the caller's position.
  std::lock_guard<std::mutex> lock(c->mutex);
  const size_t n = c->entries.size();
  // idx: 0 before the first entry, 1..n an entry, n + 1 past the last.
  size_t idx = std::min<size_t>(indexPos->Tumbler[0], n + 1);
  DWORD skipped = 0;
  if (skipCount != 0 && skipStep != 0) {
    // The number of entries the skip can pass. Forward from 0 that is all n, so starting at 0 with
    // a skip of 1 lands on entry 1; backward it ends at entry 1, so from entry 4 it is 3.
    const size_t room = skipStep > 0 ? (idx <= n ? n - idx : 0) : (idx >= 1 ? idx - 1 : 0);
    skipped = static_cast<DWORD>(std::min<size_t>(skipCount, room));
    idx = skipStep > 0 ? idx + skipped : idx - skipped;
    // Asked past either end: the position is beyond it and nothing is read; "all" (-1)
    // stops at the last entry it can reach instead.
    if (skipCount != standin::kAll && skipCount > room) idx = skipStep > 0 ? n + 1 : 0;
  }
  standin::Packer packer(returnMask, n);
  WORD signal = 0;
  size_t last = idx;
  DWORD returned = 0;
  // The bounds also end a walk in either direction: going back stops at 0, before the unsigned
  // index could wrap.
  while (returned < returnCount && idx >= 1 && idx <= n) {
    if (returnMask != 0 && !packer.add(c->entries[idx - 1], idx)) {
      // The entry that did not fit is neither counted nor made the position, so the next page can
      // begin with it.
      signal |= SIGNAL_MORE_TO_DO;
      break;
    }
    ++returned;
    last = idx;
    // A current navigator stays where it is, so it reads one entry however many were asked for.
    if (readStep == 0) break;
    idx = readStep > 0 ? idx + 1 : idx - 1;
  }
  // Done before the position is written, so after a failed allocation the caller can repeat the
  // read from the same place.
  if (STATUS s = standin::handOut(packer, rethBuffer, retBufferLength)) return s;
  // Points at the last entry read, not at the next one. After a page of entries 1 to 3 it holds 3,
  // and a forward skip of 1 continues at entry 4.
  standin::positionAt(indexPos, static_cast<DWORD>(returned > 0 ? last : idx));
  if (retNumEntriesSkipped != nullptr) *retNumEntriesSkipped = skipped;
  if (retNumEntriesReturned != nullptr) *retNumEntriesReturned = returned;
  if (retSignalFlags != nullptr) *retSignalFlags = signal;
  return NOERROR;
}

STATUS NIFFindByKey(HCOLLECTION hCollection, const void* keyBuffer, WORD findFlags,
                    COLLECTIONPOSITION* retIndexPos, DWORD* retNumMatches) {
  Call call(__func__);
  call.arg("hCollection", hCollection).ptr("keyBuffer", keyBuffer).arg("findFlags", findFlags)
      .ptr("retIndexPos", retIndexPos).ptr("retNumMatches", retNumMatches);
  if (STATUS s = call.begin()) return s;
  // FIND_AND_READ_MATCHES is not in this set, so it is refused here; this function has no buffer
  // to return entries in.
  if (findFlags & ~standin::kFindFlags) return ERR_COLLECTION_NOT_SUPPORTED;
  standin::CollectionPtr c = standin::collection(hCollection);
  if (!c) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(c->mutex);
  std::vector<size_t> hits;
  if (STATUS s = standin::find(*c, keyBuffer, findFlags, hits)) return s;
  // The hits are 0-based while positions count from 1, hence the added 1.
  standin::positionAt(retIndexPos,
                      static_cast<DWORD>((findFlags & FIND_LAST_EQUAL ? hits.back() : hits.front()) + 1));
  if (retNumMatches != nullptr) *retNumMatches = static_cast<DWORD>(hits.size());
  return NOERROR;
}

STATUS NIFFindByKeyExtended2(HCOLLECTION hCollection, const void* keyBuffer, DWORD findFlags,
                             DWORD returnFlags, COLLECTIONPOSITION* retIndexPos,
                             DWORD* retNumMatches, WORD* retSignalFlags, DHANDLE* rethBuffer,
                             DWORD* retSequence) {
  Call call(__func__);
  call.arg("hCollection", hCollection).ptr("keyBuffer", keyBuffer).arg("findFlags", findFlags)
      .arg("returnFlags", returnFlags).ptr("retIndexPos", retIndexPos)
      .ptr("retNumMatches", retNumMatches).ptr("retSignalFlags", retSignalFlags)
      .ptr("rethBuffer", rethBuffer).ptr("retSequence", retSequence);
  if (STATUS s = call.begin()) return s;
  if ((findFlags & ~(standin::kFindFlags | FIND_AND_READ_MATCHES)) ||
      (returnFlags & ~standin::kSupportedMask))
    return ERR_COLLECTION_NOT_SUPPORTED;
  standin::CollectionPtr c = standin::collection(hCollection);
  if (!c) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(c->mutex);
  std::vector<size_t> hits;
  if (STATUS s = standin::find(*c, keyBuffer, findFlags, hits)) return s;
  WORD signal = 0;
  if ((findFlags & FIND_AND_READ_MATCHES) && returnFlags != 0) {
    standin::Packer packer(returnFlags, c->entries.size());
    // Packs only the matching entries, in collection order. If they do not all fit, the match
    // count below is still the full one, and the signal tells the caller that the buffer is short.
    for (size_t i : hits) {
      if (!packer.add(c->entries[i], i + 1)) {
        signal |= SIGNAL_MORE_TO_DO;
        break;
      }
    }
    if (STATUS s = standin::handOut(packer, rethBuffer, nullptr)) return s;
  } else if (rethBuffer != nullptr) {
    *rethBuffer = NULLHANDLE;
  }
  standin::positionAt(retIndexPos,
                      static_cast<DWORD>((findFlags & FIND_LAST_EQUAL ? hits.back() : hits.front()) + 1));
  if (retNumMatches != nullptr) *retNumMatches = static_cast<DWORD>(hits.size());
  if (retSignalFlags != nullptr) *retSignalFlags = signal;
  // Read under the same lock as the hits, so the number belongs to exactly the snapshot that was
  // searched.
  if (retSequence != nullptr) *retSequence = c->sequence;
  return NOERROR;
}
