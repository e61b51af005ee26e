// Access control lists: entries and their rules (names without regard to case, duplicates
// and missing entries refused, updates of only the fields named), the lookup order, names
// and their limits, the history, and the list kept with a database (read, store, roll back).
#include "store_support.h"

#include <notesapi/acl.h>

#include <string>
#include <vector>

using namespace standin_test;

namespace {

using AclTest = StoreTest;

// One entry as the enumeration reported it. Name and privileges are held by value, so a test can
// still compare them after the list has been changed or freed.
struct Entry {
  std::string name;
  WORD level;
  ACL_PRIVILEGES privileges;
  WORD flags;
};

// Callback for ACLEnumEntries: context is the vector that entries() passes in, and each call
// appends one element. The tests index that vector, so its order is the order of the calls.
void collectEntry(void* context, const char* name, WORD level, void* privileges, WORD flags) {
  auto* out = static_cast<std::vector<Entry>*>(context);
  out->push_back({name, level, *static_cast<ACL_PRIVILEGES*>(privileges), flags});
}

std::vector<Entry> entries(DHANDLE acl) {
  std::vector<Entry> out;
  EXPECT_EQ(ACLEnumEntries(acl, collectEntry, &out), NOERROR);
  return out;
}

ACL_PRIVILEGES privileges(std::initializer_list<int> numbers) {
  ACL_PRIVILEGES set{};
  // Privilege n is bit n % 8 of byte n / 8, lowest bit first: 15 sets bit 7 of byte 1, and 79 sets
  // bit 7 of byte 9. Numbers must stay within 0 to 79, as nothing here checks them before
  // indexing.
  for (int n : numbers) set.BitMask[n / 8] |= static_cast<BYTE>(1u << (n % 8));
  return set;
}

bool same(const ACL_PRIVILEGES& a, const ACL_PRIVILEGES& b) {
  // The whole bit set is compared, so a privilege too many fails a test just as a missing one
  // does.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The names list NSFBuildNamesList makes for `user` (the block's bytes).
std::string namesList(const char* user) {
  DHANDLE h = NULLHANDLE;
  EXPECT_EQ(NSFBuildNamesList(user, 0, &h), NOERROR);
  // The length is passed explicitly because the block is binary and may hold zero bytes. Once
  // copied, the handle can be freed here, and callers hand names.data() to ACLLookupAccess for as
  // long as their string lives.
  std::string block(static_cast<const char*>(OSLockObject(h)), OSMemGetSize(h));
  OSUnlockObject(h);
  EXPECT_EQ(OSMemFree(h), NOERROR);
  return block;
}

// Unpacks a text list: a WORD count, then that many WORD lengths, then the texts end to end
// without terminators. For "Admin" and "Audit" the count is 2, the lengths are 5 and 5, and the
// texts start at offsets 6 and 11. The block is only unlocked, so the caller still has to free the
// handle.
std::vector<std::string> textList(DHANDLE h) {
  std::vector<std::string> out;
  const char* p = static_cast<const char*>(OSLockObject(h));
  WORD count;
  std::memcpy(&count, p, 2);
  const char* text = p + 2 + 2 * count;
  for (WORD i = 0; i < count; ++i) {
    WORD n;
    std::memcpy(&n, p + 2 + 2 * i, 2);
    out.emplace_back(text, n);
    text += n;
  }
  OSUnlockObject(h);
  return out;
}

TEST_F(AclTest, EntriesAddedUpdatedAndDeleted) {
  DHANDLE acl = NULLHANDLE;
  ASSERT_EQ(ACLCreate(&acl), NOERROR);
  EXPECT_TRUE(entries(acl).empty()) << "a new list is empty";
  ACL_PRIVILEGES roles = privileges({0, 15, 79});
  ASSERT_EQ(ACLAddEntry(acl, "CN=Ann Lee/O=Velkora", ACL_LEVEL_EDITOR, &roles, 0x0011), NOERROR);
  ASSERT_EQ(ACLAddEntry(acl, "Readers", ACL_LEVEL_READER, nullptr, 0), NOERROR);
  // The same name as the first entry in another case counts as a duplicate, although level and
  // privileges differ.
  EXPECT_EQ(ACLAddEntry(acl, "cn=ann lee/o=VELKORA", ACL_LEVEL_READER, nullptr, 0), ERR_ACL_ENTRY_EXISTS);
  EXPECT_EQ(ACLAddEntry(acl, "", ACL_LEVEL_READER, nullptr, 0), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(ACLAddEntry(acl, "Too High", ACL_LEVEL_MANAGER + 1, nullptr, 0), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(ACLAddEntry(acl, std::string(256, 'n').c_str(), 0, nullptr, 0), ERR_ACL_NAME_TOO_LONG);
  // 255 characters is the longest name accepted. The entry is deleted again under its upper-case
  // spelling, which leaves just the two entries that the checks below expect.
  EXPECT_EQ(ACLAddEntry(acl, std::string(255, 'n').c_str(), 0, nullptr, 0), NOERROR);
  EXPECT_EQ(ACLDeleteEntry(acl, std::string(255, 'N').c_str()), NOERROR);

  auto all = entries(acl);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, "CN=Ann Lee/O=Velkora");
  EXPECT_EQ(all[0].level, ACL_LEVEL_EDITOR);
  EXPECT_TRUE(same(all[0].privileges, roles));
  EXPECT_EQ(all[0].flags, 0x0011);
  EXPECT_EQ(all[1].name, "Readers");
  EXPECT_TRUE(same(all[1].privileges, ACL_PRIVILEGES{})) << "no set: no privileges";

  // Each update flag applies its own field and nothing else.
  ACL_PRIVILEGES other = privileges({5});
  // Here flags selects the fields to update, while the other members are the entry expected
  // afterwards. The rows build on each other: the level set by the second row is still expected in
  // the last one, so they can't be reordered.
  struct Case {
    WORD flags;
    const char* name;
    WORD level;
    bool otherPrivileges;
    WORD accessFlags;
  } cases[] = {
      {0, "Readers", ACL_LEVEL_READER, false, 0},
      {ACL_UPDATE_LEVEL, "Readers", ACL_LEVEL_AUTHOR, false, 0},
      {ACL_UPDATE_PRIVILEGES, "Readers", ACL_LEVEL_AUTHOR, true, 0},
      {ACL_UPDATE_FLAGS, "Readers", ACL_LEVEL_AUTHOR, true, 0x0101},
      {ACL_UPDATE_NAME, "All Readers", ACL_LEVEL_AUTHOR, true, 0x0101},
  };
  std::string current = "readers";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // Every row passes the same new values for all fields, so only c.flags decides which of them
    // arrive. With flags 0 the call succeeds and the entry stays as it was.
    ASSERT_EQ(ACLUpdateEntry(acl, current.c_str(), c.flags, "All Readers", ACL_LEVEL_AUTHOR, &other, 0x0101),
              NOERROR);
    Entry e = entries(acl)[1];
    EXPECT_EQ(e.name, c.name);
    EXPECT_EQ(e.level, c.level);
    EXPECT_TRUE(same(e.privileges, c.otherPrivileges ? other : ACL_PRIVILEGES{}));
    EXPECT_EQ(e.flags, c.accessFlags);
    // The last row renames the entry, so the next lookup has to use the name it now has. The first
    // lookup uses "readers" for "Readers", which also covers finding an entry regardless of case.
    current = e.name;
  }
  EXPECT_EQ(ACLUpdateEntry(acl, "all readers", ACL_UPDATE_NAME, "ALL READERS", 0, nullptr, 0), NOERROR)
      << "an entry may take its own name in another case";
  EXPECT_EQ(ACLUpdateEntry(acl, "Nobody", ACL_UPDATE_LEVEL, nullptr, 1, nullptr, 0), ERR_ACL_ENTRY_NOT_FOUND);
  // The name is taken, but level 1 would be acceptable by itself. The level check below would read
  // 1 if the level were applied before the name was refused.
  EXPECT_EQ(ACLUpdateEntry(acl, "All Readers", ACL_UPDATE_NAME | ACL_UPDATE_LEVEL, "cn=ann lee/o=velkora", 1,
                           nullptr, 0),
            ERR_ACL_ENTRY_EXISTS);
  // A null name is refused only because ACL_UPDATE_NAME asks for it; the ACL_UPDATE_LEVEL call
  // above passes null too and gets as far as looking for the entry.
  EXPECT_EQ(ACLUpdateEntry(acl, "All Readers", ACL_UPDATE_NAME, nullptr, 0, nullptr, 0), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(entries(acl)[1].level, ACL_LEVEL_AUTHOR) << "a refused update changes nothing";
  EXPECT_EQ(ACLDeleteEntry(acl, "Nobody"), ERR_ACL_ENTRY_NOT_FOUND);
  EXPECT_EQ(ACLDeleteEntry(acl, "CN=ANN LEE/O=VELKORA"), NOERROR);
  ASSERT_EQ(entries(acl).size(), 1u);
  EXPECT_EQ(entries(acl)[0].name, "ALL READERS");
  EXPECT_EQ(OSMemFree(acl), NOERROR);
}

TEST_F(AclTest, LookupFollowsTheNamesList) {
  DHANDLE acl = NULLHANDLE;
  ASSERT_EQ(ACLCreate(&acl), NOERROR);
  ASSERT_EQ(ACLSetPrivName(acl, 3, "Admin"), NOERROR);
  ASSERT_EQ(ACLSetPrivName(acl, 9, "Audit"), NOERROR);
  // Privilege 12 is given no name, so the lookup for Ann is expected to return its bit but only
  // the texts "Admin" and "Audit".
  ACL_PRIVILEGES exact = privileges({3, 9, 12}), sales = privileges({9}), none{};
  ASSERT_EQ(ACLAddEntry(acl, "ann lee", ACL_LEVEL_EDITOR, &exact, 1), NOERROR);
  ASSERT_EQ(ACLAddEntry(acl, "*/O=Velkora", ACL_LEVEL_READER, nullptr, 2), NOERROR);
  ASSERT_EQ(ACLAddEntry(acl, "*/OU=Sales/O=Velkora", ACL_LEVEL_AUTHOR, &sales, 3), NOERROR);

  struct Case {
    const char* user;
    bool withDefault;
    WORD level, flags;
    ACL_PRIVILEGES privileges;
    std::vector<std::string> names;
  } cases[] = {
      {"CN=Ann Lee/OU=Sales/O=Velkora", false, ACL_LEVEL_EDITOR, 1, exact, {"Admin", "Audit"}},
      {"CN=Bo Ek/OU=Sales/O=Velkora", false, ACL_LEVEL_AUTHOR, 3, sales, {"Audit"}},
      {"CN=Cy Fox/OU=Ops/O=Velkora", false, ACL_LEVEL_READER, 2, none, {}},
      {"CN=Di Gil/O=Elsewhere", true, ACL_LEVEL_DEPOSITOR, 4, none, {}},
      {"CN=Di Gil/O=Elsewhere", false, ACL_LEVEL_NOACCESS, 0, none, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + (c.withDefault ? " with -Default-" : ""));
    if (c.withDefault) {
      // The default entry exists for this one row and is removed at its end. The last row repeats
      // the same user without it and must fall to no access, with flags 0.
      ASSERT_EQ(ACLAddEntry(acl, "-default-", ACL_LEVEL_DEPOSITOR, nullptr, 4), NOERROR);
    }
    std::string names = namesList(c.user);
    // The outputs start with values that no row expects, so a lookup that left one unwritten would
    // fail, including in the row where nothing matches.
    WORD level = 0xFFFF, flags = 0xFFFF;
    ACL_PRIVILEGES found;
    std::memset(&found, 0xEE, sizeof found);
    DHANDLE privNames = NULLHANDLE;
    ASSERT_EQ(ACLLookupAccess(acl, names.data(), &level, &found, &flags, &privNames), NOERROR);
    EXPECT_EQ(level, c.level);
    EXPECT_EQ(flags, c.flags);
    EXPECT_TRUE(same(found, c.privileges));
    // A list handle comes back even when there are no names to report; it then holds a count of 0
    // and must be freed like the others.
    ASSERT_NE(privNames, NULLHANDLE);
    EXPECT_EQ(textList(privNames), c.names);
    EXPECT_EQ(OSMemFree(privNames), NOERROR);
    if (c.withDefault) {
      ASSERT_EQ(ACLDeleteEntry(acl, ACL_DEFAULT_NAME), NOERROR);
    }
  }
  WORD level = 0;
  ACL_PRIVILEGES found{};
  std::string names = namesList("Ann Lee");
  EXPECT_EQ(ACLLookupAccess(acl, names.data(), &level, &found, &level, nullptr), NOERROR)
      << "the privilege names are optional";
  EXPECT_EQ(ACLLookupAccess(acl, nullptr, &level, &found, &level, nullptr), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(OSMemFree(acl), NOERROR);
  // Checked after the list itself is freed, so a names list, privilege name list or ACL left
  // allocated by this test would show up in the count.
  EXPECT_EQ(openCount("memory"), 0);
}

TEST_F(AclTest, NamesFlagsAndTheirLimits) {
  DHANDLE acl = NULLHANDLE;
  ASSERT_EQ(ACLCreate(&acl), NOERROR);
  // Starting with "x" makes the empty result meaningful: the call has to write the terminator
  // itself.
  char server[MAXUSERNAME] = "x";
  ASSERT_EQ(ACLGetAdminServer(acl, server), NOERROR);
  EXPECT_STREQ(server, "") << "none yet";
  ASSERT_EQ(ACLSetAdminServer(acl, "CN=Hub/O=Velkora"), NOERROR);
  ASSERT_EQ(ACLGetAdminServer(acl, server), NOERROR);
  EXPECT_STREQ(server, "CN=Hub/O=Velkora");
  EXPECT_EQ(ACLSetAdminServer(acl, std::string(256, 's').c_str()), ERR_ACL_NAME_TOO_LONG);
  // Null clears the server name, and reading it back then gives an empty string with NOERROR.
  ASSERT_EQ(ACLSetAdminServer(acl, nullptr), NOERROR);
  ASSERT_EQ(ACLGetAdminServer(acl, server), NOERROR);
  EXPECT_STREQ(server, "");

  // A privilege name fills at most ACL_PRIVNAMEMAX bytes with its terminator.
  char name[ACL_PRIVNAMEMAX + 4];
  // The buffer is four bytes longer than the limit and filled with 'x', so a write beyond the
  // limit can be seen. The 15 digits and their terminator take indexes 0 to 15, and index 16 must
  // keep its 'x'.
  std::memset(name, 'x', sizeof name);
  ASSERT_EQ(ACLSetPrivName(acl, 79, "123456789012345"), NOERROR);
  ASSERT_EQ(ACLGetPrivName(acl, 79, name), NOERROR);
  EXPECT_STREQ(name, "123456789012345");
  EXPECT_EQ(name[ACL_PRIVNAMEMAX], 'x') << "nothing written past the buffer's size";
  EXPECT_EQ(ACLSetPrivName(acl, 79, "1234567890123456"), ERR_ACL_NAME_TOO_LONG);
  ASSERT_EQ(ACLGetPrivName(acl, 79, name), NOERROR);
  EXPECT_STREQ(name, "123456789012345") << "a refused name leaves the old one";
  // Privileges are numbered from 0, so 79 is the last valid one and 80 the first refused. The
  // range is checked when reading as well as when setting.
  EXPECT_EQ(ACLSetPrivName(acl, 80, "Late"), ERR_ACL_PRIVILEGE_RANGE);
  EXPECT_EQ(ACLGetPrivName(acl, 0xFFFF, name), ERR_ACL_PRIVILEGE_RANGE);
  ASSERT_EQ(ACLGetPrivName(acl, 0, name), NOERROR);
  EXPECT_STREQ(name, "");

  DWORD flags = 7;
  ASSERT_EQ(ACLGetFlags(acl, &flags), NOERROR);
  EXPECT_EQ(flags, 0u);
  // The value has its top bit and some low bits set, so flags cut to 16 bits on the way in or out
  // would not compare equal.
  ASSERT_EQ(ACLSetFlags(acl, 0x80000101u), NOERROR);
  ASSERT_EQ(ACLGetFlags(acl, &flags), NOERROR);
  EXPECT_EQ(flags, 0x80000101u);
  EXPECT_EQ(ACLGetFlags(acl, nullptr), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(OSMemFree(acl), NOERROR);
  EXPECT_EQ(ACLGetFlags(acl, &flags), ERR_INVALID_HANDLE);
}

TEST_F(AclTest, HistoryKeepsTheNewestChanges) {
  DHANDLE acl = NULLHANDLE;
  ASSERT_EQ(ACLCreate(&acl), NOERROR);
  // Both outputs start with junk to show that an empty history overwrites them. It yields
  // NULLHANDLE, so there is nothing to free at this point.
  DHANDLE history = 0x1234;
  WORD count = 9;
  ASSERT_EQ(ACLGetHistory(acl, &history, &count), NOERROR);
  EXPECT_EQ(history, NULLHANDLE);
  EXPECT_EQ(count, 0);
  for (int i = 0; i < 25; ++i) ASSERT_EQ(ACLAddEntry(acl, ("User " + std::to_string(i)).c_str(), 2, nullptr, 0), NOERROR);
  ASSERT_EQ(ACLDeleteEntry(acl, "user 3"), NOERROR);
  ASSERT_EQ(ACLGetHistory(acl, &history, &count), NOERROR);
  // 25 additions and one deletion make 26 changes, of which 20 are kept. The six oldest, User 0 to
  // User 5, drop out, so the first line is about User 6. The deletion was asked for as "user 3",
  // but the history shows the entry's stored spelling.
  ASSERT_EQ(count, 20);
  const char* text = static_cast<const char*>(OSLockObject(history));
  std::vector<std::string> lines;
  // The lines follow one another, each ending in a zero byte. The step expression runs after the
  // body, so lines.back() is the line just read, and its size plus 1 leads to the next.
  for (WORD i = 0; i < count; ++i, text += lines.back().size() + 1) lines.emplace_back(text);
  OSUnlockObject(history);
  EXPECT_EQ(lines.front(), "added User 6");
  EXPECT_EQ(lines.back(), "deleted User 3");
  EXPECT_EQ(OSMemFree(history), NOERROR);
  EXPECT_EQ(OSMemFree(acl), NOERROR);
}

TEST_F(AclTest, KeptWithTheDatabase) {
  DHANDLE acl = NULLHANDLE;
  ASSERT_EQ(NSFDbReadACL(db_, &acl), NOERROR);
  auto initial = entries(acl);
  ASSERT_EQ(initial.size(), 2u);
  EXPECT_EQ(initial[0].name, ACL_DEFAULT_NAME);
  EXPECT_EQ(initial[1].name, "CN=Stand In/O=Velkora");
  EXPECT_EQ(initial[1].level, ACL_LEVEL_MANAGER);

  ACL_PRIVILEGES roles = privileges({7});
  ASSERT_EQ(ACLAddEntry(acl, "Ann", ACL_LEVEL_AUTHOR, &roles, 5), NOERROR);
  ASSERT_EQ(ACLSetPrivName(acl, 7, "Clerk"), NOERROR);
  ASSERT_EQ(ACLSetAdminServer(acl, "Hub"), NOERROR);
  ASSERT_EQ(ACLSetFlags(acl, 3), NOERROR);
  DHANDLE unchanged = NULLHANDLE;
  ASSERT_EQ(NSFDbReadACL(db_, &unchanged), NOERROR);
  EXPECT_EQ(entries(unchanged).size(), 2u) << "changes stay with the handle until stored";
  EXPECT_EQ(OSMemFree(unchanged), NOERROR);

  // The transaction has to begin before the store, since the rollback at the end is what must undo
  // it. The read that follows the store happens inside the transaction and already sees the new
  // list.
  ASSERT_EQ(NSFTransactionBegin(db_, 0), NOERROR);
  ASSERT_EQ(NSFDbStoreACL(db_, acl, 0, 0), NOERROR);
  DHANDLE stored = NULLHANDLE;
  ASSERT_EQ(NSFDbReadACL(db_, &stored), NOERROR);
  auto all = entries(stored);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2].name, "Ann");
  EXPECT_TRUE(same(all[2].privileges, roles));
  EXPECT_EQ(all[2].flags, 5);
  char text[MAXUSERNAME];
  ASSERT_EQ(ACLGetPrivName(stored, 7, text), NOERROR);
  EXPECT_STREQ(text, "Clerk");
  ASSERT_EQ(ACLGetAdminServer(stored, text), NOERROR);
  EXPECT_STREQ(text, "Hub");
  DWORD flags = 0;
  ASSERT_EQ(ACLGetFlags(stored, &flags), NOERROR);
  EXPECT_EQ(flags, 3u);
  WORD count = 0;
  DHANDLE history = NULLHANDLE;
  ASSERT_EQ(ACLGetHistory(stored, &history, &count), NOERROR);
  // The four are the added entry, the privilege name, the admin server and the flags, so each
  // setter records a change too. The two entries the database started with add none.
  EXPECT_EQ(count, 4) << "the history travels with the list";
  EXPECT_EQ(OSMemFree(history), NOERROR);
  EXPECT_EQ(OSMemFree(stored), NOERROR);

  ASSERT_EQ(NSFTransactionRollback(db_), NOERROR);
  ASSERT_EQ(NSFDbReadACL(db_, &stored), NOERROR);
  EXPECT_EQ(entries(stored).size(), 2u) << "a rollback restores the list";
  EXPECT_EQ(OSMemFree(stored), NOERROR);
  EXPECT_EQ(OSMemFree(acl), NOERROR);
}

TEST_F(AclTest, EveryFunctionCanBeMadeToFail) {
  DHANDLE acl = NULLHANDLE;
  // This list is made before any fault is set, because the later ACLCreate is meant to fail and
  // the other calls need a valid handle.
  ASSERT_EQ(ACLCreate(&acl), NOERROR);
  const STATUS kFault = 0x4000 | 413;
  const char* functions[] = {"ACLCreate", "ACLGetFlags", "ACLSetFlags", "ACLAddEntry", "ACLUpdateEntry",
                             "ACLDeleteEntry", "ACLEnumEntries", "ACLLookupAccess", "ACLGetAdminServer",
                             "ACLSetAdminServer", "ACLGetPrivName", "ACLSetPrivName", "ACLGetHistory"};
  for (const char* f : functions) StandinFail(f, 1, kFault);
  // Recording starts after the first ACLCreate, which is why the count expected for that function
  // below is 1 although the test calls it twice.
  StandinRecord(TRUE);
  DHANDLE h = NULLHANDLE;
  DWORD flags = 0;
  WORD w = 0;
  ACL_PRIVILEGES set{};
  char text[MAXUSERNAME];
  std::string names = namesList("Ann");
  std::vector<Entry> seen;
  EXPECT_EQ(ACLCreate(&h), kFault);
  EXPECT_EQ(ACLGetFlags(acl, &flags), kFault);
  EXPECT_EQ(ACLSetFlags(acl, 1), kFault);
  EXPECT_EQ(ACLAddEntry(acl, "Ann", 1, nullptr, 0), kFault);
  // "Ann" is not in the list, as adding her just failed. The set fault is still expected here and
  // for the deletion, not ERR_ACL_ENTRY_NOT_FOUND.
  EXPECT_EQ(ACLUpdateEntry(acl, "Ann", 0, nullptr, 0, nullptr, 0), kFault);
  EXPECT_EQ(ACLDeleteEntry(acl, "Ann"), kFault);
  EXPECT_EQ(ACLEnumEntries(acl, collectEntry, &seen), kFault);
  EXPECT_EQ(ACLLookupAccess(acl, names.data(), &w, &set, &w, &h), kFault);
  EXPECT_EQ(ACLGetAdminServer(acl, text), kFault);
  EXPECT_EQ(ACLSetAdminServer(acl, "Hub"), kFault);
  EXPECT_EQ(ACLGetPrivName(acl, 1, text), kFault);
  EXPECT_EQ(ACLSetPrivName(acl, 1, "Role"), kFault);
  EXPECT_EQ(ACLGetHistory(acl, &h, &w), kFault);
  for (const char* f : functions) EXPECT_EQ(StandinCallCount(f), 1u) << f;
  // h was passed to the create, lookup and history calls in turn, so a failed call must not leave
  // a handle in it. The real list stays in acl and is freed below.
  EXPECT_EQ(h, NULLHANDLE);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(OSMemFree(acl), NOERROR);
}

}  // namespace
