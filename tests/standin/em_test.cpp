// Extension Manager dispatch: handlers read the operation's own arguments from a real
// va_list, after success and failure, may call back into the API, and are kept from
// re-entering themselves by their recursion ID; concurrent operations in several
// databases all announce themselves.
#include "store_support.h"

#include <atomic>
#include <cstdarg>

using namespace standin_test;

namespace {

// One recorded handler call. Both handlers append to the same list: noteHandler fills every field,
// while dbHandler puts a database handle in handle and leaves flags at 0 and path empty.
struct Seen {
  WORD eid;
  STATUS status;
  DHANDLE handle;  // the first argument
  int flags;       // the second argument (16-bit values arrive promoted to int)
  std::string path;
};

// Guards seen, which handlers may append to from several threads at once, as in the concurrent
// test. noteHandler takes it after its API calls, so the lock is not held across a call back into
// the API.
std::mutex seenMutex;
std::vector<Seen> seen;

// Reads (handle, 16-bit or 32-bit flags) and, for a note, its database's path.
STATUS noteHandler(EMRECORD* record) {
  va_list args;
  // Reading a va_list moves it forward, so the handler reads a copy and leaves the record's own
  // list at its first argument.
  va_copy(args, record->Ap);
  Seen s{record->EId, record->Status, va_arg(args, DHANDLE), 0, ""};
  // A WORD passed through an ellipsis arrives as int, and va_arg must name that promoted type.
  // 0xFFFF therefore reads as 65535, while the 32-bit 0x80000001 reads as a negative int.
  s.flags = va_arg(args, int);
  va_end(args);
  // Preset because the result of NSFNoteGetInfo is not checked. For an invalid note handle it is
  // expected to stay null, which skips the path lookup and leaves the recorded path empty.
  DHANDLE hDb = NULLHANDLE;
  NSFNoteGetInfo(s.handle, NOTE_FIELD_DB, &hDb);
  char path[MAXPATH] = "";
  if (hDb != NULLHANDLE && NSFDbPathGet(hDb, path, nullptr) == NOERROR) s.path = path;
  std::lock_guard<std::mutex> lock(seenMutex);
  seen.push_back(s);
  return ERR_EM_CONTINUE;
}

// The database handle where the watcher looks for it: argument 1, 2 or 5 by event.
STATUS dbHandler(EMRECORD* record) {
  va_list args;
  va_copy(args, record->Ap);
  DHANDLE h = NULLHANDLE;
  switch (record->EId) {
    // va_arg cannot skip, so the four arguments before the destination database are read in order,
    // each with its own type. A wrong type here would misread what follows.
    case EM_NSFDBCOPYNOTE:
      va_arg(args, DHANDLE);
      va_arg(args, void*);
      va_arg(args, void*);
      va_arg(args, NOTEID);
      h = va_arg(args, DHANDLE);
      break;
    case EM_NSFDBCOPYACL:
      va_arg(args, DHANDLE);
      h = va_arg(args, DHANDLE);
      break;
    case EM_NSFNOTEUPDATE:
    // These events carry a note, not a database, so the database comes from asking the note for
    // it.
    case EM_NSFNOTEUPDATEXTENDED: {
      DHANDLE note = va_arg(args, DHANDLE);
      NSFNoteGetInfo(note, NOTE_FIELD_DB, &h);
      break;
    }
    default: h = va_arg(args, DHANDLE);
  }
  va_end(args);
  std::lock_guard<std::mutex> lock(seenMutex);
  seen.push_back(Seen{record->EId, record->Status, h, 0, ""});
  return NOERROR;
}

class ExtensionTest : public StoreTest {
 protected:
  // The list is a global that outlives a test, so it is emptied before each one.
  void SetUp() override {
    StoreTest::SetUp();
    std::lock_guard<std::mutex> lock(seenMutex);
    seen.clear();
  }
  void TearDown() override {
    // Handlers come off before the base class tears down, so none registered through reg stays
    // active for the next test.
    for (HEMREGISTRATION r : registrations_) EXPECT_EQ(EMDeregister(r), NOERROR);
    StoreTest::TearDown();
  }
  // The ASSERT leaves only this helper when registration fails. The handle is then not stored, and
  // TearDown deregisters just what was really registered.
  void reg(WORD event, EMHANDLER handler, WORD recursion = 0, DWORD flags = EM_REG_AFTER) {
    HEMREGISTRATION r = 0;
    ASSERT_EQ(EMRegister(event, flags, handler, recursion, &r), NOERROR);
    registrations_.push_back(r);
  }
  std::vector<Seen> taken() {
    std::lock_guard<std::mutex> lock(seenMutex);
    // Takes the records and empties the list under one lock, so a second call returns only what
    // was recorded since the first.
    return std::exchange(seen, {});
  }
  std::vector<HEMREGISTRATION> registrations_;
};

// Makes four updates, two that succeed and two that fail, and expects four records in call order.
// A call to the before-handler would add a fifth.
TEST_F(ExtensionTest, UpdateHandlersReadTheArgumentsAfterSuccessAndFailure) {
  reg(EM_NSFNOTEUPDATE, noteHandler);
  reg(EM_NSFNOTEUPDATEXTENDED, noteHandler);
  reg(EM_NSFNOTEUPDATE, noteHandler, 0, EM_REG_BEFORE);  // only after-handlers are called
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  ASSERT_EQ(NSFNoteUpdate(note, 0xFFFF), NOERROR);
  ASSERT_EQ(NSFNoteUpdateExtended(note, 0x80000001u), NOERROR);
  // Has the high bit set like a real handle but names no note, so the update fails and the handler
  // cannot find a database.
  const DHANDLE bogus = 0x80000000u | 77777;
  EXPECT_EQ(NSFNoteUpdate(bogus, 2), ERR_INVALID_HANDLE);
  StandinFail("NSFNoteUpdate", 1, 0x8222);
  EXPECT_EQ(NSFNoteUpdate(note, 5), 0x8222);
  EXPECT_EQ(NSFNoteClose(note), NOERROR);

  auto got = taken();
  // Must stop the test on a mismatch: the loop runs to got.size() and would index past the four
  // expected rows if more had been recorded.
  ASSERT_EQ(got.size(), 4u);
  struct Expect {
    WORD eid;
    STATUS status;
    DHANDLE handle;
    int flags;
    std::string path;
  } expected[] = {
      {EM_NSFNOTEUPDATE, NOERROR, note, 0xFFFF, path_},
      {EM_NSFNOTEUPDATEXTENDED, NOERROR, note, static_cast<int>(0x80000001u), path_},
      {EM_NSFNOTEUPDATE, ERR_INVALID_HANDLE, bogus, 2, ""},
      {EM_NSFNOTEUPDATE, 0x8222, note, 5, path_},  // an injected failure announces too
  };
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].eid, expected[i].eid);
    EXPECT_EQ(got[i].status, expected[i].status);
    EXPECT_EQ(got[i].handle, expected[i].handle);
    EXPECT_EQ(got[i].flags, expected[i].flags);
    EXPECT_EQ(got[i].path, nativePath(expected[i].path)) << "the handler called back into the API";
  }
}

