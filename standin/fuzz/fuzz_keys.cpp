// libFuzzer target of the key buffers of view lookups: any bytes as the buffer that
// NIFFindByKey and NIFFindByKeyExtended2 read, on a small fixed collection. The buffer is
// on the heap and exactly as long as its ITEM_TABLE says (its header at least), so the
// sanitizer sees any read past it. A model of the layout, written from its description,
// says what each buffer must answer: the status of a malformed one, and for a well-formed
// one the number of matches, the position of the first (or last) and, read with the
// matches, their note IDs in collection order. No handle stays open.
//
// Input: byte 0 the find flags (bit 0 partial, 1 case-insensitive, 2 DWORD count, 7 last
// equal; bit 3 reads the matches through NIFFindByKeyExtended2), the rest the buffer.
#include <notesapi/nif.h>
#include <notesapi/nsf.h>
#include <notesapi/os.h>
#include <notesapi/standin_control.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// One document of the collection: its two column values (Name a text, N a number).
struct Doc {
  std::string name;
  double n;
  NOTEID id = 0;
};

// Texts that differ only in case, share prefixes, and numbers that repeat across them.
std::vector<Doc> docs = {{"alpha", 1}, {"Beta", 2},   {"beta", 2}, {"gamma", 3},
                         {"Gamma", 1}, {"gam", -0.5}, {"", 0},     {"alphabet", 1e300}};

struct Fixture {
  DHANDLE db = NULLHANDLE;
  HCOLLECTION collection = 0;
  std::vector<NOTEID> order;  // note IDs in collection order
  std::string handles;        // the open handles while the collection is open
};

void addTextList(DHANDLE note, const char* name, const std::vector<std::string>& texts) {
  std::string value;
  const WORD count = static_cast<WORD>(texts.size());
  value.append(reinterpret_cast<const char*>(&count), sizeof count);
  for (const auto& t : texts) {
    const WORD length = static_cast<WORD>(t.size());
    value.append(reinterpret_cast<const char*>(&length), sizeof length);
  }
  for (const auto& t : texts) value += t;
  check(NSFItemAppend(note, 0, name, static_cast<WORD>(std::strlen(name)), TYPE_TEXT_LIST,
                      value.data(), static_cast<DWORD>(value.size())) == NOERROR);
}

NOTEID save(DHANDLE note) {
  check(NSFNoteUpdate(note, 0) == NOERROR);
  NOTEID id = 0;
  NSFNoteGetInfo(note, NOTE_FIELD_ID, &id);
  check(NSFNoteClose(note) == NOERROR);
  return id;
}

std::string openHandles() {
  char text[512];
  check(StandinOpenHandles(text, sizeof text) < sizeof text);
  return text;
}

// The database, its documents and a view sorted by Name then N, opened once.
Fixture& fixture() {
  static Fixture* f = [] {
    check(NotesInit() == NOERROR);
    auto* fx = new Fixture;
    check(NSFDbCreate("fuzz/keys.nsf", 0, TRUE) == NOERROR);
    check(NSFDbOpen("fuzz/keys.nsf", &fx->db) == NOERROR);
    for (Doc& d : docs) {
      DHANDLE note = NULLHANDLE;
      check(NSFNoteCreate(fx->db, &note) == NOERROR);
      check(NSFItemSetText(note, "Name", d.name.data(), static_cast<WORD>(d.name.size())) ==
            NOERROR);
      check(NSFItemSetNumber(note, "N", &d.n) == NOERROR);
      d.id = save(note);
    }
    DHANDLE view = NULLHANDLE;
    check(NSFNoteCreate(fx->db, &view) == NOERROR);
    WORD viewClass = NOTE_CLASS_VIEW;
    NSFNoteSetInfo(view, NOTE_FIELD_CLASS, &viewClass);
    check(NSFItemSetText(view, "$TITLE", "Keys", 4) == NOERROR);
    addTextList(view, VIEW_COLUMNS_ITEM, {"Name", "N"});
    const NOTEID viewId = save(view);
    check(NIFOpenCollection(fx->db, fx->db, viewId, 0, NULLHANDLE, &fx->collection, nullptr,
                            nullptr, nullptr, nullptr) == NOERROR);
    COLLECTIONPOSITION pos{};
    DHANDLE buffer = NULLHANDLE;
    WORD length = 0;
    DWORD skipped = 0, returned = 0;
    WORD signal = 0;
    check(NIFReadEntries(fx->collection, &pos, NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 0xFFFFFFFF,
                         READ_MASK_NOTEID, &buffer, &length, &skipped, &returned, &signal) ==
          NOERROR);
    check(returned == docs.size());
    fx->order.resize(returned);
    std::memcpy(fx->order.data(), OSLockObject(buffer), returned * sizeof(NOTEID));
    OSUnlockObject(buffer);
    check(OSMemFree(buffer) == NOERROR);
    fx->handles = openHandles();
    return fx;
  }();
  return *f;
}

// ---- The model: the layout as described, read independently ----

struct ModelKey {
  bool number = false;
  std::string text;
  double value = 0;
};

WORD word(const uint8_t* b, size_t at) { return static_cast<WORD>(b[at] | (b[at + 1] << 8)); }

std::string asciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return s;
}

