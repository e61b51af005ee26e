// Fixtures of the document-store tests: a fresh database per test, small note helpers.
#ifndef TESTS_STANDIN_STORE_SUPPORT_H
#define TESTS_STANDIN_STORE_SUPPORT_H

#include <notesapi/em.h>
#include <notesapi/nsf.h>

#include <cstring>
#include <string>
#include <vector>

#include "support.h"

namespace standin_test {

inline std::vector<NOTEID> idTable(DHANDLE h) {
  std::vector<NOTEID> ids(StandinIdTable(h, nullptr, 0));
  StandinIdTable(h, ids.data(), ids.size());
  return ids;
}

inline bool operator==(const TIMEDATE& a, const TIMEDATE& b) {
  return a.Innards[0] == b.Innards[0] && a.Innards[1] == b.Innards[1];
}

inline std::string itemText(DHANDLE hNote, const char* name) {
  char buffer[256];
  WORD n = NSFItemGetText(hNote, name, buffer, sizeof buffer);
  return std::string(buffer, n);
}

// A started runtime and an open database of its own, closed and deleted afterwards;
// every test must give back every handle it took.
class StoreTest : public Started {
 protected:
  void SetUp() override {
    Started::SetUp();
    path_ = std::string("tests/") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
            ".nsf";
    NSFDbDelete(path_.c_str());
    ASSERT_EQ(NSFDbCreate(path_.c_str(), 0, FALSE), NOERROR);
    ASSERT_EQ(NSFDbOpen(path_.c_str(), &db_), NOERROR);
  }
  void TearDown() override {
    if (db_ != NULLHANDLE) {
      EXPECT_EQ(NSFDbClose(db_), NOERROR);
    }
    EXPECT_EQ(NSFDbDelete(path_.c_str()), NOERROR);
    EXPECT_EQ(openHandles(), (std::map<std::string, long>{})) << "handles left open";
    Started::TearDown();
  }

  // A new document with the given text items, updated; answers its note ID.
  NOTEID saveNote(std::vector<std::pair<const char*, const char*>> texts = {},
                  WORD noteClass = NOTE_CLASS_DOCUMENT) {
    DHANDLE note = NULLHANDLE;
    EXPECT_EQ(NSFNoteCreate(db_, &note), NOERROR);
    NSFNoteSetInfo(note, NOTE_FIELD_CLASS, &noteClass);
    for (auto& [name, value] : texts)
      EXPECT_EQ(NSFItemSetText(note, name, value, static_cast<WORD>(std::strlen(value))), NOERROR);
    EXPECT_EQ(NSFNoteUpdate(note, 0), NOERROR);
    NOTEID id = 0;
    NSFNoteGetInfo(note, NOTE_FIELD_ID, &id);
    EXPECT_EQ(NSFNoteClose(note), NOERROR);
    return id;
  }

  std::string path_;
  DHANDLE db_ = NULLHANDLE;
};

}  // namespace standin_test

#endif
