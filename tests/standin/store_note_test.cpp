// The document store's notes and items: values in item pools, text conversion, scans,
// attachments, signatures, the compute and compile callbacks, recording and faults.
#include "store_support.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

using namespace standin_test;

namespace {

using NoteTest = StoreTest;
using ItemTest = StoreTest;

// A temporary file removed at the end of the test.
struct TempFile {
  // mkstemp replaces the six X's in place, so the name has to be a writable array and is copied to
  // path afterwards. The file is closed again at once: the calls under test open it by its path.
  explicit TempFile(const std::string& content) {
    char name[] = "/tmp/standin-store-XXXXXX";
    int fd = mkstemp(name);
    path = name;
    if (fd >= 0) {
      EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
      close(fd);
    }
  }
  ~TempFile() { std::remove(path.c_str()); }
  std::string path;
};

// Binary mode keeps carriage returns and line feeds as they are, so the result can be compared
// byte for byte. A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Builds a text list value: a WORD with the count, one WORD length per entry, then the texts with
// no separator or terminator. {"red", "", "blue"} gives 3, then 3, 0, 4, then "redblue": 2 + 6 + 7
// = 15 bytes. The type word is not part of it; NSFItemAppend takes the type separately.
std::string textList(const std::vector<std::string>& entries) {
  std::string out;
  WORD n = static_cast<WORD>(entries.size());
  out.append(reinterpret_cast<const char*>(&n), 2);
  for (const auto& e : entries) {
    WORD l = static_cast<WORD>(e.size());
    out.append(reinterpret_cast<const char*>(&l), 2);
  }
  for (const auto& e : entries) out += e;
  return out;
}

TEST_F(NoteTest, UpdateMakesTheOpenCopyVisibleAndBumpsTheSequence) {
  DHANDLE a, b;
  ASSERT_EQ(NSFNoteCreate(db_, &a), NOERROR);
  NOTEID id = 99;
  NSFNoteGetInfo(a, NOTE_FIELD_ID, &id);
  EXPECT_EQ(id, 0u) << "no ID before the first update";
  DHANDLE owner = 0;
  NSFNoteGetInfo(a, NOTE_FIELD_DB, &owner);
  EXPECT_EQ(owner, db_);
  ASSERT_EQ(NSFItemSetText(a, "Subject", "one", 3), NOERROR);
  ASSERT_EQ(NSFNoteUpdate(a, 0), NOERROR);
  NSFNoteGetInfo(a, NOTE_FIELD_ID, &id);
  // The literal ID holds because the fixture gives the test a fresh database and this is the first
  // note saved in it.
  ASSERT_EQ(id, 4u);

  // From here a and b are two open copies of one note. b keeps the text it was opened with through
  // both the unsaved and the saved change of a, and has to be closed and reopened to show "two".
  ASSERT_EQ(NSFNoteOpen(db_, id, 0, &b), NOERROR);
  ASSERT_EQ(NSFItemSetText(a, "Subject", "two", 3), NOERROR);
  EXPECT_EQ(itemText(b, "Subject"), "one") << "an open copy does not see unsaved changes";
  ASSERT_EQ(NSFNoteUpdate(a, 0), NOERROR);
  EXPECT_EQ(itemText(b, "Subject"), "one") << "nor later updates";
  ASSERT_EQ(NSFNoteClose(b), NOERROR);
  ASSERT_EQ(NSFNoteOpenExt(db_, id, 0, &b), NOERROR);
  EXPECT_EQ(itemText(b, "Subject"), "two");

  OID oid;
  TIMEDATE modified, listed;
  NSFNoteGetInfo(b, NOTE_FIELD_OID, &oid);
  NSFNoteGetInfo(b, NOTE_FIELD_MODIFIED, &modified);
  EXPECT_EQ(oid.Sequence, 2u);
  EXPECT_TRUE(oid.SequenceTime == modified);
  ASSERT_EQ(NSFDbGetNoteInfo(db_, id, nullptr, &listed, nullptr), NOERROR);
  EXPECT_TRUE(listed == modified);
  EXPECT_EQ(openCount("note"), 2);
  EXPECT_EQ(NSFNoteClose(a), NOERROR);
  EXPECT_EQ(NSFNoteClose(b), NOERROR);
  EXPECT_EQ(NSFNoteClose(b), ERR_INVALID_HANDLE);
  EXPECT_EQ(NSFNoteOpen(db_, 6, 0, &b), ERR_NOTE_NOT_FOUND);
}

// Stores items of several types, then reads them back in three ways: raw through the pool, with
// NSFItemGetText and with NSFItemConvertToText. The raw path is to lock the pool, add the block
// offset, read the type word and then the data.
TEST_F(ItemTest, ValuesLiveInPoolsReachableThroughOSLockObject) {
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  NUMBER pi = 3.25;
  // The first word counts hundredths of a second: 360000 are 3600 seconds, hence the 01:00:00.00
  // expected below. The second word carries the day.
  TIMEDATE when{{360000, 2461391}};
  // The empty middle entry must survive as an entry of its own: it shows up as the two adjacent
  // separators in "red;;blue". NSFItemGetText gives the first entry alone, "red".
  std::string list = textList({"red", "", "blue"});
  const char raw[] = {1, 2, 3};
  ASSERT_EQ(NSFItemSetText(note, "Text", "hello", 5), NOERROR);
  ASSERT_EQ(NSFItemSetNumber(note, "Number", &pi), NOERROR);
  ASSERT_EQ(NSFItemSetTime(note, "Time", &when), NOERROR);
  ASSERT_EQ(NSFItemAppend(note, 0, "List", 4, TYPE_TEXT_LIST, list.data(), list.size()), NOERROR);
  ASSERT_EQ(NSFItemAppend(note, ITEM_SIGN, "Raw", 3, 0x0123, raw, sizeof raw), NOERROR);

  struct Case {
    const char* name;
    WORD type;
    std::string value;
    std::string text;       // NSFItemGetText
    std::string converted;  // NSFItemConvertToText with ';'
  } cases[] = {
      {"Text", TYPE_TEXT, "hello", "hello", "hello"},
      {"Number", TYPE_NUMBER, std::string(reinterpret_cast<char*>(&pi), 8), "3.25", "3.25"},
      {"Time", TYPE_TIME, std::string(reinterpret_cast<char*>(&when), 8), "2026-12-16 01:00:00.00",
       "2026-12-16 01:00:00.00"},
      {"List", TYPE_TEXT_LIST, list, "red", "red;;blue"},
      {"Raw", 0x0123, std::string(raw, 3), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BLOCKID item{}, value{};
    WORD type = 0;
    DWORD length = 0;
    ASSERT_EQ(NSFItemInfo(note, c.name, static_cast<WORD>(std::strlen(c.name)), &item, &type, &value,
                          &length),
              NOERROR);
    EXPECT_EQ(type, c.type);
    // "hello" has 5 bytes and a reported length of 7; the list of 15 bytes has 17. That is why the
    // data below is taken from block + 2 with length - 2.
    EXPECT_EQ(length, c.value.size() + 2) << "the length counts the type word";
    EXPECT_EQ(value.pool, item.pool);
    auto* base = static_cast<const char*>(OSLockObject(value.pool));
    ASSERT_NE(base, nullptr);
    WORD stored;
    std::memcpy(&stored, base + value.block, 2);
    EXPECT_EQ(stored, c.type);
    EXPECT_EQ(std::string(base + value.block + 2, length - 2), c.value);
    EXPECT_EQ(value.block % 2, 0) << "values start at an even offset";
    // The pool is unlocked before the attempt to free it, so the refusal comes from the note's
    // ownership and not from a lock still held.
    OSUnlockObject(value.pool);
    EXPECT_EQ(OSMemFree(value.pool), ERR_INVALID_HANDLE) << "the note owns its pools";
    EXPECT_EQ(itemText(note, c.name), c.text);
    char buffer[64];
    WORD n = NSFItemConvertToText(note, c.name, buffer, sizeof buffer, ';');
    EXPECT_EQ(std::string(buffer, n), c.converted);
  }
  EXPECT_EQ(openCount("itempool"), 5);
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
  EXPECT_EQ(openCount("itempool"), 0) << "closing the note frees its pools";
}

TEST_F(ItemTest, TextBuffersAreNeverOverrun) {
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  std::string list = textList({"ab", "cd"});
  ASSERT_EQ(NSFItemAppend(note, 0, "L", 1, TYPE_TEXT_LIST, list.data(), list.size()), NOERROR);
  // The length is the room including the terminator. "ab,cd" has five characters: room 4 keeps
  // "ab," and a NUL, room 1 holds the terminator alone, and room 0 must leave the buffer
  // untouched.
  struct Case {
    WORD length;
    char separator;
    std::string expected;
  } cases[] = {
      {64, '\0', std::string("ab\0cd", 5)},  // NUL separators stay NULs
      {4, ',', "ab,"},
      {1, ',', ""},
      {0, ',', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    char buffer[80];
    std::memset(buffer, 'x', sizeof buffer);
    // The lower-case "l" finds the item appended as "L", as item names match without regard to
    // case.
    WORD n = NSFItemConvertToText(note, "l", buffer, c.length, c.separator);
    EXPECT_EQ(std::string(buffer, n), c.expected);
    if (c.length > 0) {
      EXPECT_EQ(buffer[n], '\0');
    }
    // The buffer is larger than the largest room (80 against 64), so the first byte past the room
    // can be read, and its 'x' shows that nothing was written there. For room 0 that is the first
    // byte of the buffer.
    EXPECT_EQ(buffer[c.length], 'x');
  }
  char small[3];
  EXPECT_EQ(NSFItemGetText(note, "Missing", small, sizeof small), 0);
  EXPECT_EQ(small[0], '\0');
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
}

struct Scanned {
  std::vector<std::string> names;
  std::string following;  // the byte after each name in memory
  std::vector<WORD> types;
  STATUS stopAt = 0;  // answer 413 at this many items (0: never)
};

STATUS scanItem(WORD, WORD, char* name, WORD nameLength, void* value, DWORD valueLength,
                void* context) {
  auto* s = static_cast<Scanned*>(context);
  s->names.emplace_back(name, nameLength);
  // Reads one byte past the name, which the length does not cover. The test expects a '|' there
  // rather than a NUL, so that code treating the name as a C string runs on and is noticed.
  s->following += name[nameLength];
  WORD type;
  std::memcpy(&type, value, 2);
  s->types.push_back(valueLength >= 2 ? type : 0xFFFF);
  // The name has been added before the comparison, so the size is at least 1 and a stopAt of 0
  // does not match.
  return s->names.size() == s->stopAt ? STATUS{413} : NOERROR;
}

TEST_F(ItemTest, WalksScansAndDeletions) {
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  const char one[] = "1", two[] = "22";
  ASSERT_EQ(NSFItemAppend(note, 0, "Dup", 3, TYPE_TEXT, one, 1), NOERROR);
  ASSERT_EQ(NSFItemAppend(note, 0, "Odd", 3, TYPE_TEXT, two, 2), NOERROR);
  ASSERT_EQ(NSFItemAppend(note, 0, "DUP", 3, TYPE_TEXT, two, 2), NOERROR);

  // A null name starts at the first item; InfoNext with a null name walks all of them.
  std::vector<std::string> walked;
  BLOCKID item{};
  STATUS s = NSFItemInfo(note, nullptr, 0, &item, nullptr, nullptr, nullptr);
  while (s == NOERROR) {
    char name[16];
    WORD length = 0;
    BYTE dup = 9;
    NSFItemQueryEx(note, item, name, sizeof name, &length, nullptr, nullptr, nullptr, nullptr,
                   nullptr, &dup);
    walked.push_back(std::string(name, length) + "#" + std::to_string(dup));
    // item is passed by value as the starting point and then overwritten with the next one. The
    // walk ends on an error status, which is checked after the loop to rule out a different
    // failure.
    s = NSFItemInfoNext(note, item, nullptr, 0, &item, nullptr, nullptr, nullptr);
  }
  EXPECT_EQ(s, ERR_ITEM_NOT_FOUND);
  EXPECT_EQ(walked, (std::vector<std::string>{"Dup#0", "Odd#0", "DUP#1"}));

  // By name: the second "dup" after the first.
  DWORD length = 0;
  ASSERT_EQ(NSFItemInfo(note, "dup", 3, &item, nullptr, nullptr, nullptr), NOERROR);
  ASSERT_EQ(NSFItemInfoNext(note, item, "dup", 3, &item, nullptr, nullptr, &length), NOERROR);
  // 4 is the type word plus "22"; the first item would give 3, so this proves that the second one
  // was found.
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(NSFItemInfoNext(note, item, "dup", 3, &item, nullptr, nullptr, nullptr),
            ERR_ITEM_NOT_FOUND);

  Scanned scanned;
  ASSERT_EQ(NSFItemScan(note, scanItem, &scanned), NOERROR);
  EXPECT_EQ(scanned.names, (std::vector<std::string>{"Dup", "Odd", "DUP"}));
  EXPECT_EQ(scanned.following, "|||") << "names are not terminated: readers must use the length";
  EXPECT_EQ(scanned.types, (std::vector<WORD>{TYPE_TEXT, TYPE_TEXT, TYPE_TEXT}));
  Scanned stopped;
  stopped.stopAt = 2;
  EXPECT_EQ(NSFItemScan(note, scanItem, &stopped), 413);
  EXPECT_EQ(stopped.names.size(), 2u);

  // Set replaces every item of the name, where the first stood.
  ASSERT_EQ(NSFItemSetTextSummary(note, "dup", "new", 3, FALSE), NOERROR);
  Scanned after;
  ASSERT_EQ(NSFItemScan(note, scanItem, &after), NOERROR);
  // Three items have become two: the new one sits in the first place with its new spelling, and
  // the later "DUP" is gone.
  EXPECT_EQ(after.names, (std::vector<std::string>{"dup", "Odd"}));

  ASSERT_EQ(NSFItemInfo(note, "Odd", 3, &item, nullptr, nullptr, nullptr), NOERROR);
  EXPECT_EQ(NSFItemDeleteByBLOCKID(note, item), NOERROR);
  EXPECT_EQ(NSFItemDeleteByBLOCKID(note, item), ERR_ITEM_NOT_FOUND);
  EXPECT_EQ(NSFItemDelete(note, "DUP", 3), NOERROR);
  EXPECT_EQ(NSFItemDelete(note, "DUP", 3), ERR_ITEM_NOT_FOUND);
  EXPECT_EQ(NSFItemInfo(note, nullptr, 0, nullptr, nullptr, nullptr, nullptr), ERR_ITEM_NOT_FOUND);
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
}

TEST_F(ItemTest, AppendByBlockIdCopiesAValueBetweenNotes) {
  DHANDLE from, to;
  ASSERT_EQ(NSFNoteCreate(db_, &from), NOERROR);
  ASSERT_EQ(NSFNoteCreate(db_, &to), NOERROR);
  NUMBER n = -7.5;
  ASSERT_EQ(NSFItemSetNumber(from, "N", &n), NOERROR);
  BLOCKID value{}, item{};
  DWORD length = 0;
  ASSERT_EQ(NSFItemInfo(from, "N", 1, nullptr, nullptr, &value, &length), NOERROR);
  // No type is passed: it travels as the type word at the front of the value, which is why the
  // length must be the one NSFItemInfo gave, 10 for a NUMBER.
  ASSERT_EQ(NSFItemAppendByBLOCKID(to, 0, "Copy", 4, value, length, &item), NOERROR);
  EXPECT_NE(item.pool, NULLHANDLE);
  EXPECT_EQ(itemText(to, "Copy"), "-7.5");
  EXPECT_EQ(NSFItemAppendByBLOCKID(to, 0, "Copy", 4, value, length + 100, &item),
            ERR_INVALID_ARGUMENT);
  EXPECT_EQ(NSFItemAppendByBLOCKID(to, 0, "Copy", 4, BLOCKID{0x80000000u | 12345, 0}, 4, &item),
            ERR_INVALID_HANDLE);

  DHANDLE part = NULLHANDLE;
  ASSERT_EQ(NSFItemInfo(from, "N", 1, &item, nullptr, nullptr, nullptr), NOERROR);
  // The part holds the value without its type word, so 8 bytes. Unlike an item pool it belongs to
  // the caller, who frees it with OSMemFree; that works here although the block is still locked.
  ASSERT_EQ(NSFMimePartGetPart(item, &part), NOERROR);
  ASSERT_EQ(OSMemGetSize(part), sizeof(NUMBER));
  EXPECT_EQ(std::memcmp(OSLockObject(part), &n, sizeof n), 0);
  EXPECT_EQ(OSMemFree(part), NOERROR);
  EXPECT_EQ(NSFNoteClose(from), NOERROR);
  EXPECT_EQ(NSFMimePartGetPart(item, &part), ERR_INVALID_HANDLE) << "pool gone with its note";
  EXPECT_EQ(NSFNoteClose(to), NOERROR);
}

struct Chunks {
  std::vector<DWORD> lengths;
  std::string data;
  STATUS stopAt = 0;
};

STATUS takeChunk(const BYTE* data, DWORD length, void* context) {
  auto* c = static_cast<Chunks*>(context);
  c->lengths.push_back(length);
  c->data.append(reinterpret_cast<const char*>(data), length);
  return c->lengths.size() == c->stopAt ? STATUS{1234} : NOERROR;
}

TEST_F(NoteTest, AttachmentsAreObjectsExtractedToFilesOrInChunks) {
  std::string content;
  // Multiplying by 7 and cutting to a byte runs through all 256 values, zeros and line ends
  // included, so an extraction that stops at a NUL or translates newlines gives different content.
  for (int i = 0; i < 40000; ++i) content += static_cast<char>(i * 7);
  TempFile source(content);
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  EXPECT_EQ(NSFNoteAttachFile(note, nullptr, 0, "/no/such/file", nullptr, 0), ERR_FILE_NOT_FOUND);
  ASSERT_EQ(NSFNoteAttachFile(note, nullptr, 0, source.path.c_str(), "C:\\docs\\report.bin", 1),
            NOERROR);
  ASSERT_EQ(NSFNoteUpdate(note, 0), NOERROR);
  NOTEID id;
  NSFNoteGetInfo(note, NOTE_FIELD_ID, &id);
  ASSERT_EQ(NSFNoteClose(note), NOERROR);

  ASSERT_EQ(NSFNoteOpen(db_, id, 0, &note), NOERROR);
  BLOCKID item{}, value{};
  ASSERT_TRUE(NSFNoteHasObjects(note, &item));
  ASSERT_EQ(NSFItemInfo(note, "$FILE", 5, nullptr, nullptr, &value, nullptr), NOERROR);
  EXPECT_EQ(value.pool, item.pool);
  // v points at the type word, as with the other values. The fields read are the object ID at 2,
  // the size at 6 and the file name from 14 on. The numbers are copied out, and v must not be used
  // after the unlock.
  auto* v = static_cast<const char*>(OSLockObject(value.pool)) + value.block;
  DWORD objectId, size;
  std::memcpy(&objectId, v + 2, 4);
  std::memcpy(&size, v + 6, 4);
  EXPECT_EQ(size, content.size());
  EXPECT_EQ(std::string(v + 14, 10), "report.bin");
  OSUnlockObject(value.pool);

  DWORD objectSize = 0;
  DHANDLE part = NULLHANDLE;
  ASSERT_EQ(NSFDbGetObjectSize(db_, objectId, 0, &objectSize, nullptr, nullptr), NOERROR);
  EXPECT_EQ(objectSize, content.size());
  // 39990 + 10 ends exactly at the object's 40000 bytes. Asking for 11 goes one byte beyond and is
  // refused as a whole, not shortened.
  ASSERT_EQ(NSFDbReadObject(db_, objectId, 39990, 10, &part), NOERROR);
  EXPECT_EQ(std::string(static_cast<const char*>(OSLockObject(part)), 10), content.substr(39990));
  EXPECT_EQ(OSMemFree(part), NOERROR);
  EXPECT_EQ(NSFDbReadObject(db_, objectId, 39990, 11, &part), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(NSFDbGetObjectSize(db_, objectId + 100, 0, &objectSize, nullptr, nullptr),
            ERR_OBJECT_NOT_FOUND);

  TempFile target("");
  ASSERT_EQ(NSFNoteCipherExtractFile(note, item, 0, 0, target.path.c_str(), 0, nullptr), NOERROR);
  EXPECT_EQ(readFile(target.path), content);
  EXPECT_EQ(NSFNoteCipherExtractFile(note, item, 0, 0, "/no/such/dir/x", 0, nullptr), ERR_FILE_WRITE);

  Chunks all;
  ASSERT_EQ(NSFNoteCipherExtractWithCallback(note, item, 0, 0, takeChunk, &all, 0, nullptr), NOERROR);
  // 40000 = 2 * 16384 + 7232, so the last chunk is the remainder.
  EXPECT_EQ(all.lengths, (std::vector<DWORD>{16384, 16384, 7232}));
  EXPECT_EQ(all.data, content);
  Chunks stopped;
  stopped.stopAt = 2;
  EXPECT_EQ(NSFNoteCipherExtractWithCallback(note, item, 0, 0, takeChunk, &stopped, 0, nullptr), 1234);
  EXPECT_EQ(stopped.lengths.size(), 2u);

  BLOCKID text{};
  ASSERT_EQ(NSFItemSetText(note, "T", "x", 1), NOERROR);
  ASSERT_EQ(NSFItemInfo(note, "T", 1, &text, nullptr, nullptr, nullptr), NOERROR);
  EXPECT_EQ(NSFNoteDetachFile(note, text), ERR_NOT_ATTACHMENT);
  EXPECT_EQ(NSFNoteDetachFile(note, item), NOERROR);
  EXPECT_FALSE(NSFNoteHasObjects(note, nullptr));
  EXPECT_EQ(NSFNoteCipherExtractFile(note, item, 0, 0, target.path.c_str(), 0, nullptr),
            ERR_ITEM_NOT_FOUND);
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
}

TEST_F(NoteTest, SignatureVerifiesUntilTheNoteChanges) {
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  ASSERT_EQ(NSFItemSetText(note, "Body", "text", 4), NOERROR);
  EXPECT_EQ(NSFNoteVerifySignature(note, nullptr, nullptr, nullptr, nullptr), ERR_NOT_SIGNED);
  ASSERT_EQ(NSFNoteSign(note), NOERROR);
  TIMEDATE when{};
  char signer[MAXPATH], certifier[MAXPATH];
  ASSERT_EQ(NSFNoteVerifySignature(note, nullptr, &when, signer, certifier), NOERROR);
  EXPECT_STREQ(signer, "CN=Stand In/O=Velkora");
  EXPECT_STREQ(certifier, "O=Velkora");
  EXPECT_NE(when.Innards[1], 0u);
  ASSERT_EQ(NSFNoteUpdate(note, 0), NOERROR);
  EXPECT_EQ(NSFNoteVerifySignature(note, "$Signature", nullptr, nullptr, nullptr), NOERROR);
  // The signature is still there but covers the old text, so the answer is invalid rather than not
  // signed.
  ASSERT_EQ(NSFItemSetText(note, "Body", "forged", 6), NOERROR);
  EXPECT_EQ(NSFNoteVerifySignature(note, nullptr, nullptr, nullptr, nullptr), ERR_SIGNATURE_INVALID);
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
}

TEST_F(NoteTest, CheckFindsValuesThatDoNotFitTheirType) {
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  EXPECT_EQ(NSFNoteCheck(note), NOERROR);
  EXPECT_FALSE(NSFNoteHasMIME(note));
  ASSERT_EQ(NSFItemAppend(note, 0, "Body", 4, TYPE_MIME_PART, "x", 1), NOERROR);
  EXPECT_TRUE(NSFNoteHasMIME(note));
  const char shortNumber[4] = {};
  ASSERT_EQ(NSFItemAppend(note, 0, "N", 1, TYPE_NUMBER, shortNumber, 4), NOERROR);
  EXPECT_EQ(NSFNoteCheck(note), ERR_INVALID_ITEM);
  EXPECT_EQ(NSFNoteCheck(0x80000000u | 4242), ERR_INVALID_HANDLE);
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
}

struct FormErrors {
  std::vector<std::string> fields;
  std::vector<std::string> texts;
  STATUS stopAt = 0;
};

// Receives one missing field. The text comes as a memory handle that has to be locked for reading
// and unlocked again; it is not freed here, because that is done by the caller of the callback.
STATUS formError(const void* field, WORD phase, STATUS error, DHANDLE text, WORD textSize,
                 void* context) {
  auto* f = static_cast<FormErrors*>(context);
  f->fields.push_back(static_cast<const char*>(field));
  EXPECT_EQ(phase, CWF_PHASE_VALIDATE);
  EXPECT_EQ(error, ERR_FIELD_REQUIRED);
  EXPECT_EQ(text & 0x80000000u, 0x80000000u);
  f->texts.emplace_back(static_cast<const char*>(OSLockObject(text)), textSize);
  OSUnlockObject(text);
  return f->fields.size() == f->stopAt ? STATUS{413} : NOERROR;
}

TEST_F(NoteTest, ComputeWithFormReportsEachMissingRequiredField) {
  DHANDLE form, note;
  ASSERT_EQ(NSFNoteCreate(db_, &form), NOERROR);
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  std::string required = textList({"Subject", "To", "Body"});
  ASSERT_EQ(NSFItemAppend(form, 0, "$RequiredFields", 15, TYPE_TEXT_LIST, required.data(),
                          required.size()),
            NOERROR);
  ASSERT_EQ(NSFItemSetText(note, "to", "x", 1), NOERROR);

  FormErrors all;
  // Missing fields do not make the call fail by themselves when a callback is given: its NOERROR
  // answers let the run go on to the end. Without a callback, as further below, the missing field
  // becomes the result.
  EXPECT_EQ(NSFNoteComputeWithForm(note, form, 0, formError, &all), NOERROR);
  EXPECT_EQ(all.fields, (std::vector<std::string>{"Subject", "Body"}));
  EXPECT_EQ(all.texts[1], "Field Body is required");
  FormErrors stopped;
  stopped.stopAt = 1;
  EXPECT_EQ(NSFNoteComputeWithForm(note, form, 0, formError, &stopped), 413);
  EXPECT_EQ(stopped.fields.size(), 1u);
  EXPECT_EQ(NSFNoteComputeWithForm(note, form, 0, nullptr, nullptr), ERR_FIELD_REQUIRED);
  EXPECT_EQ(NSFNoteComputeWithForm(note, NULLHANDLE, 0, nullptr, nullptr), NOERROR);
  EXPECT_EQ(openCount("memory"), 0) << "the error texts are freed after each call";
  EXPECT_EQ(NSFNoteClose(form), NOERROR);
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
}

struct CompileErrors {
  std::vector<std::pair<WORD, std::string>> errors;
  STATUS answer = 0;
};

// Copies the message into a string of its own so that it outlives the call, and checks that errors
// are reported against the "$Script" item. Its answer decides whether compiling goes on.
STATUS compileError(const LSCOMPILE_ERR_INFO* info, void* context) {
  auto* c = static_cast<CompileErrors*>(context);
  c->errors.emplace_back(info->Line, info->ErrText);
  EXPECT_STREQ(info->ErrFile, "$Script");
  return c->answer;
}

TEST_F(NoteTest, CompileReportsEachMarkedLine) {
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  const char* script = "Sub Initialize\n  x = 1 #error: Type mismatch\nEnd Sub\n#error";
  ASSERT_EQ(NSFItemSetText(note, "$Script", script, static_cast<WORD>(std::strlen(script))), NOERROR);
  CompileErrors all;
  EXPECT_EQ(NSFNoteLSCompileExt(db_, note, 0, compileError, &all), NOERROR);
  EXPECT_EQ(all.errors, (std::vector<std::pair<WORD, std::string>>{{2, "Type mismatch"},
                                                                    {4, "Syntax error"}}));
  CompileErrors stop;
  stop.answer = 77;
  EXPECT_EQ(NSFNoteLSCompileExt(db_, note, 0, compileError, &stop), 77);
  EXPECT_EQ(stop.errors.size(), 1u);
  EXPECT_EQ(NSFNoteLSCompileExt(db_, note, 0, nullptr, nullptr), ERR_SCRIPT_ERROR);
  ASSERT_EQ(NSFItemDelete(note, "$Script", 7), NOERROR);
  EXPECT_EQ(NSFNoteLSCompileExt(db_, note, 0, nullptr, nullptr), NOERROR);
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
}

TEST_F(NoteTest, RecordingAndInjectedFaults) {
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  ASSERT_EQ(NSFItemSetText(note, "T", "x", 1), NOERROR);
  BLOCKID item{};
  ASSERT_EQ(NSFItemInfo(note, "T", 1, &item, nullptr, nullptr, nullptr), NOERROR);
  StandinRecord(TRUE);
  NSFItemDeleteByBLOCKID(note, item);
  NSFItemGetText(note, "T", nullptr, 0);
  TIMEDATE since{{5, 6}};
  DHANDLE table;
  // No note has been saved yet, and table is not freed afterwards; a handle given out here would
  // be reported by TearDown.
  NSFDbGetModifiedNoteTable(db_, 0x7FFF, since, nullptr, &table);
  StandinRecord(FALSE);
  char expected[512];
  // The handles are known only at run time, so the expected text is built from the actual ones.
  // Other pointers appear as "ptr" or "null", the string in quotes, the class mask in decimal
  // (0x7FFF is 32767), and the TIMEDATE as its two words.
  std::snprintf(expected, sizeof expected,
                "NSFItemDeleteByBLOCKID hNote=0x%08X bhItem.pool=0x%08X bhItem.block=0\n"
                "NSFItemGetText hNote=0x%08X itemName=\"T\" retBuffer=null bufferLength=0\n"
                "NSFDbGetModifiedNoteTable hDB=0x%08X noteClassMask=32767 since[0]=5 "
                "since[1]=6 retUntil=null rethTable=ptr\n",
                note, item.pool, note, db_);
  EXPECT_EQ(calls(), expected);

  StandinFail("NSFNoteUpdate", 1, 0x8123);
  EXPECT_EQ(NSFNoteUpdate(note, 0), 0x8123);
  NOTEID id = 1;
  NSFNoteGetInfo(note, NOTE_FIELD_ID, &id);
  EXPECT_EQ(id, 0u) << "a refused update does nothing";

  // NSFNoteGetInfo answers nothing, so a refused call shows only in the value it leaves
  // alone: a saved note (ID not 0) read into a sentinel.
  ASSERT_EQ(NSFNoteUpdate(note, 0), NOERROR);
  NOTEID saved = 0;
  NSFNoteGetInfo(note, NOTE_FIELD_ID, &saved);
  ASSERT_NE(saved, 0u);
  const NOTEID untouched = 0xDEADBEEF;
  id = untouched;
  StandinFail("NSFNoteGetInfo", 1, 1);
  NSFNoteGetInfo(note, NOTE_FIELD_ID, &id);
  EXPECT_EQ(id, untouched) << "a refused call writes no out-value";
  NSFNoteGetInfo(note, NOTE_FIELD_ID, &id);
  EXPECT_EQ(id, saved) << "the fault held for one call only";
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
}

TEST_F(NoteTest, ForeignThreadIsRefused) {
  DHANDLE note = NULLHANDLE;
  std::thread([&] {
    EXPECT_EQ(NSFNoteCreate(db_, &note), ERR_THREAD_NOT_INITIALIZED);
    // The runtime was started on the test's own thread and this one was not initialized. The
    // answer has to say so before any complaint about the handle, which is no note opened by this
    // test.
    EXPECT_EQ(NSFNoteUpdate(0x80000000u | 1, 0), ERR_THREAD_NOT_INITIALIZED);
  }).join();
  EXPECT_EQ(note, NULLHANDLE);
}

}  // namespace
