// ID tables: sets of note IDs behind an "idtable" handle, kept in ascending unsigned order
// (so IDs with NOTEID_DELETED set sort last and are otherwise IDs like any other).
//
// OSLockObject on a table's handle gives the table's header (IDTABLE_HEADER): its count, flags
// and time. The functions that take a locked table find the table by that address, and
// refuse an address that is not the header of a table locked at the time.
#include "nsf_store.h"

#include <notesapi/nsf.h>
#include <notesapi/standin_control.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>

using standin::Call;

namespace standin {
namespace {

struct IdTable {
  std::set<NOTEID> ids;
  // Never moves while the table lives: a locked address stays valid until the table is
  // destroyed.
  std::unique_ptr<IDTABLE_HEADER> header = std::make_unique<IDTABLE_HEADER>();
  int locks = 0;
};

HandleTable<IdTable>& tables() {
  static auto* table = new HandleTable<IdTable>("idtable");
  return *table;
}

// Header address -> handle, for the functions that take a locked table. Its lock is never
// held while the handle table's is taken, nor the other way round.
struct Headers {
  std::mutex mutex;
  std::map<const void*, DHANDLE> handles;
};

Headers& headers() {
  static auto* all = new Headers;
  return *all;
}

// Under the table's lock, after every change of its IDs. (Sizes come from the set itself:
// the header is memory the caller may write.)
void counted(IdTable& t) { t.header->Count = static_cast<DWORD>(t.ids.size()); }

DHANDLE addTable(IdTable t) {
  counted(t);
  const void* address = t.header.get();
  DHANDLE h = tables().add(std::move(t));
  std::lock_guard<std::mutex> lock(headers().mutex);
  headers().handles[address] = h;
  return h;
}

bool destroyTable(DHANDLE h) {
  auto t = tables().take(h);
  if (!t) return false;
  std::lock_guard<std::mutex> lock(headers().mutex);
  headers().handles.erase(t->header.get());
  return true;
}

// A copy of a table's IDs, taken under its lock alone, so that a two-table operation given
// one handle twice never waits for itself. Nothing for an unknown handle.
std::optional<std::set<NOTEID>> idsOf(DHANDLE h) {
  std::optional<std::set<NOTEID>> out;
  tables().with(h, [&](IdTable& t) { out = t.ids; });
  return out;
}

// Runs f(IdTable&) on the table whose header is at `address`, if that table is locked.
template <class F>
bool withLocked(const void* address, F&& f) {
  DHANDLE h = NULLHANDLE;
  {
    std::lock_guard<std::mutex> lock(headers().mutex);
    auto it = headers().handles.find(address);
    if (it == headers().handles.end()) return false;
    h = it->second;
  }
  bool locked = false;
  tables().with(h, [&](IdTable& t) {
    if (t.locks <= 0) return;
    locked = true;
    f(t);
  });
  return locked;
}

DWORD sizeOf(DWORD count) { return static_cast<DWORD>(sizeof(IDTABLE_HEADER)) + count * sizeof(NOTEID); }

}  // namespace

DHANDLE idTableNew(const std::vector<NOTEID>& ids) {
  IdTable t;
  t.ids.insert(ids.begin(), ids.end());
  return addTable(std::move(t));
}

bool idTableIds(DHANDLE h, std::vector<NOTEID>& out) {
  auto ids = idsOf(h);
  if (!ids) return false;
  out.assign(ids->begin(), ids->end());
  return true;
}

bool idTableDestroy(DHANDLE h) { return destroyTable(h); }

void* idTableLock(DHANDLE h) {
  void* address = nullptr;
  tables().with(h, [&](IdTable& t) {
    ++t.locks;
    address = t.header.get();
  });
  return address;
}

int idTableUnlock(DHANDLE h) {
  int answer = -1;
  tables().with(h, [&](IdTable& t) {
    answer = t.locks > 0 ? 1 : 0;
    if (t.locks > 0) --t.locks;
  });
  return answer;
}

}  // namespace standin

using standin::IdTable;
using standin::tables;

// The alignment is accepted and not used.
STATUS IDCreateTable(DWORD alignment, DHANDLE* rethTable) {
  Call call(__func__);
  call.arg("alignment", alignment).ptr("rethTable", rethTable);
  if (STATUS s = call.begin()) return s;
  if (rethTable == nullptr) return ERR_INVALID_ARGUMENT;
  *rethTable = standin::addTable(IdTable{});
  return NOERROR;
}

