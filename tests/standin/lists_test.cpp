// Text lists: the layout in memory, editing that moves the block (refused while locked),
// reads bounded by the block's end, the 65535-byte limit, and a list stored as an item.
#include "store_support.h"

#include <notesapi/lists.h>

#include <string>
#include <vector>

using namespace standin_test;

namespace {

// The block's bytes, read while locked.
std::string bytesOf(DHANDLE h) {
  const auto* p = static_cast<const char*>(OSLockObject(h));
  std::string out(p, OSMemGetSize(h));
  OSUnlockObject(h);
  return out;
}

std::string words(std::initializer_list<WORD> ws) {
  std::string out;
  for (WORD w : ws) out.append(reinterpret_cast<const char*>(&w), 2);
  return out;
}

// The entries of the list that starts the block of `h`.
std::vector<std::string> entries(DHANDLE h, BOOL prefixed) {
  const void* p = OSLockObject(h);
  std::vector<std::string> out;
  const WORD n = ListGetNumEntries(p, prefixed);
  for (WORD i = 0; i < n; ++i) {
    char* text = nullptr;
    WORD length = 0;
    EXPECT_EQ(ListGetText(p, prefixed, i, &text, &length), NOERROR);
    out.emplace_back(text, length);
  }
  OSUnlockObject(h);
  return out;
}

// A list of `texts` in a new, unlocked memory handle; *size receives its size.
DHANDLE makeList(const std::vector<std::string>& texts, BOOL prefixed, WORD* size) {
  DHANDLE h = NULLHANDLE;
  EXPECT_EQ(ListAllocate(0, 0, prefixed, &h, nullptr, size), NOERROR);
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(ListAddEntry(h, prefixed, size, static_cast<WORD>(i), texts[i].data(),
                           static_cast<WORD>(texts[i].size())),
              NOERROR);
  return h;
}

class ListTest : public Started {
 protected:
  void TearDown() override {
    EXPECT_EQ(openHandles(), (std::map<std::string, long>{})) << "handles left open";
    Started::TearDown();
  }
};

TEST_F(ListTest, AllocateLaysOutTheHeaderAndRoom) {
  for (BOOL prefixed : {FALSE, TRUE}) {
    DHANDLE h = NULLHANDLE;
    void* p = nullptr;
    WORD size = 0;
    ASSERT_EQ(ListAllocate(3, 10, prefixed, &h, &p, &size), NOERROR);
    const std::string header = (prefixed ? words({TYPE_TEXT_LIST}) : "") + words({3, 0, 0, 0});
    EXPECT_EQ(size, header.size() + 10);
    EXPECT_EQ(OSMemGetSize(h), size);
    EXPECT_EQ(p, OSLockObject(h));  // the address handed out is the block's
    EXPECT_EQ(bytesOf(h), header + std::string(10, '\0'));
    EXPECT_EQ(openCount("memory"), 1);
    // Locked twice now (ListAllocate's lock and ours): unlocking a third time fails.
    EXPECT_TRUE(OSUnlockObject(h));
    EXPECT_TRUE(OSUnlockObject(h));
    EXPECT_FALSE(OSUnlockObject(h));
    EXPECT_EQ(ListGetNumEntries(p, prefixed), 3);
    EXPECT_EQ(ListGetSize(p, prefixed), header.size());
    EXPECT_EQ(OSMemFree(h), NOERROR);
  }
}

TEST_F(ListTest, AddTextFillsTheRoomInPlace) {
  DHANDLE h = NULLHANDLE;
  void* p = nullptr;
  ASSERT_EQ(ListAllocate(3, 8, TRUE, &h, &p, nullptr), NOERROR);
  EXPECT_EQ(ListAddText(p, TRUE, 0, "ab", 2), NOERROR);
  EXPECT_EQ(ListAddText(p, TRUE, 2, "f", 1), NOERROR);
  EXPECT_EQ(ListAddText(p, TRUE, 1, "cde", 3), NOERROR);  // moves "f" along
  EXPECT_EQ(ListGetSize(p, TRUE), 2 + 2 + 6 + 6);
  // Replacing a text with a longer one still fits (8 bytes of room, 7 used, then 8).
  EXPECT_EQ(ListAddText(p, TRUE, 0, "abc", 3), NOERROR);
  // One byte more than the room, or no such entry: refused, nothing changed.
  const std::string before = bytesOf(h);
  EXPECT_EQ(ListAddText(p, TRUE, 0, "abcde", 5), ERR_LIST_FULL);
  EXPECT_EQ(ListAddText(p, TRUE, 3, "x", 1), ERR_LIST_ENTRY);
  EXPECT_EQ(ListAddText(p, TRUE, 0, nullptr, 1), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(bytesOf(h), before);
  OSUnlockObject(h);
  EXPECT_EQ(entries(h, TRUE), (std::vector<std::string>{"abc", "cde", "f"}));
  EXPECT_EQ(OSMemFree(h), NOERROR);
}

TEST_F(ListTest, AddAndRemoveEntriesMoveTheBlock) {
  DHANDLE h = NULLHANDLE;
  void* p = nullptr;
  WORD size = 0;
  ASSERT_EQ(ListAllocate(0, 0, FALSE, &h, &p, &size), NOERROR);
  // Still locked from ListAllocate: a pointer kept across a move would be stale.
  EXPECT_EQ(ListAddEntry(h, FALSE, &size, 0, "x", 1), ERR_BLOCK_LOCKED);
  EXPECT_EQ(size, 2);
  ASSERT_TRUE(OSUnlockObject(h));

  ASSERT_EQ(ListAddEntry(h, FALSE, &size, 0, "beta", 4), NOERROR);
  // Each edit moves the list to new memory while the old is still held.
  const void* before = OSLockObject(h);
  OSUnlockObject(h);
  ASSERT_EQ(ListAddEntry(h, FALSE, &size, 0, "alpha", 5), NOERROR);  // before beta
  const void* after = OSLockObject(h);
  OSUnlockObject(h);
  EXPECT_NE(before, after);
  ASSERT_EQ(ListAddEntry(h, FALSE, &size, 2, "", 0), NOERROR);       // at the end, empty
  ASSERT_EQ(ListAddEntry(h, FALSE, &size, 2, "gamma", 5), NOERROR);
  EXPECT_EQ(size, 2 + 4 * 2 + 14);
  EXPECT_EQ(OSMemGetSize(h), size);
  EXPECT_EQ(bytesOf(h), words({4, 5, 4, 5, 0}) + "alphabetagamma");

  EXPECT_EQ(ListAddEntry(h, FALSE, &size, 5, "x", 1), ERR_LIST_ENTRY);
  ASSERT_EQ(ListRemoveEntry(h, FALSE, &size, 1), NOERROR);
  EXPECT_EQ(entries(h, FALSE), (std::vector<std::string>{"alpha", "gamma", ""}));
  EXPECT_EQ(size, 2 + 3 * 2 + 10);
  EXPECT_EQ(ListRemoveEntry(h, FALSE, &size, 3), ERR_LIST_ENTRY);
  size = 0xBEEF;  // an answer only: whatever the slot held is not read
  ASSERT_EQ(ListRemoveAllEntries(h, FALSE, &size), NOERROR);
  EXPECT_EQ(size, 2);
  EXPECT_EQ(bytesOf(h), words({0}));
  EXPECT_EQ(OSMemFree(h), NOERROR);
}

TEST_F(ListTest, TheCallersSizeMustMatchTheBlock) {
  WORD size = 0;
  DHANDLE h = makeList({"one", "two"}, TRUE, &size);
  ASSERT_EQ(size, 2 + 2 + 4 + 6);
  for (WORD wrong : {WORD(size - 1), WORD(size + 1), WORD(0)}) {
    WORD given = wrong;
    EXPECT_EQ(ListAddEntry(h, TRUE, &given, 0, "x", 1), ERR_INVALID_ARGUMENT) << wrong;
    EXPECT_EQ(given, wrong);
    EXPECT_EQ(ListRemoveEntry(h, TRUE, &given, 0), ERR_INVALID_ARGUMENT) << wrong;
  }
  EXPECT_EQ(ListAddEntry(h, TRUE, nullptr, 0, "x", 1), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(entries(h, TRUE), (std::vector<std::string>{"one", "two"}));
  // Not a memory handle of ours.
  EXPECT_EQ(ListAddEntry(0x80FFFFFF, TRUE, &size, 0, "x", 1), ERR_INVALID_HANDLE);
  EXPECT_EQ(OSMemFree(h), NOERROR);
}

TEST_F(ListTest, SixtyFiveThousandFiveHundredThirtyFiveBytesAtMost) {
  WORD size = 0;
  DHANDLE h = makeList({}, FALSE, &size);
  const std::string big(65535 - 4, 'x');  // count, one length, the text: exactly 65535
  ASSERT_EQ(ListAddEntry(h, FALSE, &size, 0, big.data(), static_cast<WORD>(big.size())), NOERROR);
  EXPECT_EQ(size, 65535);
  EXPECT_EQ(ListAddEntry(h, FALSE, &size, 1, "", 0), ERR_LIST_FULL);  // a length word more
  EXPECT_EQ(size, 65535);
  const void* p = OSLockObject(h);
  EXPECT_EQ(ListGetSize(p, FALSE), 65535);
  OSUnlockObject(h);
  EXPECT_EQ(OSMemFree(h), NOERROR);

  // The most entries a list holds: 32766 empty ones.
  DHANDLE many = NULLHANDLE;
  EXPECT_EQ(ListAllocate(32767, 0, FALSE, &many, nullptr, &size), ERR_LIST_FULL);
  ASSERT_EQ(ListAllocate(32766, 0, FALSE, &many, nullptr, &size), NOERROR);
  EXPECT_EQ(size, 65534);
  EXPECT_EQ(ListAddEntry(many, FALSE, &size, 0, "", 0), ERR_LIST_FULL);
  EXPECT_EQ(OSMemFree(many), NOERROR);
}

// A header that claims more than its block holds is read as no list at all.
TEST_F(ListTest, ReadsStopAtTheEndOfTheBlock) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"count past the end", words({5, 1})},
      {"length past the end", words({1, 100}) + "abc"},
      {"lengths add up past the end", words({2, 2, 2}) + "abc"},
      {"too short for a count", std::string(1, '\1')},
  };
  for (const Case& c : cases) {
    DHANDLE h = NULLHANDLE;
    void* p = nullptr;
    ASSERT_EQ(OSMemAlloc(0, static_cast<DWORD>(c.bytes.size()), &h), NOERROR);
    p = OSLockObject(h);
    std::memcpy(p, c.bytes.data(), c.bytes.size());
    EXPECT_EQ(ListGetNumEntries(p, FALSE), 0) << c.name;
    EXPECT_EQ(ListGetSize(p, FALSE), 0) << c.name;
    char* text = nullptr;
    WORD length = 7;
    EXPECT_EQ(ListGetText(p, FALSE, 0, &text, &length), ERR_LIST_INVALID) << c.name;
    EXPECT_EQ(length, 7);
    DHANDLE copy = NULLHANDLE;
    EXPECT_EQ(ListDuplicate(p, FALSE, &copy), ERR_LIST_INVALID) << c.name;
    EXPECT_EQ(ListAddText(p, FALSE, 0, "a", 1), ERR_LIST_INVALID) << c.name;
    OSUnlockObject(h);
    WORD size = static_cast<WORD>(c.bytes.size());
    EXPECT_EQ(ListAddEntry(h, FALSE, &size, 0, "a", 1), ERR_LIST_INVALID) << c.name;
    EXPECT_EQ(OSMemFree(h), NOERROR);
  }
  // Memory that is none of the library's blocks.
  const std::string onStack = words({1, 1}) + "a";
  EXPECT_EQ(ListGetNumEntries(onStack.data(), FALSE), 0);
  char* text = nullptr;
  WORD length = 0;
  EXPECT_EQ(ListGetText(onStack.data(), FALSE, 0, &text, &length), ERR_LIST_INVALID);
  EXPECT_EQ(ListGetNumEntries(nullptr, FALSE), 0);
}

