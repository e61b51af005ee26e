// View collections and folders of the stand-in, seen through the API: buffer limits and
// continuation, key buffers read only within their length, collection handles.
#include <notesapi/nif.h>
#include <notesapi/nsf.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "store_support.h"

namespace standin_test {
namespace {

class CollectionTest : public StoreTest {
 protected:
  // A saved note with text items (values may hold any bytes).
  NOTEID save(const std::vector<std::pair<std::string, std::string>>& texts,
              WORD noteClass = NOTE_CLASS_DOCUMENT) {
    DHANDLE note = NULLHANDLE;
    EXPECT_EQ(NSFNoteCreate(db_, &note), NOERROR);
    NSFNoteSetInfo(note, NOTE_FIELD_CLASS, &noteClass);
    for (auto& [name, value] : texts)
      EXPECT_EQ(NSFItemSetText(note, name.c_str(), value.data(), static_cast<WORD>(value.size())),
                NOERROR);
    EXPECT_EQ(NSFNoteUpdate(note, 0), NOERROR);
    NOTEID id = 0;
    NSFNoteGetInfo(note, NOTE_FIELD_ID, &id);
    EXPECT_EQ(NSFNoteClose(note), NOERROR);
    return id;
  }

  NOTEID view(const std::string& title, const std::string& column) {
    return save({{"$TITLE", title}, {VIEW_COLUMNS_ITEM, column}}, NOTE_CLASS_VIEW);
  }