// The copy has the source's IDs, flags and time, and is not locked.
STATUS IDTableCopy(DHANDLE hTable, DHANDLE* rethTable) {
  Call call(__func__);
  call.handle("hTable", hTable).ptr("rethTable", rethTable);
  if (STATUS s = call.begin()) return s;
  if (rethTable == nullptr) return ERR_INVALID_ARGUMENT;
  IdTable copy;
  if (!tables().with(hTable, [&](IdTable& t) {
        copy.ids = t.ids;
        *copy.header = *t.header;
      }))
    return ERR_INVALID_HANDLE;
  *rethTable = standin::addTable(std::move(copy));
  return NOERROR;
}

STATUS IDDestroyTable(DHANDLE hTable) {
  Call call(__func__);
  call.handle("hTable", hTable);
  if (STATUS s = call.begin()) return s;
  return standin::destroyTable(hTable) ? NOERROR : ERR_INVALID_HANDLE;
}

STATUS IDInsert(DHANDLE hTable, NOTEID id, BOOL* retInserted) {
  Call call(__func__);
  call.handle("hTable", hTable).arg("id", id).ptr("retInserted", retInserted);
  if (STATUS s = call.begin()) return s;
  bool inserted = false;
  if (!tables().with(hTable, [&](IdTable& t) {
        inserted = t.ids.insert(id).second;
        standin::counted(t);
      }))
    return ERR_INVALID_HANDLE;
  if (retInserted != nullptr) *retInserted = inserted ? TRUE : FALSE;
  return NOERROR;
}

STATUS IDDelete(DHANDLE hTable, NOTEID id, BOOL* retDeleted) {
  Call call(__func__);
  call.handle("hTable", hTable).arg("id", id).ptr("retDeleted", retDeleted);
  if (STATUS s = call.begin()) return s;
  bool deleted = false;
  if (!tables().with(hTable, [&](IdTable& t) {
        deleted = t.ids.erase(id) != 0;
        standin::counted(t);
      }))
    return ERR_INVALID_HANDLE;
  if (retDeleted != nullptr) *retDeleted = deleted ? TRUE : FALSE;
  return NOERROR;
}

DWORD IDEntries(DHANDLE hTable) {
  Call call(__func__);
  call.handle("hTable", hTable);
  if (call.begin()) return 0;
  DWORD n = 0;
  tables().with(hTable, [&](IdTable& t) { n = static_cast<DWORD>(t.ids.size()); });
  return n;
}

BOOL IDIsPresent(DHANDLE hTable, NOTEID id) {
  Call call(__func__);
  call.handle("hTable", hTable).arg("id", id);
  if (call.begin()) return FALSE;
  BOOL present = FALSE;
  tables().with(hTable, [&](IdTable& t) { present = t.ids.count(id) ? TRUE : FALSE; });
  return present;
}

// Visits a copy taken at the start, so the routine may change the table.
STATUS IDEnumerate(DHANDLE hTable, IDENUMERATEPROC routine, void* context) {
  Call call(__func__);
  call.handle("hTable", hTable).ptr("routine", routine).ptr("context", context);
  if (STATUS s = call.begin()) return s;
  if (routine == nullptr) return ERR_INVALID_ARGUMENT;
  auto ids = standin::idsOf(hTable);
  if (!ids) return ERR_INVALID_HANDLE;
  for (NOTEID id : *ids)
    if (STATUS s = routine(context, id)) return s;
  return NOERROR;
}

// No cursor is kept: after `first`, each call answers the smallest ID above the one in
// *retID, so inserts and deletes between calls are seen and walks do not disturb each
// other. *retID is left as it was when the answer is FALSE.
BOOL IDScan(DHANDLE hTable, BOOL first, NOTEID* retID) {
  Call call(__func__);
  call.handle("hTable", hTable).arg("first", first).ptr("retID", retID);
  if (call.begin()) return FALSE;
  if (retID == nullptr) return FALSE;
  BOOL found = FALSE;
  tables().with(hTable, [&](IdTable& t) {
    auto it = first ? t.ids.begin() : t.ids.upper_bound(*retID);
    if (it == t.ids.end()) return;
    *retID = *it;
    found = TRUE;
  });
  return found;
}

STATUS IDDeleteAll(DHANDLE hTable) {
  Call call(__func__);
  call.handle("hTable", hTable);
  if (STATUS s = call.begin()) return s;
  return tables().with(hTable,
                       [&](IdTable& t) {
                         t.ids.clear();
                         standin::counted(t);
                       })
             ? NOERROR
             : ERR_INVALID_HANDLE;
}

STATUS IDInsertTable(DHANDLE hTable, DHANDLE hIDsToAdd) {
  Call call(__func__);
  call.handle("hTable", hTable).handle("hIDsToAdd", hIDsToAdd);
  if (STATUS s = call.begin()) return s;
  auto add = standin::idsOf(hIDsToAdd);
  if (!add) return ERR_INVALID_HANDLE;
  return tables().with(hTable,
                       [&](IdTable& t) {
                         t.ids.insert(add->begin(), add->end());
                         standin::counted(t);
                       })
             ? NOERROR
             : ERR_INVALID_HANDLE;
}