TEST_F(ListTest, DuplicateDropsThePrefix) {
  WORD size = 0;
  DHANDLE h = makeList({"a", "bc"}, TRUE, &size);
  const void* p = OSLockObject(h);
  DHANDLE copy = NULLHANDLE;
  ASSERT_EQ(ListDuplicate(p, TRUE, &copy), NOERROR);
  OSUnlockObject(h);
  EXPECT_EQ(bytesOf(copy), words({2, 1, 2}) + "abc");
  EXPECT_EQ(openCount("memory"), 2);
  EXPECT_EQ(OSMemFree(copy), NOERROR);
  EXPECT_EQ(OSMemFree(h), NOERROR);
}

TEST_F(ListTest, RefusedCallsWriteNothing) {
  DHANDLE h = 0x1234;
  void* p = &h;
  WORD size = 9;
  StandinFail("ListAllocate", 1, 0x4444);
  EXPECT_EQ(ListAllocate(1, 1, FALSE, &h, &p, &size), 0x4444);
  EXPECT_EQ(h, 0x1234u);
  EXPECT_EQ(size, 9);
  EXPECT_EQ(openCount("memory"), 0);
  StandinFail("ListGetNumEntries", 1, 0x4444);
  const std::string list = words({1, 0});
  EXPECT_EQ(ListGetNumEntries(list.data(), FALSE), 0);
}

