// The document store's database rules: paths, handles, the information buffer, options,
// note information, modified-note tables, transactions, names lists and ID tables.
#include "store_support.h"

#include <algorithm>

using namespace standin_test;

namespace {

using DatabaseTest = StoreTest;
using IdTableTest = Started;

// Lookup ignores case, the kind of slash, doubled slashes, the data directory's prefix and a
// server prefix. The paths handed out keep the spelling used at creation, whichever spelling
// opened the database.
TEST_F(DatabaseTest, PathSpellingsReachTheSameDatabase) {
  ASSERT_EQ(NSFDbCreate("Mail/Box One.nsf", 0, FALSE), NOERROR);
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {
      {"as created", "Mail/Box One.nsf"},
      {"other case", "mail/BOX ONE.NSF"},
      {"backslashes", "mail\\box one.nsf"},
      {"doubled slash", "mail//box one.nsf"},
      {"under the data directory", "/local/notesdata/mail/box one.nsf"},
      {"server prefix", "CN=Server/O=Velkora!!mail/box one.nsf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DHANDLE h = NULLHANDLE;
    ASSERT_EQ(NSFDbOpen(c.path, &h), NOERROR);
    char canonical[MAXPATH], expanded[MAXPATH];
    ASSERT_EQ(NSFDbPathGet(h, canonical, expanded), NOERROR);
    // nativePath puts the expected text into the platform's separators, so one table serves both
    // platforms.
    EXPECT_EQ(canonical, nativePath("Mail/Box One.nsf"));
    EXPECT_EQ(expanded, nativePath("/local/notesdata/Mail/Box One.nsf"));
    // Each round must close its handle: a database that is still open cannot be deleted below.
    EXPECT_EQ(NSFDbClose(h), NOERROR);
  }
  EXPECT_EQ(NSFDbDelete("MAIL\\box one.nsf"), NOERROR);
}

// A drive letter makes a path absolute on Windows only; elsewhere it is one more name.
TEST_F(DatabaseTest, DrivePathsAreAbsoluteOnWindowsOnly) {
  struct Case {
    const char* name;
    const char* path;
    const char* canonical;  // as the platform hands it out
    const char* expanded;
  } cases[] = {
#ifdef _WIN32
      {"another drive", "D:\\Other\\x.nsf", "D:\\Other\\x.nsf", "D:\\Other\\x.nsf"},
      {"forward slashes", "d:/Other/y.nsf", "d:\\Other\\y.nsf", "d:\\Other\\y.nsf"},
#else
      {"another drive", "D:\\Other\\x.nsf", "D:/Other/x.nsf", "/local/notesdata/D:/Other/x.nsf"},
      {"forward slashes", "d:/Other/y.nsf", "d:/Other/y.nsf", "/local/notesdata/d:/Other/y.nsf"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(NSFDbCreate(c.path, 0, FALSE), NOERROR);
    DHANDLE h = NULLHANDLE;
    ASSERT_EQ(NSFDbOpen(c.path, &h), NOERROR);
    char canonical[MAXPATH], expanded[MAXPATH];
    ASSERT_EQ(NSFDbPathGet(h, canonical, expanded), NOERROR);
    // The table already holds the platform's own spelling, so no conversion is applied here.
    EXPECT_STREQ(canonical, c.canonical);
    EXPECT_STREQ(expanded, c.expanded);
    EXPECT_EQ(NSFDbClose(h), NOERROR);
    EXPECT_EQ(NSFDbDelete(c.path), NOERROR);
  }
}

TEST_F(DatabaseTest, HandlesCreateAndDeleteRules) {
  DHANDLE h = NULLHANDLE;
  // This is the fixture's database, already open through db_; that is why forced creation and
  // deletion are refused below.
  const char* path = path_.c_str();
  EXPECT_EQ(NSFDbOpen("missing.nsf", &h), ERR_FILE_NOT_FOUND);
  EXPECT_EQ(NSFDbOpen(nullptr, &h), ERR_FILE_NOT_FOUND);
  EXPECT_EQ(NSFDbOpen("", &h), ERR_FILE_NOT_FOUND);
  EXPECT_EQ(h, NULLHANDLE) << "a failed open writes no handle";
  EXPECT_EQ(NSFDbDelete("missing.nsf"), ERR_FILE_NOT_FOUND);
  EXPECT_EQ(NSFDbCreate(path, 0, FALSE), ERR_DB_EXISTS);
  EXPECT_EQ(NSFDbCreate(path, 0, TRUE), ERR_DB_IN_USE) << "forced over an open database";
  EXPECT_EQ(NSFDbDelete(path), ERR_DB_IN_USE);

  // Every open and reopen is a handle of its own.
  DHANDLE second = NULLHANDLE, third = NULLHANDLE;
  ASSERT_EQ(NSFDbOpen(path, &second), NOERROR);
  ASSERT_EQ(NSFDbReopen(second, &third), NOERROR);
  EXPECT_NE(second, db_);
  EXPECT_NE(third, second);
  // Handles carry the top bit, which keeps them apart from small numbers and NULLHANDLE.
  EXPECT_EQ(third & 0x80000000u, 0x80000000u);
  // db_, second and third.
  EXPECT_EQ(openCount("database"), 3);
  EXPECT_EQ(NSFDbClose(second), NOERROR);
  EXPECT_EQ(NSFDbClose(second), ERR_INVALID_HANDLE);
  // The reopened handle stays valid after the one it was made from is closed.
  EXPECT_EQ(NSFDbClose(third), NOERROR);
  EXPECT_EQ(NSFDbClose(db_), NOERROR);
  // The old value is no longer a handle; the member gets a new one further down.
  db_ = NULLHANDLE;

  // Closed: forced creation replaces the database with an empty one.
  NOTEID id = 0;
  {
    ASSERT_EQ(NSFDbOpen(path, &h), NOERROR);
    DHANDLE note;
    ASSERT_EQ(NSFNoteCreate(h, &note), NOERROR);
    ASSERT_EQ(NSFNoteUpdate(note, 0), NOERROR);
    NSFNoteGetInfo(note, NOTE_FIELD_ID, &id);
    NSFNoteClose(note);
    // Forced creation is refused while any handle is open, so this one must go first.
    NSFDbClose(h);
  }
  EXPECT_EQ(NSFDbCreate(path, 7, TRUE), NOERROR);
  ASSERT_EQ(NSFDbOpen(path, &db_), NOERROR);
  WORD cls = 0;
  EXPECT_EQ(NSFDbClassGet(db_, &cls), NOERROR);
  EXPECT_EQ(cls, 7);
  // The note's ID is unknown rather than deleted: the new database keeps not even a stub of it.
  EXPECT_EQ(NSFDbGetNoteInfo(db_, id, nullptr, nullptr, nullptr), ERR_NOTE_NOT_FOUND);
}

TEST_F(DatabaseTest, InformationBufferParts) {
  char info[NSF_INFO_SIZE];
  ASSERT_EQ(NSFDbInfoGet(db_, info), NOERROR);
  EXPECT_STREQ(info, "") << "a new database has an empty buffer";
  // Categories are set before the title on purpose. The title's place at the front must be kept
  // for it while it is still empty.
  NSFDbInfoModify(info, INFOPARSE_CATEGORIES, "Cats");
  NSFDbInfoModify(info, INFOPARSE_TITLE, "Quarterly\nreport");
  EXPECT_STREQ(info, "Quarterly report\nCats") << "line feeds in a value would split parts";
  ASSERT_EQ(NSFDbInfoSet(db_, info), NOERROR);

  char again[NSF_INFO_SIZE];
  ASSERT_EQ(NSFDbInfoGet(db_, again), NOERROR);
  struct Case {
    WORD part;
    WORD length;
    const char* expected;
  } cases[] = {
      {INFOPARSE_TITLE, 127, "Quarterly report"},
      {INFOPARSE_CATEGORIES, 127, "Cats"},
      {INFOPARSE_CLASS, 127, ""},
      {INFOPARSE_TITLE, 5, "Quar"},  // cut to the buffer, terminated within it
      {INFOPARSE_TITLE, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    char out[128];
    // The fill character shows how far the parser writes.
    std::memset(out, 'x', sizeof out);
    // The length counts the terminator: 5 gives four letters and a zero, 1 gives the empty string.
    NSFDbInfoParse(again, c.part, out, c.length);
    EXPECT_STREQ(out, c.expected);
    // Index c.length is the first byte the parser may not touch; for 127 that is the last byte of
    // the array.
    EXPECT_EQ(out[c.length], 'x') << "nothing written beyond the length";
  }

  // A title that fills the buffer is cut so that the whole stays terminated.
  std::string longTitle(300, 'T');
  NSFDbInfoModify(again, INFOPARSE_TITLE, longTitle.c_str());
  // The title alone takes up the whole buffer but for the terminator, so the categories no longer
  // fit.
  EXPECT_EQ(std::strlen(again), size_t{NSF_INFO_SIZE - 1});
}

TEST_F(DatabaseTest, OptionsUnderMaskAndModifiedTimes) {
  TIMEDATE data0, other0, data1, other1;
  ASSERT_EQ(NSFDbModifiedTime(db_, &data0, &other0), NOERROR);
  ASSERT_EQ(NSFDbSetOptions(db_, 0xFFFFFFFFu, 0x0000000Fu), NOERROR);
  // The mask names the bits to change and the other argument gives their values. Clearing bits 0
  // and 2 of 0x0F leaves 0x0A; bits outside the mask keep their state.
  ASSERT_EQ(NSFDbSetOptions(db_, 0x00000000u, 0x00000005u), NOERROR);
  DWORD options = 0;
  ASSERT_EQ(NSFDbGetOptions(db_, &options), NOERROR);
  EXPECT_EQ(options, 0x0000000Au);
  ASSERT_EQ(NSFDbModifiedTime(db_, &data1, &other1), NOERROR);
  // A database has two times, one for notes and one for the rest. Setting options moves the second
  // and saving a note moves the first, each leaving the other alone.
  EXPECT_TRUE(data1 == data0) << "options are not data";
  EXPECT_FALSE(other1 == other0);

  saveNote();
  TIMEDATE data2, other2;
  ASSERT_EQ(NSFDbModifiedTimeByName(path_.c_str(), &data2, &other2), NOERROR);
  EXPECT_FALSE(data2 == data1);
  EXPECT_TRUE(other2 == other1);
}

TEST_F(DatabaseTest, TransactionRollbackUndoesEveryChangeSinceBegin) {
  NOTEID kept = saveNote({{"Subject", "before"}});
  NOTEID doomed = saveNote({{"Subject", "doomed"}});
  // Taken after both saves, so it is the time a rollback has to restore.
  TIMEDATE dataBefore;
  ASSERT_EQ(NSFDbModifiedTime(db_, &dataBefore, nullptr), NOERROR);

  EXPECT_EQ(NSFTransactionCommit(db_, 0), ERR_NO_TRANSACTION);
  EXPECT_EQ(NSFTransactionRollback(db_), ERR_NO_TRANSACTION);
  ASSERT_EQ(NSFTransactionBegin(db_, 0), NOERROR);
  // Transactions do not nest on one database.
  EXPECT_EQ(NSFTransactionBegin(db_, 0), ERR_TRANSACTION_ACTIVE);

  // From here to the rollback there is one change of each kind: an update, a new note, a deletion
  // and an option.
  DHANDLE note;
  ASSERT_EQ(NSFNoteOpen(db_, kept, 0, &note), NOERROR);
  ASSERT_EQ(NSFItemSetText(note, "Subject", "after", 5), NOERROR);
  ASSERT_EQ(NSFNoteUpdate(note, 0), NOERROR);
  ASSERT_EQ(NSFNoteClose(note), NOERROR);
  NOTEID added = saveNote({{"Subject", "new"}});
  ASSERT_EQ(NSFNoteDeleteExtended(db_, doomed, 0), NOERROR);
  ASSERT_EQ(NSFDbSetOptions(db_, 0x10, 0x10), NOERROR);

  ASSERT_EQ(NSFTransactionRollback(db_), NOERROR);
  ASSERT_EQ(NSFNoteOpen(db_, kept, 0, &note), NOERROR);
  EXPECT_EQ(itemText(note, "Subject"), "before");
  OID oid;
  NSFNoteGetInfo(note, NOTE_FIELD_OID, &oid);
  // The update inside the transaction would have raised the sequence, so 1 shows that the note's
  // identifier was rolled back along with its items.
  EXPECT_EQ(oid.Sequence, 1u) << "the sequence of the first update";
  ASSERT_EQ(NSFNoteClose(note), NOERROR);
  // Not found, as opposed to deleted: the rolled-back note leaves no stub.
  EXPECT_EQ(NSFDbGetNoteInfo(db_, added, nullptr, nullptr, nullptr), ERR_NOTE_NOT_FOUND);
  EXPECT_EQ(NSFDbGetNoteInfo(db_, doomed, nullptr, nullptr, nullptr), NOERROR);
  // Starts at 1 so that the 0 expected below must come from the call.
  DWORD options = 1;
  NSFDbGetOptions(db_, &options);
  EXPECT_EQ(options, 0u);
  TIMEDATE dataAfter;
  NSFDbModifiedTime(db_, &dataAfter, nullptr);
  EXPECT_TRUE(dataAfter == dataBefore);

  // A committed transaction keeps its changes.
  ASSERT_EQ(NSFTransactionBegin(db_, 0), NOERROR);
  NOTEID committed = saveNote();
  ASSERT_EQ(NSFTransactionCommit(db_, 0), NOERROR);
  EXPECT_EQ(NSFDbGetNoteInfo(db_, committed, nullptr, nullptr, nullptr), NOERROR);
  // The commit ended the transaction, so nothing is left to roll back.
  EXPECT_EQ(NSFTransactionRollback(db_), ERR_NO_TRANSACTION);
}

TEST_F(DatabaseTest, ModifiedNoteTableSeesDeletionsHonoursTheMaskAndAnswers572) {
  TIMEDATE start;
  // Read before any note is saved, so the three notes and the deletion all count as later than
  // `start`.
  ASSERT_EQ(NSFDbModifiedTime(db_, &start, nullptr), NOERROR);
  NOTEID doc1 = saveNote();
  NOTEID form = saveNote({}, NOTE_CLASS_FORM);
  NOTEID doc2 = saveNote();
  ASSERT_EQ(NSFNoteDeleteExtended(db_, doc1, 0), NOERROR);
  EXPECT_EQ(std::vector<NOTEID>({4, 8, 12}), std::vector<NOTEID>({doc1, form, doc2}))
      << "note IDs: multiples of 4 from 4";

  struct Case {
    const char* name;
    WORD mask;
    // A deleted note is listed under its ID with the NOTEID_DELETED bit set, and its stub still
    // answers to the class it had.
    std::vector<NOTEID> expected;
  } cases[] = {
      {"documents", NOTE_CLASS_DOCUMENT, {doc2, doc1 | NOTEID_DELETED}},
      {"forms", NOTE_CLASS_FORM, {form}},
      {"all", NOTE_CLASS_ALL, {form, doc2, doc1 | NOTEID_DELETED}},
  };
  TIMEDATE until{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DHANDLE table = NULLHANDLE;
    ASSERT_EQ(NSFDbGetModifiedNoteTable(db_, c.mask, start, &until, &table), NOERROR);
    std::vector<NOTEID> ids = idTable(table);
    std::vector<NOTEID> expected = c.expected;
    // The table lists IDs in ascending order and the deletion bit changes where an ID sorts, so
    // the expected list is put in the same order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(IDDestroyTable(table), NOERROR);
  }

  // A recognisable value, to show that the out-value is left alone when there is no table.
  DHANDLE table = 0x12345678;
  // Starting from the time the last query returned leaves nothing to report. That time goes in by
  // value, so the same variable can also take the new one.
  EXPECT_EQ(NSFDbGetModifiedNoteTable(db_, NOTE_CLASS_ALL, until, &until, &table),
            ERR_NO_MODIFIED_NOTES);
  EXPECT_EQ(table, 0x12345678u) << "no table on 572";
  EXPECT_EQ(NSFDbGetModifiedNoteTable(db_, NOTE_CLASS_VIEW, start, &until, &table),
            ERR_NO_MODIFIED_NOTES)
      << "no note of the mask's classes";

  // Only what changed after `until` comes next time.
  TIMEDATE next;
  DHANDLE note;
  ASSERT_EQ(NSFNoteOpen(db_, form, 0, &note), NOERROR);
  ASSERT_EQ(NSFNoteUpdate(note, 0), NOERROR);
  ASSERT_EQ(NSFNoteClose(note), NOERROR);
  ASSERT_EQ(NSFDbGetModifiedNoteTable(db_, NOTE_CLASS_ALL, until, &next, &table), NOERROR);
  // Just the form was saved again; the earlier deletion was reported before and does not come
  // back.
  EXPECT_EQ(idTable(table), std::vector<NOTEID>{form});
  EXPECT_EQ(IDDestroyTable(table), NOERROR);
}

TEST_F(DatabaseTest, NoteInformationAnswers549ForDeletionStubs) {
  NOTEID parent = saveNote();
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  // The parent is set before the update, which stores the link together with the note.
  NSFNoteSetInfo(note, NOTE_FIELD_PARENT, &parent);
  ASSERT_EQ(NSFNoteUpdate(note, 0), NOERROR);
  NOTEID response;
  OID oid;
  NSFNoteGetInfo(note, NOTE_FIELD_ID, &response);
  NSFNoteGetInfo(note, NOTE_FIELD_OID, &oid);
  ASSERT_EQ(NSFNoteClose(note), NOERROR);

  WORD responses = 0;
  NOTEID parentOf = 0;
  ASSERT_EQ(NSFDbGetNoteInfoExt(db_, parent, nullptr, nullptr, nullptr, nullptr, &responses, nullptr),
            NOERROR);
  EXPECT_EQ(responses, 1);
  ASSERT_EQ(NSFDbGetNoteInfoExt(db_, response, nullptr, nullptr, nullptr, nullptr, nullptr, &parentOf),
            NOERROR);
  EXPECT_EQ(parentOf, parent);

  // The universal ID is the OID without its sequence parts, so it stays the same when the note
  // changes or is deleted. The lookup after the deletion depends on this.
  UNIVERSALNOTEID unid{oid.File, oid.Note};
  NOTEID found = 0;
  ASSERT_EQ(NSFDbGetNoteInfoByUNID(db_, &unid, &found, nullptr, nullptr, nullptr), NOERROR);
  EXPECT_EQ(found, response);

  ASSERT_EQ(NSFNoteDeleteExtended(db_, response, 0), NOERROR);
  // A stub cannot be deleted a second time.
  EXPECT_EQ(NSFNoteDeleteExtended(db_, response, 0), ERR_NOTE_DELETED);
  OID after{};
  WORD cls = 0;
  EXPECT_EQ(NSFDbGetNoteInfo(db_, response, &after, nullptr, &cls), ERR_NOTE_DELETED);
  EXPECT_EQ(cls, NOTE_CLASS_DOCUMENT) << "out-values are filled for a stub";
  // A deletion counts as a change and raises the sequence by one.
  EXPECT_EQ(after.Sequence, oid.Sequence + 1);
  EXPECT_EQ(NSFDbGetNoteInfoExt(db_, response, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            ERR_NOTE_DELETED);
  EXPECT_EQ(NSFDbGetNoteInfoByUNID(db_, &unid, &found, nullptr, nullptr, nullptr), ERR_NOTE_DELETED);
  EXPECT_EQ(NSFNoteOpen(db_, response, 0, &note), ERR_NOTE_DELETED);
  ASSERT_EQ(NSFDbGetNoteInfoExt(db_, parent, nullptr, nullptr, nullptr, nullptr, &responses, nullptr),
            NOERROR);
  EXPECT_EQ(responses, 0) << "a deleted response no longer counts";
  // An ID that was never given out is told apart from a deleted one.
  EXPECT_EQ(NSFDbGetNoteInfo(db_, 404, nullptr, nullptr, nullptr), ERR_NOTE_NOT_FOUND);
}

TEST_F(DatabaseTest, MultipleNoteInfoLayout) {
  NOTEID a = saveNote();
  NOTEID b = saveNote({}, NOTE_CLASS_VIEW);
  ASSERT_EQ(NSFNoteDeleteExtended(db_, b, 0), NOERROR);
  // One live note, one stub and one ID that was never assigned, to get three different statuses
  // from one call.
  NOTEID in[] = {a, b, 400};
  DHANDLE hIn = NULLHANDLE, hOut = NULLHANDLE;
  // The IDs are passed in a memory block by handle; 12 bytes hold exactly three.
  ASSERT_EQ(OSMemAlloc(0, sizeof in, &hIn), NOERROR);
  std::memcpy(OSLockObject(hIn), in, sizeof in);
  OSUnlockObject(hIn);

  DWORD size = 0;
  WORD options = MULTNOTE_NOTEID | MULTNOTE_OID | MULTNOTE_MODIFIED | MULTNOTE_CLASS;
  ASSERT_EQ(NSFDbGetMultNoteInfo(db_, 3, options, hIn, &size, &hOut), NOERROR);
  // A status word filled up to 4 bytes, the 4-byte note ID, the OID, the modified time, and the
  // class word filled up to 4. The order is fixed; the option bits decide which parts are there.
  const size_t entry = 4 + 4 + sizeof(OID) + sizeof(TIMEDATE) + 4;
  ASSERT_EQ(size, 3 * entry);
  ASSERT_EQ(OSMemGetSize(hOut), size);
  auto* p = static_cast<const char*>(OSLockObject(hOut));
  // Values are copied out rather than read through cast pointers, which avoids any question of
  // alignment.
  auto word = [&](size_t at) { WORD w; std::memcpy(&w, p + at, 2); return w; };
  auto dword = [&](size_t at) { DWORD d; std::memcpy(&d, p + at, 4); return d; };
  EXPECT_EQ(word(0), NOERROR);
  EXPECT_EQ(dword(4), a);
  EXPECT_EQ(word(4 + 4 + sizeof(OID) + sizeof(TIMEDATE)), NOTE_CLASS_DOCUMENT);
  EXPECT_EQ(word(entry), ERR_NOTE_DELETED);
  EXPECT_EQ(word(entry + 4 + 4 + sizeof(OID) + sizeof(TIMEDATE)), NOTE_CLASS_VIEW);
  // An unknown note still takes a full entry, so entry i always starts at i times the entry size.
  EXPECT_EQ(word(2 * entry), ERR_NOTE_NOT_FOUND);
  OSUnlockObject(hOut);
  EXPECT_EQ(OSMemFree(hOut), NOERROR);

  // Only the status word with no option bits; an input buffer too small is refused.
  ASSERT_EQ(NSFDbGetMultNoteInfo(db_, 3, 0, hIn, &size, &hOut), NOERROR);
  // Three status words, each filled up to 4 bytes.
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(OSMemFree(hOut), NOERROR);
  // Four IDs need 16 bytes, but the input block has 12.
  EXPECT_EQ(NSFDbGetMultNoteInfo(db_, 4, 0, hIn, &size, &hOut), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(OSMemFree(hIn), NOERROR);
}

TEST_F(DatabaseTest, NamesListAndChangedDatabases) {
  DHANDLE names = NULLHANDLE;
  ASSERT_EQ(NSFBuildNamesList("CN=Ann Lee/OU=Sales/O=Velkora", 0, &names), NOERROR);
  auto* p = static_cast<const char*>(OSLockObject(names));
  NAMES_LIST head;
  std::memcpy(&head, p, sizeof head);
  std::vector<std::string> got;
  const char* at = p + sizeof head;
  // The names follow the header as zero-terminated strings, back to back. After the loop `at`
  // points just past the last terminator, which the size check below uses.
  for (WORD i = 0; i < head.NumNames; ++i, at += std::strlen(at) + 1) got.push_back(at);
  // The full name, the common name, then wildcards from the nearest unit out to everyone.
  EXPECT_EQ(got, (std::vector<std::string>{"CN=Ann Lee/OU=Sales/O=Velkora", "Ann Lee",
                                           "*/OU=Sales/O=Velkora", "*/O=Velkora", "*"}));
  EXPECT_EQ(OSMemGetSize(names), static_cast<DWORD>(at - p));
  OSUnlockObject(names);
  EXPECT_EQ(OSMemFree(names), NOERROR);

  TIMEDATE since, next;
  NSFDbModifiedTime(db_, &since, nullptr);
  DWORD size = 0;
  DHANDLE changes = NULLHANDLE;
  ASSERT_EQ(NSFGetChangedDBs(nullptr, &since, &size, &changes, &next), NOERROR);
  // No change is a success with a null handle here, unlike the modified-note table, which answers
  // with an error.
  EXPECT_EQ(changes, NULLHANDLE) << "nothing changed yet";
  EXPECT_EQ(size, 0u);
  saveNote();
  ASSERT_EQ(NSFGetChangedDBs(nullptr, &since, &size, &changes, &next), NOERROR);
  ASSERT_NE(changes, NULLHANDLE);
  // The text is built from the size, not up to the first zero, so the terminator after the path is
  // part of the comparison.
  std::string list(static_cast<const char*>(OSLockObject(changes)), size);
  EXPECT_EQ(list, nativePath(path_) + std::string(1, '\0'));
  OSUnlockObject(changes);
  EXPECT_EQ(OSMemFree(changes), NOERROR);
}

TEST_F(DatabaseTest, AclCopiesAreHandlesReleasedLikeMemory) {
  DHANDLE acl = NULLHANDLE;
  ASSERT_EQ(NSFDbReadACL(db_, &acl), NOERROR);
  EXPECT_EQ(openCount("acl"), 1);
  EXPECT_EQ(NSFDbStoreACL(db_, acl, 0, 0), NOERROR);
  EXPECT_EQ(NSFDbCopyACL(db_, db_), NOERROR);
  // An ACL handle is freed with OSMemFree, yet it is counted under its own kind.
  EXPECT_EQ(OSMemFree(acl), NOERROR);
  EXPECT_EQ(openCount("acl"), 0);
  EXPECT_EQ(NSFDbStoreACL(db_, acl, 0, 0), ERR_INVALID_HANDLE);
}

TEST_F(DatabaseTest, SpecialNoteIdsAndCopiesBetweenDatabases) {
  NOTEID doc = saveNote({{"Subject", "copied"}});
  NOTEID form = saveNote({}, NOTE_CLASS_FORM);
  NOTEID found = 0;
  EXPECT_EQ(NSFDbGetSpecialNoteID(db_, SPECIAL_ID_NOTE | 2, &found), NOERROR);
  EXPECT_EQ(found, form);
  EXPECT_EQ(NSFDbGetSpecialNoteID(db_, SPECIAL_ID_NOTE | 3, &found), ERR_NOTE_NOT_FOUND);

  // Created with force, so a copy left behind by an earlier run is replaced.
  ASSERT_EQ(NSFDbCreate("tests/copy-target.nsf", 0, TRUE), NOERROR);
  DHANDLE target;
  ASSERT_EQ(NSFDbOpen("tests/copy-target.nsf", &target), NOERROR);
  NOTEID copy = 0;
  WORD cls = 0;
  ASSERT_EQ(NSFDbCopyNote(db_, nullptr, nullptr, doc, target, nullptr, nullptr, &copy, &cls), NOERROR);
  EXPECT_EQ(cls, NOTE_CLASS_DOCUMENT);
  OID source{}, copied{};
  NSFDbGetNoteInfo(db_, doc, &source, nullptr, nullptr);
  NSFDbGetNoteInfo(target, copy, &copied, nullptr, nullptr);
  EXPECT_EQ(std::memcmp(&source.Note, &copied.Note, sizeof(TIMEDATE)), 0) << "same UNID";
  NOTEID again = 0;
  ASSERT_EQ(NSFDbCopyNote(db_, nullptr, nullptr, doc, target, nullptr, nullptr, &again, nullptr), NOERROR);
  // The target recognises the note and reuses its ID instead of adding another.
  EXPECT_EQ(again, copy) << "a second copy replaces the first";
  DHANDLE note;
  ASSERT_EQ(NSFNoteOpen(target, copy, 0, &note), NOERROR);
  EXPECT_EQ(itemText(note, "Subject"), "copied");
  EXPECT_EQ(NSFNoteClose(note), NOERROR);
  // The target has to be closed before it can be deleted.
  EXPECT_EQ(NSFDbClose(target), NOERROR);
  EXPECT_EQ(NSFDbDelete("tests/copy-target.nsf"), NOERROR);
}

struct Visited {
  std::vector<NOTEID> ids;
  size_t stopAt = 0;  // answer 413 at this many IDs (0: never)
};

// The ID is stored before the count is compared, so stopAt 2 leaves two IDs in the list. With 0
// the comparison never matches, since the list then holds at least one.
STATUS collect(void* context, NOTEID id) {
  auto* v = static_cast<Visited*>(context);
  v->ids.push_back(id);
  return v->ids.size() == v->stopAt ? STATUS{413} : NOERROR;
}

TEST_F(IdTableTest, SetOperationsEnumerationAndScan) {
  DHANDLE t = NULLHANDLE;
  ASSERT_EQ(IDCreateTable(sizeof(NOTEID), &t), NOERROR);
  // Out of order and with 8 given twice, which leaves four different IDs. The flag that reports a
  // change may be null.
  for (NOTEID id : {40u, 8u, 0x80000004u, 8u, 20u}) IDInsert(t, id, nullptr);
  BOOL done = TRUE;
  EXPECT_EQ(IDInsert(t, 20, &done), NOERROR);
  EXPECT_EQ(done, FALSE) << "already there";
  EXPECT_EQ(IDDelete(t, 40, &done), NOERROR);
  EXPECT_EQ(done, TRUE);
  EXPECT_EQ(IDDelete(t, 40, &done), NOERROR);
  EXPECT_EQ(done, FALSE);
  // 40 is gone; 8, 20 and 0x80000004 remain.
  EXPECT_EQ(IDEntries(t), 3u);
  EXPECT_TRUE(IDIsPresent(t, 0x80000004u));
  // The top bit is part of the value, so 4 and 0x80000004 are different entries.
  EXPECT_FALSE(IDIsPresent(t, 4));

  Visited all;
  EXPECT_EQ(IDEnumerate(t, collect, &all), NOERROR);
  EXPECT_EQ(all.ids, (std::vector<NOTEID>{8, 20, 0x80000004u})) << "ascending, unsigned";
  IDInsert(t, 100, nullptr);
  Visited stopped;
  stopped.stopAt = 2;
  EXPECT_EQ(IDEnumerate(t, collect, &stopped), 413) << "the routine's answer stops and is returned";
  EXPECT_EQ(stopped.ids, (std::vector<NOTEID>{8, 20}));

  std::vector<NOTEID> scanned;
  NOTEID id;
  // `first` is TRUE for the opening call only. `id` is declared outside the loop so that its value
  // lasts from one call to the next.
  for (BOOL first = TRUE; IDScan(t, first, &id); first = FALSE) {
    scanned.push_back(id);
    // 20 is removed while the scan stands at 8, so the next ID is 100. A scan over a copy made at
    // the start would still return 20.
    if (id == 8) IDDelete(t, 20, nullptr);  // the scan sees changes made meanwhile
  }
  EXPECT_EQ(scanned, (std::vector<NOTEID>{8, 100, 0x80000004u}));
  EXPECT_EQ(openCount("idtable"), 1);
  EXPECT_EQ(IDDestroyTable(t), NOERROR);
  EXPECT_EQ(IDDestroyTable(t), ERR_INVALID_HANDLE);
  EXPECT_EQ(IDEntries(t), 0u);
  // The largest size_t reports a table that does not exist, which keeps it apart from an empty
  // one.
  EXPECT_EQ(StandinIdTable(t, nullptr, 0), static_cast<size_t>(-1));
  EXPECT_TRUE(openHandles().empty());
}

}  // namespace
