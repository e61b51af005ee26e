// ID tables as whole sets: copies, set operations between tables (the same one twice
// included), the stateless scan, and the header that OSLockObject shows, through which the
// locked-table functions read and write flags and time.
#include "store_support.h"


using namespace standin_test;

namespace {

using IdTables = Started;

// This flag is combined with a note ID, so 4 and kDeleted | 4 are two separate entries of a table
// and no operation may merge them.
constexpr NOTEID kDeleted = NOTEID_DELETED;

// The caller owns the returned handle and must give it to IDDestroyTable; the tests that check for
// zero open tables fail otherwise.
DHANDLE tableOf(const std::vector<NOTEID>& ids) {
  DHANDLE h = NULLHANDLE;
  EXPECT_EQ(IDCreateTable(sizeof(NOTEID), &h), NOERROR);
  for (NOTEID id : ids) EXPECT_EQ(IDInsert(h, id, nullptr), NOERROR);
  return h;
}

// A braced list is no expression and cannot stand as an argument of EXPECT_EQ; this turns it into
// a vector that can.
std::vector<NOTEID> ids(std::initializer_list<NOTEID> list) { return list; }

TEST_F(IdTables, SetOperationsBetweenTwoTables) {
  struct Case {
    const char* name;
    // The inserted and deleted lists are what the target holds after the other table is added to
    // it or taken from it. All expected lists are in ascending order, the order in which a table
    // gives out its IDs.
    std::vector<NOTEID> target, other, inserted, deleted, intersection;
    bool equal;
  } cases[] = {
      {"overlap", {4, 8, 12}, {8, 12, 16}, {4, 8, 12, 16}, {4}, {8, 12}, false},
      {"disjoint", {4}, {8}, {4, 8}, {4}, {}, false},
      {"equal", {4, 8}, {8, 4}, {4, 8}, {}, {4, 8}, true},
      {"both empty", {}, {}, {}, {}, {}, true},
      {"deletion markers", {4, kDeleted | 4}, {kDeleted | 4, kDeleted | 8},
       {4, kDeleted | 4, kDeleted | 8}, {4}, {kDeleted | 4}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DHANDLE other = tableOf(c.other);
    // Two copies of the target are needed: a is changed by the insert, so the delete must start
    // from an untouched b.
    DHANDLE a = tableOf(c.target), b = tableOf(c.target);
    // Comparing and intersecting come before the insert, while the table still holds the target's
    // own IDs.
    EXPECT_EQ(IDAreTablesEqual(a, other), c.equal ? TRUE : FALSE);
    DHANDLE both = NULLHANDLE;
    ASSERT_EQ(IDTableIntersect(a, other, &both), NOERROR);
    // The intersection is a new table with its own handle, and it is destroyed with the others.
    EXPECT_EQ(idTable(both), c.intersection);
    ASSERT_EQ(IDInsertTable(a, other), NOERROR);
    EXPECT_EQ(idTable(a), c.inserted);
    ASSERT_EQ(IDDeleteTable(b, other), NOERROR);
    EXPECT_EQ(idTable(b), c.deleted);
    for (DHANDLE h : {other, a, b, both}) EXPECT_EQ(IDDestroyTable(h), NOERROR);
  }
  EXPECT_EQ(openCount("idtable"), 0);
}

// Each two-table operation takes the table's lock once per table: given one handle twice
// it must neither wait for itself nor lose IDs.
TEST_F(IdTables, OneTableGivenTwice) {
  DHANDLE t = tableOf({4, kDeleted | 8});
  EXPECT_EQ(IDAreTablesEqual(t, t), TRUE);
  DHANDLE both = NULLHANDLE;
  ASSERT_EQ(IDTableIntersect(t, t, &both), NOERROR);
  EXPECT_EQ(idTable(both), ids({4, kDeleted | 8}));
  ASSERT_EQ(IDInsertTable(t, t), NOERROR);
  EXPECT_EQ(idTable(t), ids({4, kDeleted | 8}));
  // Taking a table away from itself empties it but keeps the handle valid. An implementation that
  // removed entries while walking the same list could skip some, and the count of 0 rules that
  // out.
  ASSERT_EQ(IDDeleteTable(t, t), NOERROR);
  EXPECT_EQ(IDEntries(t), 0u);
  EXPECT_EQ(IDDestroyTable(t), NOERROR);
  // The intersection of a table with itself is a separate table, so destroying the source first
  // does not affect it.
  EXPECT_EQ(IDDestroyTable(both), NOERROR);
}

TEST_F(IdTables, RefusalsWriteNothing) {
  DHANDLE t = tableOf({4});
  // A recognisable value that no call here may overwrite; it is compared after the refusals that
  // were given its address.
  DHANDLE out = 0x12345678;
  EXPECT_EQ(IDTableIntersect(t, t, nullptr), ERR_INVALID_ARGUMENT);
  EXPECT_EQ(IDTableIntersect(t, 0x80000000u, &out), ERR_INVALID_HANDLE);
  EXPECT_EQ(IDTableCopy(0x80000000u, &out), ERR_INVALID_HANDLE);
  EXPECT_EQ(out, 0x12345678u);
  // The bad handle is tried as the source here and as the target in the next line, since either
  // one must be refused before the other table is changed.
  EXPECT_EQ(IDInsertTable(t, 0x80000000u), ERR_INVALID_HANDLE);
  EXPECT_EQ(IDDeleteTable(0x80000000u, t), ERR_INVALID_HANDLE);
  EXPECT_EQ(IDDeleteAll(0x80000000u), ERR_INVALID_HANDLE);
  // These two return no status, so a bad handle shows as "not equal" and as size 0.
  EXPECT_EQ(IDAreTablesEqual(t, 0x80000000u), FALSE);
  EXPECT_EQ(IDTableSize(0x80000000u), 0u);
  EXPECT_EQ(idTable(t), ids({4}));
  EXPECT_EQ(IDDestroyTable(t), NOERROR);
  EXPECT_EQ(openCount("idtable"), 0);
}

// No cursor: each step starts from the ID it is given, so two walks of one table do not
// disturb each other and changes between steps are seen.
TEST_F(IdTables, ScanAnswersTheNextIdAboveTheOneGiven) {
  DHANDLE t = tableOf({8, 20, kDeleted | 4});
  // With the first flag set, the incoming value is ignored: the scan starts at the lowest ID, 8,
  // although 12345 lies above it.
  NOTEID id = 12345;
  EXPECT_EQ(IDScan(t, TRUE, &id), TRUE);
  EXPECT_EQ(id, 8u);
  // A second walk that starts at 8 without any earlier call; it must not move the first one, whose
  // position is just the caller's own variable.
  NOTEID other = 8;
  EXPECT_EQ(IDScan(t, FALSE, &other), TRUE);
  EXPECT_EQ(other, 20u);
  id = 9;
  EXPECT_EQ(IDScan(t, FALSE, &id), TRUE) << "9 is not in the table; the next above it is";
  EXPECT_EQ(id, 20u);
  EXPECT_EQ(IDScan(t, FALSE, &id), TRUE);
  EXPECT_EQ(id, kDeleted | 4) << "deletion markers are IDs like any other, last in order";
  EXPECT_EQ(IDScan(t, FALSE, &id), FALSE);
  EXPECT_EQ(id, kDeleted | 4) << "the end writes nothing";
  id = 0;
  EXPECT_EQ(IDScan(t, FALSE, &id), TRUE) << "no walk needs to begin with first";
  EXPECT_EQ(id, 8u);
  EXPECT_EQ(IDDeleteAll(t), NOERROR);
  // On an empty table even a scan from the start answers FALSE and leaves the variable as it was.
  id = 77;
  EXPECT_EQ(IDScan(t, TRUE, &id), FALSE);
  EXPECT_EQ(id, 77u);
  EXPECT_EQ(IDDestroyTable(t), NOERROR);
}

TEST_F(IdTables, LockedHeaderHoldsFlagsAndTime) {
  DHANDLE t = tableOf({4, 8, kDeleted | 12});
  // The pointer leads to the table's own header, not to a snapshot. It may be used until the
  // matching unlock.
  auto* header = static_cast<IDTABLE_HEADER*>(OSLockObject(t));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Count, 3u);
  // The size is asked for by address and by handle, and the two must agree: the header plus three
  // IDs.
  EXPECT_EQ(IDTableSizeP(header), IDTableSize(t));
  EXPECT_EQ(IDTableSize(t), sizeof(IDTABLE_HEADER) + 3 * sizeof(NOTEID));

  IDTableSetFlags(header, 0xA5F0);
  EXPECT_EQ(header->Flags, 0xA5F0) << "the flags live in the locked memory";
  header->Flags = 0x0102;
  EXPECT_EQ(IDTableFlags(header), 0x0102);
  // The second word has its top bit set, so a conversion that lost or extended the sign would
  // change it.
  TIMEDATE when{{0x11223344u, 0x80556677u}};
  IDTableSetTime(header, when);
  EXPECT_TRUE(header->Time == when);
  EXPECT_TRUE(IDTableTime(header) == when);

  // Inserting while the table is locked must neither block nor move the header, because the caller
  // still holds the address.
  EXPECT_EQ(IDInsert(t, 16, nullptr), NOERROR);
  EXPECT_EQ(header->Count, 4u) << "the header follows changes made while locked";
  EXPECT_EQ(IDTableSizeP(header), IDTableSize(t));

  DHANDLE copy = NULLHANDLE;
  // The copy is made after the insert and after the flags and time were set, so it carries all of
  // them, ID 16 included.
  ASSERT_EQ(IDTableCopy(t, &copy), NOERROR);
  // One lock takes one unlock; the second has nothing left to release.
  EXPECT_EQ(OSUnlockObject(t), TRUE);
  EXPECT_EQ(OSUnlockObject(t), FALSE) << "not locked any more";

  // Unlocked, the address is refused: nothing read, nothing written.
  EXPECT_EQ(IDTableFlags(header), 0);
  // From here on the old address is only handed to functions that look it up first. The test
  // itself no longer reads through it.
  EXPECT_EQ(IDTableSizeP(header), 0u);
  IDTableSetFlags(header, 0xFFFF);
  EXPECT_TRUE(IDTableTime(header) == TIMEDATE{});
  int local = 0;
  EXPECT_EQ(IDTableFlags(&local), 0) << "an address that is no table's header";

  auto* copied = static_cast<IDTABLE_HEADER*>(OSLockObject(copy));
  ASSERT_NE(copied, nullptr);
  // Just the addresses are compared here; the old one is not followed.
  EXPECT_NE(copied, header) << "the copy has a header of its own";
  EXPECT_EQ(IDTableFlags(copied), 0x0102) << "a copy keeps flags and time";
  EXPECT_TRUE(IDTableTime(copied) == when);
  EXPECT_EQ(idTable(copy), ids({4, 8, 16, kDeleted | 12}));
  EXPECT_EQ(OSUnlockObject(copy), TRUE);
  EXPECT_EQ(OSMemFree(t), ERR_INVALID_HANDLE) << "tables are destroyed with IDDestroyTable";
  EXPECT_EQ(IDDestroyTable(copy), NOERROR);
  EXPECT_EQ(IDDestroyTable(t), NOERROR);
  // A destroyed handle can no longer be locked, which shows that the handle was retired along with
  // the memory.
  EXPECT_EQ(OSLockObject(t), nullptr);
  EXPECT_EQ(openCount("idtable"), 0);
}

TEST_F(IdTables, EveryFunctionCanBeMadeToFail) {
  DHANDLE t = tableOf({4});
  auto* header = static_cast<IDTABLE_HEADER*>(OSLockObject(t));
  // Set before the faults are armed, so that there is a known value which the refused calls must
  // preserve.
  IDTableSetFlags(header, 7);
  const STATUS kFault = 0x8000 | 0x3E30;
  // Each function is armed for its first call from here on, so the checks below call each one once
  // and the order among them does not matter.
  for (const char* name : {"IDTableCopy", "IDDeleteAll", "IDInsertTable", "IDDeleteTable",
                           "IDTableIntersect", "IDAreTablesEqual", "IDTableSize", "IDTableSizeP",
                           "IDTableFlags", "IDTableSetFlags", "IDTableTime", "IDTableSetTime"})
    StandinFail(name, 1, kFault);
  DHANDLE out = NULLHANDLE;
  EXPECT_EQ(IDTableCopy(t, &out), kFault);
  EXPECT_EQ(IDDeleteAll(t), kFault);
  EXPECT_EQ(IDInsertTable(t, t), kFault);
  EXPECT_EQ(IDDeleteTable(t, t), kFault);
  EXPECT_EQ(IDTableIntersect(t, t, &out), kFault);
  EXPECT_EQ(out, NULLHANDLE);
  // Functions without a status cannot pass on the fault code; they give the same empty answers as
  // for a bad handle: FALSE, 0 or a zero time.
  EXPECT_EQ(IDAreTablesEqual(t, t), FALSE);
  EXPECT_EQ(IDTableSize(t), 0u);
  EXPECT_EQ(IDTableSizeP(header), 0u);
  EXPECT_EQ(IDTableFlags(header), 0);
  IDTableSetFlags(header, 9);
  EXPECT_TRUE(IDTableTime(header) == TIMEDATE{});
  IDTableSetTime(header, TIMEDATE{{1, 2}});
  // Read straight from the locked memory, so the check does not depend on the functions that were
  // made to fail.
  EXPECT_EQ(header->Flags, 7) << "a refused set writes nothing";
  // A new table's time is all zero, and it must still be so after the refused set.
  EXPECT_TRUE(header->Time == TIMEDATE{});
  EXPECT_EQ(idTable(t), ids({4}));
  OSUnlockObject(t);
  EXPECT_EQ(IDDestroyTable(t), NOERROR);
}

}  // namespace
