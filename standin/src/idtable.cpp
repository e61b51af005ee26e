// ID tables: sets of note IDs behind an "idtable" handle, kept in ascending order.
#include "nsf_store.h"

#include <notesapi/standin_control.h>

#include <set>

using standin::Call;

namespace standin {
namespace {

struct IdTable {
  std::set<NOTEID> ids;
  NOTEID scanned = 0;  // the last ID IDScan answered
  bool scanning = false;
};

HandleTable<IdTable>& tables() {
  static auto* table = new HandleTable<IdTable>("idtable");
  return *table;
}

}  // namespace

DHANDLE idTableNew(const std::vector<NOTEID>& ids) {
  IdTable t;
  t.ids.insert(ids.begin(), ids.end());
  return tables().add(std::move(t));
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
  *rethTable = tables().add(IdTable{});
  return NOERROR;
}

STATUS IDDestroyTable(DHANDLE hTable) {
  Call call(__func__);
  call.handle("hTable", hTable);
  if (STATUS s = call.begin()) return s;
  return tables().take(hTable) ? NOERROR : ERR_INVALID_HANDLE;
}

STATUS IDInsert(DHANDLE hTable, NOTEID id, BOOL* retInserted) {
  Call call(__func__);
  call.handle("hTable", hTable).arg("id", id).ptr("retInserted", retInserted);
  if (STATUS s = call.begin()) return s;
  bool inserted = false;
  if (!tables().with(hTable, [&](IdTable& t) { inserted = t.ids.insert(id).second; }))
    return ERR_INVALID_HANDLE;
  if (retInserted != nullptr) *retInserted = inserted ? TRUE : FALSE;
  return NOERROR;
}

STATUS IDDelete(DHANDLE hTable, NOTEID id, BOOL* retDeleted) {
  Call call(__func__);
  call.handle("hTable", hTable).arg("id", id).ptr("retDeleted", retDeleted);
  if (STATUS s = call.begin()) return s;
  bool deleted = false;
  if (!tables().with(hTable, [&](IdTable& t) { deleted = t.ids.erase(id) != 0; }))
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
  std::vector<NOTEID> ids;
  if (!tables().with(hTable, [&](IdTable& t) { ids.assign(t.ids.begin(), t.ids.end()); }))
    return ERR_INVALID_HANDLE;
  for (NOTEID id : ids)
    if (STATUS s = routine(context, id)) return s;
  return NOERROR;
}

// After `first`, each call answers the next ID above the one answered last, so inserts
// and deletes between calls are seen.
BOOL IDScan(DHANDLE hTable, BOOL first, NOTEID* retID) {
  Call call(__func__);
  call.handle("hTable", hTable).arg("first", first).ptr("retID", retID);
  if (call.begin()) return FALSE;
  if (retID == nullptr) return FALSE;
  BOOL found = FALSE;
  tables().with(hTable, [&](IdTable& t) {
    auto it = first || !t.scanning ? t.ids.begin() : t.ids.upper_bound(t.scanned);
    if (!first && !t.scanning) return;
    if (it == t.ids.end()) {
      t.scanning = false;
      return;
    }
    t.scanning = true;
    t.scanned = *it;
    *retID = *it;
    found = TRUE;
  });
  return found;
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
