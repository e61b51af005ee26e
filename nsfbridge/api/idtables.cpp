// ID tables: create, copy and destroy them, insert and delete IDs or whole tables, test,
// count, compare and intersect them, walk them one ID at a time or through a Java callback,
// and read or set the flags and time of a table that Java locked with OSLockObject. Note
// IDs cross as Java ints with their 32 bits unchanged (deletion markers arrive negative).
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/errors.h>
#include <notesapi/nsf.h>

#include "callbacks/callbacks.h"
#include "runtime/holders.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

extern "C" {

// Whole tables. Handles returned belong to Java (zero-extended; 0 after an error).

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDCreateTable(JNIEnv* env, jclass, jint alignment) {
  OutHandle hTable;
  return hTable.take(checkStatus(env, IDCreateTable(static_cast<DWORD>(alignment), hTable.slot())));
}

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDTableCopy(JNIEnv* env, jclass, jlong hTable) {
  OutHandle rethTable;
  return rethTable.take(checkStatus(env, IDTableCopy(toHandle(hTable), rethTable.slot())));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDDestroyTable(JNIEnv* env, jclass, jlong hTable) {
  return checkStatus(env, IDDestroyTable(toHandle(hTable)));
}

// Single IDs: Domino's own answer whether the table changed (false without an exception
// when it did not), false with an exception after an error.

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDInsert(JNIEnv* env, jclass, jlong hTable,
                                                    jint noteId) {
  OutValue<BOOL> fInserted;
  return lowByte(fInserted.take<BOOL>(
      checkStatus(env, IDInsert(toHandle(hTable), static_cast<NOTEID>(noteId), fInserted.slot()))));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDDelete(JNIEnv* env, jclass, jlong hTable,
                                                    jint noteId) {
  OutValue<BOOL> fDeleted;
  return lowByte(fDeleted.take<BOOL>(
      checkStatus(env, IDDelete(toHandle(hTable), static_cast<NOTEID>(noteId), fDeleted.slot()))));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDDeleteAll(JNIEnv* env, jclass, jlong hTable) {
  return checkStatus(env, IDDeleteAll(toHandle(hTable)));
}

// Two tables: the same handle may be given twice.

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDInsertTable(JNIEnv* env, jclass, jlong hTable,
                                                         jlong hIDsToAdd) {
  return checkStatus(env, IDInsertTable(toHandle(hTable), toHandle(hIDsToAdd)));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDDeleteTable(JNIEnv* env, jclass, jlong hTable,
                                                         jlong hIDsToDelete) {
  return checkStatus(env, IDDeleteTable(toHandle(hTable), toHandle(hIDsToDelete)));
}

// Domino writes the new table's handle at Java's address. Without one (0) the handle goes
// into a slot of our own, since Domino must not write through a null pointer, and the
// table, which nobody asked for, is destroyed again.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDTableIntersect(JNIEnv* env, jclass, jlong hSrc1Table,
                                                            jlong hSrc2Table,
                                                            jlong rethDstTable) {
  ProducedHandle<IDDestroyTable> unasked;
  DHANDLE* slot = rethDstTable != 0 ? at<DHANDLE>(rethDstTable) : unasked.slot();
  return checkStatus(env, IDTableIntersect(toHandle(hSrc1Table), toHandle(hSrc2Table), slot));
}

// Questions without a STATUS: they never raise.

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDIsPresent(JNIEnv*, jclass, jlong hTable, jint noteId) {
  return lowByte(IDIsPresent(toHandle(hTable), static_cast<NOTEID>(noteId)));
}

JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDEntries(JNIEnv*, jclass, jlong hTable) {
  return static_cast<jint>(IDEntries(toHandle(hTable)));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDAreTablesEqual(JNIEnv*, jclass, jlong hSrc1Table,
                                                            jlong hSrc2Table) {
  return lowByte(IDAreTablesEqual(toHandle(hSrc1Table), toHandle(hSrc2Table)));
}

JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDTableSize(JNIEnv*, jclass, jlong hTable) {
  return static_cast<jint>(IDTableSize(toHandle(hTable)));
}

// A locked table: the address OSLockObject gave for the table's handle, passed unchanged
// and valid only while Java keeps the table locked. None of these raises.

JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDTableSizeP(JNIEnv*, jclass, jlong pIDTable) {
  return static_cast<jint>(IDTableSizeP(at<const void>(pIDTable)));
}

JNIEXPORT jshort JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDTableFlags(JNIEnv*, jclass, jlong pIDTable) {
  return static_cast<jshort>(IDTableFlags(at<const void>(pIDTable)));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDTableSetFlags(JNIEnv*, jclass, jlong pIDTable,
                                                           jshort flags) {
  IDTableSetFlags(at<void>(pIDTable), static_cast<WORD>(flags));
}

// The time on the runtime heap, which Java frees with C.free; 0 (and no exception) when
// the heap has no room for it.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDTableTime(JNIEnv*, jclass, jlong pIDTable) {
  return heapCopy(IDTableTime(at<const void>(pIDTable)));
}

// A null TIMEDATE sets nothing: Domino is not called.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDTableSetTime(JNIEnv* env, jclass, jlong pIDTable,
                                                          jobject Time) {
  ByValue<TIMEDATE> time(env, Time);
  if (!time.present()) return;
  IDTableSetTime(at<void>(pIDTable), time.get());
}

// Walks. IDScan starts from the ID that Java holds in retID (Domino answers the next one
// above it when `first` is false) and writes the answer back; false at the end, with the
// slot written back all the same.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDScan(JNIEnv* env, jclass, jlong hTable,
                                                  jboolean first, jobject retID) {
  InOutIntRefArg id(env, retID);
  if (!id.ok()) return JNI_FALSE;  // reading retID raised; pending
  return lowByte(IDScan(toHandle(hTable), first ? TRUE : FALSE, id.get()));
}

// A callback that answers 413 (flag bits or not) ends the walk quietly; another code, or a
// callback that throws, ends it with an exception.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_IDEnumerate(JNIEnv* env, jclass, jlong hTable,
                                                       jobject cb) {
  if (!requireProc(env, cb, "cb")) return;
  IdEnumerateArg callback(env, cb);
  checkCallbackStatus(env, IDEnumerate(toHandle(hTable), callback.routine(), callback.context()),
                      {kEnumerationStopped});
}

}  // extern "C"