// Runs each registered operation and compares the records in the order of the calls, not of the
// registrations.
TEST_F(ExtensionTest, EveryAnnouncedOperationCarriesItsDatabaseWhereTheWatcherReadsIt) {
  const WORD events[] = {EM_NSFNOTEUPDATEXTENDED, EM_NSFNOTEUPDATE, EM_NSFNOTEDELETE,
                         EM_NSFDBINFOSET,         EM_NSFDBSTOREACL, EM_NSFTRANSACTIONCOMMIT,
                         EM_NSFDBCOPYNOTE,        EM_NSFDBCOPYACL,  EM_NSFDBSETOPTIONS};
  for (WORD e : events) reg(e, dbHandler);
  // A second database makes the copy destinations differ from db_, so a handler reading the source
  // argument instead would show up in the pairs.
  ASSERT_EQ(NSFDbCreate("tests/em-other.nsf", 0, TRUE), NOERROR);
  DHANDLE other;
  ASSERT_EQ(NSFDbOpen("tests/em-other.nsf", &other), NOERROR);

  DHANDLE note, acl;
  NOTEID id, copy;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  ASSERT_EQ(NSFNoteUpdateExtended(note, 0), NOERROR);
  ASSERT_EQ(NSFNoteUpdate(note, 0), NOERROR);
  NSFNoteGetInfo(note, NOTE_FIELD_ID, &id);
  ASSERT_EQ(NSFNoteClose(note), NOERROR);
  char info[NSF_INFO_SIZE] = "Title";
  ASSERT_EQ(NSFDbInfoSet(db_, info), NOERROR);
  ASSERT_EQ(NSFDbReadACL(db_, &acl), NOERROR);
  ASSERT_EQ(NSFDbStoreACL(db_, acl, 0, 0), NOERROR);
  ASSERT_EQ(OSMemFree(acl), NOERROR);
  ASSERT_EQ(NSFTransactionBegin(db_, 0), NOERROR);
  ASSERT_EQ(NSFTransactionCommit(db_, 0), NOERROR);
  ASSERT_EQ(NSFDbCopyNote(db_, nullptr, nullptr, id, other, nullptr, nullptr, &copy, nullptr), NOERROR);
  ASSERT_EQ(NSFDbCopyACL(db_, other), NOERROR);
  ASSERT_EQ(NSFDbSetOptions(db_, 1, 1), NOERROR);
  // Comes after the copy, which needs the note to exist. The extended call is expected to announce
  // the plain delete event.
  ASSERT_EQ(NSFNoteDeleteExtended(db_, id, 0), NOERROR);
  // No transaction was begun in this database. The commit fails but is still announced, as the
  // tenth record.
  EXPECT_EQ(NSFTransactionCommit(other, 0), ERR_NO_TRANSACTION);

  auto got = taken();
  std::vector<std::pair<WORD, DHANDLE>> pairs;
  for (const Seen& s : got) pairs.emplace_back(s.eid, s.handle);
  EXPECT_EQ(pairs, (std::vector<std::pair<WORD, DHANDLE>>{
                       {EM_NSFNOTEUPDATEXTENDED, db_},
                       {EM_NSFNOTEUPDATE, db_},
                       {EM_NSFDBINFOSET, db_},
                       {EM_NSFDBSTOREACL, db_},
                       {EM_NSFTRANSACTIONCOMMIT, db_},
                       {EM_NSFDBCOPYNOTE, other},
                       {EM_NSFDBCOPYACL, other},
                       {EM_NSFDBSETOPTIONS, db_},
                       {EM_NSFNOTEDELETE, db_},
                       {EM_NSFTRANSACTIONCOMMIT, other},
                   }));
  // Guards the next line, since back() on an empty vector is undefined.
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got.back().status, ERR_NO_TRANSACTION);
  EXPECT_EQ(NSFDbClose(other), NOERROR);
  EXPECT_EQ(NSFDbDelete("tests/em-other.nsf"), NOERROR);
}