  HCOLLECTION open(NOTEID view) {
    HCOLLECTION h = 0;
    EXPECT_EQ(NIFOpenCollection(db_, db_, view, 0, NULLHANDLE, &h, nullptr, nullptr, nullptr,
                                nullptr),
              NOERROR);
    return h;
  }
};

std::vector<NOTEID> noteIds(DHANDLE buffer, DWORD count) {
  std::vector<NOTEID> out(count);
  const auto* p = static_cast<const char*>(OSLockObject(buffer));
  std::memcpy(out.data(), p, count * sizeof(NOTEID));
  OSUnlockObject(buffer);
  return out;
}

// Entries with large summaries fill a buffer long before the count; reading on from the
// position after each full buffer neither skips nor repeats an entry.
TEST_F(CollectionTest, FullBuffersContinueWithoutSkippingOrRepeating) {
  std::vector<NOTEID> expected;
  for (int i = 0; i < 300; ++i) {
    char key[8];
    std::snprintf(key, sizeof key, "%04d", i);
    expected.push_back(save({{"Key", std::string(key) + std::string(1000, 'x')}}));
  }
  HCOLLECTION h = open(view("Big", "Key"));
  COLLECTIONPOSITION pos{};
  std::vector<NOTEID> seen;
  int buffers = 0;
  WORD signal = 0;
  do {
    DHANDLE buffer = NULLHANDLE;
    WORD length = 0;
    DWORD skipped = 0;
    DWORD returned = 0;
    ASSERT_EQ(NIFReadEntries(h, &pos, NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 0xFFFFFFFF,
                             READ_MASK_NOTEID | READ_MASK_SUMMARYVALUES, &buffer, &length, &skipped,
                             &returned, &signal),
              NOERROR);
    ASSERT_NE(buffer, NULLHANDLE);
    DWORD size = OSMemGetSize(buffer);
    EXPECT_EQ(size, length);
    EXPECT_LE(size, 65535u);
    // Each entry: NOTEID, then ITEM_VALUE_TABLE, one WORD length, the value.
    const auto* p = static_cast<const unsigned char*>(OSLockObject(buffer));
    size_t at = 0;
    for (DWORD i = 0; i < returned; ++i) {
      NOTEID id;
      std::memcpy(&id, p + at, sizeof id);
      ITEM_VALUE_TABLE table;
      std::memcpy(&table, p + at + 4, sizeof table);
      seen.push_back(id);
      at += 4 + table.Length;
    }
    EXPECT_EQ(at, length);
    OSUnlockObject(buffer);
    OSMemFree(buffer);
    ++buffers;
  } while (signal & SIGNAL_MORE_TO_DO);
  EXPECT_EQ(seen, expected);
  EXPECT_GE(buffers, 5);
  EXPECT_EQ(NIFCloseCollection(h), NOERROR);
}

// Every key buffer is exactly as long as its header says, on the heap, so that valgrind
// reports any read beyond it.
TEST_F(CollectionTest, KeyBuffersAreReadOnlyWithinTheirLength) {
  save({{"Key", "pear"}});
  HCOLLECTION h = open(view("Keys", "Key"));
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    STATUS expected;
  };
  const std::vector<Case> cases = {
      {"whole", {14, 0, 1, 0, 0, 0, 6, 0, 0x00, 0x05, 'p', 'e', 'a', 'r'}, NOERROR},
      {"value past the end", {14, 0, 1, 0, 0, 0, 7, 0, 0x00, 0x05, 'p', 'e', 'a', 'r'}, ERR_KEY_INVALID},
      {"items past the end", {8, 0, 2, 0, 0, 0, 6, 0}, ERR_KEY_INVALID},
      {"header only", {4, 0, 1, 0}, ERR_KEY_INVALID},
      {"length below the header", {2, 0, 1, 0}, ERR_KEY_INVALID},
      {"half a type word", {9, 0, 1, 0, 0, 0, 1, 0, 5}, ERR_KEY_INVALID},
  };
  for (const auto& c : cases) {
    std::unique_ptr<unsigned char, decltype(&std::free)> heap(
        static_cast<unsigned char*>(std::malloc(c.bytes.size())), &std::free);
    std::memcpy(heap.get(), c.bytes.data(), c.bytes.size());
    COLLECTIONPOSITION pos{};
    DWORD matches = 0;
    EXPECT_EQ(NIFFindByKey(h, heap.get(), 0, &pos, &matches), c.expected) << c.name;
  }
  EXPECT_EQ(NIFCloseCollection(h), NOERROR);
}

// Handles alternate the top bit and are reused, lowest free first.
TEST_F(CollectionTest, HandlesAreSixteenBitsAndReused) {
  NOTEID v = view("Any", "Key");
  HCOLLECTION a = open(v), b = open(v), c = open(v);
  EXPECT_EQ(a, 0x8001);
  EXPECT_EQ(b, 0x0002);
  EXPECT_EQ(c, 0x8003);
  EXPECT_EQ(openHandles()["collection"], 3);
  EXPECT_EQ(NIFCloseCollection(b), NOERROR);
  EXPECT_EQ(NIFCloseCollection(b), ERR_INVALID_HANDLE);
  EXPECT_EQ(open(v), 0x0002);
  for (HCOLLECTION h : {a, b, c}) EXPECT_EQ(NIFCloseCollection(h), NOERROR);
}

// A refused read writes nothing: not the buffer, not the position.
TEST_F(CollectionTest, AnInjectedFaultWritesNothing) {
  save({{"Key", "a"}});
  HCOLLECTION h = open(view("Faults", "Key"));
  StandinFail("NIFReadEntries", 1, ERR_INSUFFICIENT_MEMORY);
  COLLECTIONPOSITION pos{};
  DHANDLE buffer = 0x1234;
  DWORD returned = 77;
  EXPECT_EQ(NIFReadEntries(h, &pos, NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 1, READ_MASK_NOTEID, &buffer,
                           nullptr, nullptr, &returned, nullptr),
            ERR_INSUFFICIENT_MEMORY);
  EXPECT_EQ(buffer, 0x1234u);
  EXPECT_EQ(returned, 77u);
  EXPECT_EQ(pos.Tumbler[0], 0u);
  EXPECT_EQ(NIFReadEntries(h, &pos, NAVIGATE_NEXT, 1, NAVIGATE_NEXT, 1, READ_MASK_NOTEID, &buffer,
                           nullptr, nullptr, &returned, nullptr),
            NOERROR);
  EXPECT_EQ(returned, 1u);
  EXPECT_EQ(noteIds(buffer, 1).size(), 1u);
  OSMemFree(buffer);
  EXPECT_EQ(NIFCloseCollection(h), NOERROR);
}

}  // namespace
}  // namespace standin_test
