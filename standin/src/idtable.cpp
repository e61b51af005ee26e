// ID tables: sets of note IDs behind a handle.
#include <notesapi/nsf.h>

#include <cstring>

#include "standin.h"

using standin::Call;

STATUS IDCreateTable(DWORD alignment, DHANDLE* rethTable) {
  Call call("IDCreateTable");
  call.arg("alignment", alignment).ptr("rethTable", rethTable);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS IDDestroyTable(DHANDLE hTable) {
  Call call("IDDestroyTable");
  call.handle("hTable", hTable);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS IDInsert(DHANDLE hTable, NOTEID id, BOOL* retInserted) {
  Call call("IDInsert");
  call.handle("hTable", hTable).arg("id", id).ptr("retInserted", retInserted);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS IDDelete(DHANDLE hTable, NOTEID id, BOOL* retDeleted) {
  Call call("IDDelete");
  call.handle("hTable", hTable).arg("id", id).ptr("retDeleted", retDeleted);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

DWORD IDEntries(DHANDLE hTable) {
  Call call("IDEntries");
  call.handle("hTable", hTable);
  if (call.begin()) return 0;
  return 0;
}

BOOL IDIsPresent(DHANDLE hTable, NOTEID id) {
  Call call("IDIsPresent");
  call.handle("hTable", hTable).arg("id", id);
  if (call.begin()) return FALSE;
  return FALSE;
}

STATUS IDEnumerate(DHANDLE hTable, IDENUMERATEPROC routine, void* context) {
  Call call("IDEnumerate");
  call.handle("hTable", hTable).ptr("routine", reinterpret_cast<const void*>(routine)).ptr("context", context);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

BOOL IDScan(DHANDLE hTable, BOOL first, NOTEID* retID) {
  Call call("IDScan");
  call.handle("hTable", hTable).arg("first", first).ptr("retID", retID);
  if (call.begin()) return FALSE;
  return FALSE;
}