std::atomic<int> guardedCalls{0};
std::atomic<int> unguardedCalls{0};
// A global because a handler receives nothing but the record. It must hold an open note before the
// first update that reaches guardedHandler.
DHANDLE nestedNote = NULLHANDLE;

// Updates another note from inside the handler: its own recursion ID keeps it from being
// called for that update.
STATUS guardedHandler(EMRECORD*) {
  ++guardedCalls;
  // Raises the very event this handler is registered for. Without the recursion ID each call would
  // cause another, with no end.
  EXPECT_EQ(NSFNoteUpdate(nestedNote, 0), NOERROR);
  return ERR_EM_CONTINUE;
}

STATUS countingHandler(EMRECORD*) {
  ++unguardedCalls;
  return ERR_EM_CONTINUE;
}

// The outer update calls both handlers. The nested one skips guardedHandler and calls
// countingHandler again, which gives 1 and 2 whichever of the two runs first.
TEST_F(ExtensionTest, RecursionIdKeepsAHandlerFromReenteringItself) {
  WORD r1 = 0, r2 = 0;
  ASSERT_EQ(EMCreateRecursionID(&r1), NOERROR);
  ASSERT_EQ(EMCreateRecursionID(&r2), NOERROR);
  EXPECT_NE(r1, 0);
  EXPECT_NE(r1, r2);
  guardedCalls = 0;
  unguardedCalls = 0;
  reg(EM_NSFNOTEUPDATE, guardedHandler, r1);
  reg(EM_NSFNOTEUPDATE, countingHandler, r2);
  ASSERT_EQ(NSFNoteCreate(db_, &nestedNote), NOERROR);
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  ASSERT_EQ(NSFNoteUpdate(note, 0), NOERROR);
  EXPECT_EQ(guardedCalls, 1) << "not called again for its own update";
  EXPECT_EQ(unguardedCalls, 2) << "another recursion ID sees the outer and the nested update";
  ASSERT_EQ(NSFNoteUpdate(note, 0), NOERROR);
  EXPECT_EQ(guardedCalls, 2) << "the guard lasts only while the handler runs";
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
  EXPECT_EQ(NSFNoteClose(nestedNote), NOERROR);
}