// A list built here and stored as an item reads back entry for entry, and an item's
// value (type word first) is a prefixed list in place.
class ListItemTest : public StoreTest {};

TEST_F(ListItemTest, StoredAndReadBack) {
  WORD size = 0;
  const std::vector<std::string> texts = {"first", "", "Gr\x81\xE1" "e", std::string("nul\0in", 6)};
  DHANDLE h = makeList(texts, FALSE, &size);
  DHANDLE note = NULLHANDLE;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  const void* p = OSLockObject(h);
  ASSERT_EQ(NSFItemAppend(note, 0, "Names", 5, TYPE_TEXT_LIST, p, size), NOERROR);
  OSUnlockObject(h);
  EXPECT_EQ(OSMemFree(h), NOERROR);
  EXPECT_EQ(NSFNoteCheck(note), NOERROR);
  EXPECT_EQ(itemText(note, "Names"), "first");

  BLOCKID item, value;
  WORD type = 0;
  DWORD length = 0;
  ASSERT_EQ(NSFItemInfo(note, "Names", 5, &item, &type, &value, &length), NOERROR);
  const char* at = static_cast<const char*>(OSLockObject(value.pool)) + value.block;
  EXPECT_EQ(ListGetSize(at, TRUE), length);
  ASSERT_EQ(ListGetNumEntries(at, TRUE), texts.size());
  for (WORD i = 0; i < texts.size(); ++i) {
    char* text = nullptr;
    WORD n = 0;
    ASSERT_EQ(ListGetText(at, TRUE, i, &text, &n), NOERROR);
    EXPECT_EQ(std::string(text, n), texts[i]);
  }
  OSUnlockObject(value.pool);
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
}

}  // namespace