// The status a buffer must answer before any entry is looked at, and its keys when 0
// (texts folded to ASCII lower case when `fold`).
STATUS modelParse(const uint8_t* b, bool fold, std::vector<ModelKey>& keys) {
  const size_t length = word(b, 0);
  const size_t items = word(b, 2);
  if (length < 4 || items == 0) return ERR_KEY_INVALID;
  size_t data = 4 + 4 * items;  // names and values start after the ITEMs
  if (data > length) return ERR_KEY_INVALID;
  for (size_t i = 0; i < items; ++i) {
    const size_t nameLength = word(b, 4 + 4 * i);
    const size_t valueLength = word(b, 4 + 4 * i + 2);
    if (valueLength < 2 || data + nameLength + valueLength > length) return ERR_KEY_INVALID;
    const size_t value = data + nameLength;
    const WORD type = word(b, value);
    ModelKey k;
    if (type == TYPE_TEXT) {
      k.text.assign(reinterpret_cast<const char*>(&b[value + 2]), valueLength - 2);
      if (fold) k.text = asciiLower(k.text);
    } else if (type == TYPE_NUMBER) {
      if (valueLength != 2 + sizeof(double)) return ERR_KEY_INVALID;
      k.number = true;
      std::memcpy(&k.value, &b[value + 2], sizeof(double));
    } else {
      return ERR_COLLECTION_NOT_SUPPORTED;
    }
    keys.push_back(std::move(k));
    data = value + valueLength;
  }
  return keys.size() > 2 ? ERR_KEY_INVALID : NOERROR;
}

bool modelMatches(const Doc& d, const std::vector<ModelKey>& keys, WORD flags) {
  for (size_t i = 0; i < keys.size(); ++i) {
    const ModelKey& k = keys[i];
    if (i == 1) {  // the number column
      if (!k.number || !(k.value == d.n)) return false;
      continue;
    }
    if (k.number) return false;
    const std::string have = flags & FIND_CASE_INSENSITIVE ? asciiLower(d.name) : d.name;
    if (flags & FIND_PARTIAL ? have.compare(0, k.text.size(), k.text) != 0 : have != k.text)
      return false;
  }
  return true;
}

const Doc& docOf(NOTEID id) {
  for (const Doc& d : docs)
    if (d.id == id) return d;
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fixture& fx = fixture();
  if (size < 1) return 0;
  const bool extended = data[0] & 0x08;
  const WORD flags = data[0] & (FIND_PARTIAL | FIND_CASE_INSENSITIVE | FIND_RETURN_DWORD |
                                FIND_LAST_EQUAL);
  // The buffer: exactly as long as its header says (zero-padded past the input), the
  // header itself at least.
  uint8_t header[4] = {};
  std::memcpy(header, data + 1, std::min<size_t>(size - 1, 4));
  const size_t length = std::max<size_t>(word(header, 0), 4);
  std::unique_ptr<uint8_t[]> heap(new uint8_t[length]);
  const size_t given = std::min(size - 1, length);
  std::memcpy(heap.get(), data + 1, given);
  std::memset(heap.get() + given, 0, length - given);

  std::vector<ModelKey> keys;
  STATUS expected = modelParse(heap.get(), flags & FIND_CASE_INSENSITIVE, keys);
  std::vector<size_t> hits;
  if (expected == NOERROR) {
    for (size_t i = 0; i < fx.order.size(); ++i)
      if (modelMatches(docOf(fx.order[i]), keys, flags)) hits.push_back(i);
    if (hits.empty()) expected = ERR_KEY_NOT_FOUND;
  }

  COLLECTIONPOSITION pos{};
  pos.Tumbler[0] = 0xDEADBEEF;
  DWORD matches = 0xDEADBEEF;
  DHANDLE buffer = 0xDEADBEEF;
  STATUS s;
  if (extended) {
    WORD signal = 0;
    DWORD sequence = 0;
    s = NIFFindByKeyExtended2(fx.collection, heap.get(), flags | FIND_AND_READ_MATCHES,
                              READ_MASK_NOTEID, &pos, &matches, &signal, &buffer, &sequence);
  } else {
    s = NIFFindByKey(fx.collection, heap.get(), flags, &pos, &matches);
  }
  check(s == expected);
  if (s != NOERROR) {
    // Nothing written on a refusal.
    check(pos.Tumbler[0] == 0xDEADBEEF && matches == 0xDEADBEEF && buffer == 0xDEADBEEF);
  } else {
    check(matches == hits.size());
    const size_t at = flags & FIND_LAST_EQUAL ? hits.back() : hits.front();
    check(pos.Level == 0 && pos.Tumbler[0] == at + 1);
    if (extended) {
      check(buffer != NULLHANDLE && OSMemGetSize(buffer) == hits.size() * sizeof(NOTEID));
      std::vector<NOTEID> read(hits.size());
      std::memcpy(read.data(), OSLockObject(buffer), read.size() * sizeof(NOTEID));
      OSUnlockObject(buffer);
      check(OSMemFree(buffer) == NOERROR);
      for (size_t i = 0; i < hits.size(); ++i) check(read[i] == fx.order[hits[i]]);
    }
  }
  check(openHandles() == fx.handles);
  return 0;
}