// Registers directly instead of through reg, because TearDown would deregister the handle again
// and expect success.
TEST_F(ExtensionTest, DeregisteredHandlersAreNotCalledAndRegistrationsAreCounted) {
  HEMREGISTRATION r = 0;
  ASSERT_EQ(EMRegister(EM_NSFDBSETOPTIONS, EM_REG_AFTER, dbHandler, 0, &r), NOERROR);
  EXPECT_EQ(r & 0x80000000u, 0x80000000u);
  EXPECT_EQ(openCount("emregistration"), 1);
  ASSERT_EQ(NSFDbSetOptions(db_, 0, 0), NOERROR);
  EXPECT_EQ(taken().size(), 1u);
  EXPECT_EQ(EMDeregister(r), NOERROR);
  EXPECT_EQ(EMDeregister(r), ERR_INVALID_HANDLE);
  EXPECT_EQ(openCount("emregistration"), 0);
  ASSERT_EQ(NSFDbSetOptions(db_, 0, 0), NOERROR);
  EXPECT_TRUE(taken().empty());
  EXPECT_EQ(EMRegister(EM_NSFDBSETOPTIONS, EM_REG_AFTER, nullptr, 0, &r), ERR_INVALID_ARGUMENT);
}

// Eight threads with 40 updates each should leave 320 records, which are then grouped by path into
// eight groups of 40.
TEST_F(ExtensionTest, ConcurrentUpdatesInSeveralDatabasesAllAnnounceThemselves) {
  reg(EM_NSFNOTEUPDATE, noteHandler);
  constexpr int kThreads = 8, kUpdates = 40;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      if (NotesInitThread() != NOERROR) return void(++failures);
      std::string path = "tests/concurrent-" + std::to_string(t) + ".nsf";
      DHANDLE db = NULLHANDLE;
      // A nonzero status means failure, and the || skips the open when the create has failed.
      if (NSFDbCreate(path.c_str(), 0, TRUE) || NSFDbOpen(path.c_str(), &db)) ++failures;
      for (int i = 0; i < kUpdates; ++i) {
        DHANDLE note;
        if (NSFNoteCreate(db, &note) != NOERROR) {
          ++failures;
          continue;
        }
        std::string value = std::to_string(i);
        if (NSFItemSetText(note, "N", value.c_str(), static_cast<WORD>(value.size())) ||
            NSFNoteUpdate(note, 0) || NSFNoteClose(note))
          ++failures;
      }
      // A zero start time asks for changes from the beginning. Each pass created a new note, so
      // the table should hold 40 entries.
      TIMEDATE zero{}, until;
      DHANDLE table = NULLHANDLE;
      if (NSFDbGetModifiedNoteTable(db, NOTE_CLASS_ALL, zero, &until, &table) ||
          IDEntries(table) != kUpdates)
        ++failures;
      IDDestroyTable(table);
      NSFDbClose(db);
      NSFDbDelete(path.c_str());
      NotesTermThread();
    });
  }
  // Joining first means no handler is still appending when failures and the records are read.
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  std::map<std::string, int> perPath;
  for (const Seen& s : taken()) {
    EXPECT_EQ(s.status, NOERROR);
    ++perPath[s.path];
  }
  ASSERT_EQ(perPath.size(), size_t{kThreads});
  for (const auto& [path, n] : perPath) EXPECT_EQ(n, kUpdates) << path;
}

}  // namespace