STATUS IDDeleteTable(DHANDLE hTable, DHANDLE hIDsToDelete) {
  Call call(__func__);
  call.handle("hTable", hTable).handle("hIDsToDelete", hIDsToDelete);
  if (STATUS s = call.begin()) return s;
  auto remove = standin::idsOf(hIDsToDelete);
  if (!remove) return ERR_INVALID_HANDLE;
  return tables().with(hTable,
                       [&](IdTable& t) {
                         for (NOTEID id : *remove) t.ids.erase(id);
                         standin::counted(t);
                       })
             ? NOERROR
             : ERR_INVALID_HANDLE;
}

// A new table (flags and time zero) of the IDs in both sources.
STATUS IDTableIntersect(DHANDLE hSrc1Table, DHANDLE hSrc2Table, DHANDLE* rethDstTable) {
  Call call(__func__);
  call.handle("hSrc1Table", hSrc1Table).handle("hSrc2Table", hSrc2Table).ptr("rethDstTable", rethDstTable);
  if (STATUS s = call.begin()) return s;
  if (rethDstTable == nullptr) return ERR_INVALID_ARGUMENT;
  auto one = standin::idsOf(hSrc1Table);
  auto two = standin::idsOf(hSrc2Table);
  if (!one || !two) return ERR_INVALID_HANDLE;
  IdTable both;
  std::set_intersection(one->begin(), one->end(), two->begin(), two->end(),
                        std::inserter(both.ids, both.ids.end()));
  *rethDstTable = standin::addTable(std::move(both));
  return NOERROR;
}

// The same IDs; flags and times are not compared. FALSE when either handle is not a table.
BOOL IDAreTablesEqual(DHANDLE hSrc1Table, DHANDLE hSrc2Table) {
  Call call(__func__);
  call.handle("hSrc1Table", hSrc1Table).handle("hSrc2Table", hSrc2Table);
  if (call.begin()) return FALSE;
  auto one = standin::idsOf(hSrc1Table);
  auto two = standin::idsOf(hSrc2Table);
  return one && two && *one == *two ? TRUE : FALSE;
}

DWORD IDTableSize(DHANDLE hTable) {
  Call call(__func__);
  call.handle("hTable", hTable);
  if (call.begin()) return 0;
  DWORD size = 0;
  tables().with(hTable, [&](IdTable& t) { size = standin::sizeOf(static_cast<DWORD>(t.ids.size())); });
  return size;
}

DWORD IDTableSizeP(const void* pIDTable) {
  Call call(__func__);
  call.ptr("pIDTable", pIDTable);
  if (call.begin()) return 0;
  DWORD size = 0;
  standin::withLocked(pIDTable, [&](IdTable& t) { size = standin::sizeOf(static_cast<DWORD>(t.ids.size())); });
  return size;
}

WORD IDTableFlags(const void* pIDTable) {
  Call call(__func__);
  call.ptr("pIDTable", pIDTable);
  if (call.begin()) return 0;
  WORD flags = 0;
  standin::withLocked(pIDTable, [&](IdTable& t) { flags = t.header->Flags; });
  return flags;
}

void IDTableSetFlags(void* pIDTable, WORD flags) {
  Call call(__func__);
  call.ptr("pIDTable", pIDTable).arg("flags", flags);
  if (call.begin()) return;
  standin::withLocked(pIDTable, [&](IdTable& t) { t.header->Flags = flags; });
}

TIMEDATE IDTableTime(const void* pIDTable) {
  Call call(__func__);
  call.ptr("pIDTable", pIDTable);
  TIMEDATE time{};
  if (call.begin()) return time;
  standin::withLocked(pIDTable, [&](IdTable& t) { time = t.header->Time; });
  return time;
}

void IDTableSetTime(void* pIDTable, TIMEDATE time) {
  Call call(__func__);
  call.ptr("pIDTable", pIDTable).arg("time[0]", time.Innards[0]).arg("time[1]", time.Innards[1]);
  if (call.begin()) return;
  standin::withLocked(pIDTable, [&](IdTable& t) { t.header->Time = time; });
}

size_t StandinIdTable(DHANDLE hTable, NOTEID* ids, size_t size) {
  size_t n = static_cast<size_t>(-1);
  tables().with(hTable, [&](IdTable& t) {
    n = t.ids.size();
    size_t i = 0;
    for (auto it = t.ids.begin(); it != t.ids.end() && i < size && ids != nullptr; ++it) ids[i++] = *it;
  });
  return n;
}
