// Databases: open, create and delete them, read their times, paths, replica and access
// information, the information buffer, options and class, note information, modified-note
// tables, objects, the stored ACL, names lists, changed databases and transactions.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/errors.h>
#include <notesapi/nsf.h>
#include <notesapi/os.h>

#include <cstdint>
#include <cstdlib>

#include "runtime/holders.h"
#include "runtime/lmbcs.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

namespace {

// The note-information answer: a deletion stub (549 exactly, flag bits included in the
// comparison) is an answer, not a failure, so it is false without an exception.
jboolean noteInfoAnswer(JNIEnv* env, STATUS status) {
  if (status == ERR_NOTE_DELETED) return JNI_FALSE;
  return checkStatus(env, status);
}

// A handle that Domino may produce even when it fails: it goes to Java only through
// release(); on any other exit it is given back with Release, so nothing leaks.
template <STATUS (*Release)(DHANDLE)>
class ProducedHandle {
 public:
  ProducedHandle() = default;
  ~ProducedHandle() {
    if (handle_ != NULLHANDLE) Release(handle_);
  }
  ProducedHandle(const ProducedHandle&) = delete;
  ProducedHandle& operator=(const ProducedHandle&) = delete;

  DHANDLE* slot() { return &handle_; }
  // Hands the handle to Java, zero-extended.
  jlong release() {
    const DHANDLE handle = handle_;
    handle_ = NULLHANDLE;
    return static_cast<jlong>(handle);
  }

 private:
  DHANDLE handle_ = NULLHANDLE;
};

}  // namespace

#define DB_NATIVE(type, name) JNIEXPORT type JNICALL Java_com_velkora_domino_napi_DominoAPIImpl_##name

extern "C" {

// Opening, creating and deleting. Returned handles are zero-extended; 0 after an error.

DB_NATIVE(jlong, NSFDbOpen)(JNIEnv* env, jclass, jstring dbPath) {
  LmbcsArg path(env, dbPath);
  if (!path.ok()) return 0;  // out of memory, pending
  DHANDLE hDb = NULLHANDLE;
  if (!checkStatus(env, NSFDbOpen(path.get(), &hDb))) return 0;
  return static_cast<jlong>(hDb);
}

DB_NATIVE(jlong, NSFDbOpenExtended)(JNIEnv* env, jclass, jstring dbPath, jshort options,
                                    jlong hNames, jobject ModifiedTime, jobject retDataModified,
                                    jobject retNonDataModified) {
  LmbcsArg path(env, dbPath);
  if (!path.ok()) return 0;
  StructArg<TIMEDATE> modifiedTime(env, ModifiedTime);
  StructArg<TIMEDATE> dataModified(env, retDataModified);
  StructArg<TIMEDATE> nonDataModified(env, retNonDataModified);
  DHANDLE hDb = NULLHANDLE;
  if (!checkStatus(env, NSFDbOpenExtended(path.get(), static_cast<WORD>(options), toHandle(hNames),
                                          modifiedTime.get(), &hDb, dataModified.get(),
                                          nonDataModified.get()))) {
    return 0;
  }
  return static_cast<jlong>(hDb);
}

DB_NATIVE(jboolean, NSFDbClose)(JNIEnv* env, jclass, jlong hDb) {
  return checkStatus(env, NSFDbClose(toHandle(hDb)));
}

DB_NATIVE(jlong, NSFDbReopen)(JNIEnv* env, jclass, jlong hDb) {
  DHANDLE rethDB = NULLHANDLE;
  if (!checkStatus(env, NSFDbReopen(toHandle(hDb), &rethDB))) return 0;
  return static_cast<jlong>(rethDB);
}

DB_NATIVE(void, NSFDbCreate)(JNIEnv* env, jclass, jstring PathName, jshort dbClass,
                             jboolean forceCreation) {
  LmbcsArg path(env, PathName);
  if (!path.ok()) return;
  checkStatus(env, NSFDbCreate(path.get(), static_cast<WORD>(dbClass), forceCreation ? TRUE : FALSE));
}

DB_NATIVE(void, NSFDbDelete)(JNIEnv* env, jclass, jstring PathName) {
  LmbcsArg path(env, PathName);
  if (!path.ok()) return;
  checkStatus(env, NSFDbDelete(path.get()));
}

DB_NATIVE(void, NSFDbDeleteExtended)(JNIEnv* env, jclass, jstring PathName, jlong flags) {
  LmbcsArg path(env, PathName);
  if (!path.ok()) return;
  checkStatus(env, NSFDbDeleteExtended(path.get(), static_cast<DWORD>(flags)));
}

// Times, paths, replica, user and access. Domino writes structures in Java's memory.

DB_NATIVE(void, NSFDbModifiedTime)(JNIEnv* env, jclass, jlong hDb, jobject retDataModified,
                                   jobject retNonDataModified) {
  StructArg<TIMEDATE> dataModified(env, retDataModified);
  StructArg<TIMEDATE> nonDataModified(env, retNonDataModified);
  checkStatus(env, NSFDbModifiedTime(toHandle(hDb), dataModified.get(), nonDataModified.get()));
}

DB_NATIVE(void, NSFDbModifiedTimeByName)(JNIEnv* env, jclass, jstring dbName,
                                         jobject retDataModified, jobject retNonDataModified) {
  LmbcsArg name(env, dbName);
  if (!name.ok()) return;
  StructArg<TIMEDATE> dataModified(env, retDataModified);
  StructArg<TIMEDATE> nonDataModified(env, retNonDataModified);
  checkStatus(env, NSFDbModifiedTimeByName(name.get(), dataModified.get(), nonDataModified.get()));
}

DB_NATIVE(jboolean, NSFDbPathGet)(JNIEnv* env, jclass, jlong hDb, jlong retCanonicalPath,
                                  jlong retExpandedPath) {
  return checkStatus(env, NSFDbPathGet(toHandle(hDb), at<char>(retCanonicalPath),
                                       at<char>(retExpandedPath)));
}

DB_NATIVE(void, NSFDbReplicaInfoGet)(JNIEnv* env, jclass, jlong hDb, jobject retReplicaInfo) {
  StructArg<DBREPLICAINFO> replicaInfo(env, retReplicaInfo);
  checkStatus(env, NSFDbReplicaInfoGet(toHandle(hDb), replicaInfo.get()));
}

// Null after an error. One byte beyond what Domino is told keeps the text terminated.
DB_NATIVE(jstring, NSFDbUserNameGet)(JNIEnv* env, jclass, jlong hDb) {
  char retBuffer[257] = {};
  if (!checkStatus(env, NSFDbUserNameGet(toHandle(hDb), retBuffer, 256))) return nullptr;
  return lmbcsToString(env, retBuffer, -1);
}

// No STATUS: Domino writes the two WORDs at Java's addresses and never fails.
DB_NATIVE(void, NSFDbAccessGet)(JNIEnv*, jclass, jlong hDb, jlong retAccessLevel,
                                jlong retAccessFlags) {
  NSFDbAccessGet(toHandle(hDb), at<WORD>(retAccessLevel), at<WORD>(retAccessFlags));
}

// Class and options.

DB_NATIVE(jshort, NSFDbClassGet)(JNIEnv* env, jclass, jlong hDb) {
  WORD retClass = 0;
  if (!checkStatus(env, NSFDbClassGet(toHandle(hDb), &retClass))) return 0;
  return static_cast<jshort>(retClass);
}

DB_NATIVE(jint, NSFDbGetOptions)(JNIEnv* env, jclass, jlong hDb) {
  DWORD options = 0;
  if (!checkStatus(env, NSFDbGetOptions(toHandle(hDb), &options))) return 0;
  return static_cast<jint>(options);
}

DB_NATIVE(jboolean, NSFDbSetOptions)(JNIEnv* env, jclass, jlong hDb, jint options, jint mask) {
  return checkStatus(env, NSFDbSetOptions(toHandle(hDb), static_cast<DWORD>(options),
                                          static_cast<DWORD>(mask)));
}

DB_NATIVE(jint, NSFDbGetSpecialNoteID)(JNIEnv* env, jclass, jlong hDb, jshort index) {
  NOTEID retNoteID = 0;
  if (!checkStatus(env, NSFDbGetSpecialNoteID(toHandle(hDb), static_cast<WORD>(index), &retNoteID))) {
    return 0;
  }
  return static_cast<jint>(retNoteID);
}

// The information buffer: Java owns the one NSFDbInfoGet hands out and frees it with
// C.free. Zeroed, so a buffer Domino fills only in part holds no stray bytes. When the
// heap is exhausted the answer is 0 with an OutOfMemoryError, and Domino is not called.
DB_NATIVE(jlong, NSFDbInfoGet)(JNIEnv* env, jclass, jlong hDb) {
  HeapPtr<char> buffer(static_cast<char*>(std::calloc(1, NSF_INFO_SIZE)));
  if (!buffer) {
    throwJavaException(env, "java/lang/OutOfMemoryError", "no memory for a database information buffer");
    return 0;
  }
  if (!checkStatus(env, NSFDbInfoGet(toHandle(hDb), buffer.get()))) return 0;
  return toJava(buffer.release());
}

DB_NATIVE(jboolean, NSFDbInfoSet)(JNIEnv* env, jclass, jlong hDb, jlong info) {
  return checkStatus(env, NSFDbInfoSet(toHandle(hDb), at<const char>(info)));
}

// No STATUS, never raises. Domino is told one byte less than the buffer holds.
DB_NATIVE(jstring, NSFDbInfoParse)(JNIEnv* env, jclass, jlong info, jshort what) {
  char buffer[NSF_INFO_SIZE] = {};
  NSFDbInfoParse(at<const char>(info), static_cast<WORD>(what), buffer, NSF_INFO_SIZE - 1);
  return lmbcsToString(env, buffer, -1);
}

DB_NATIVE(void, NSFDbInfoModify)(JNIEnv* env, jclass, jlong info, jshort what, jstring buffer) {
  LmbcsArg value(env, buffer);
  if (!value.ok()) return;
  NSFDbInfoModify(at<char>(info), static_cast<WORD>(what), value.get());
}

// Note information: true when found; false without an exception for a deleted note;
// false with one on any other error. The reference objects are written on all three.

DB_NATIVE(jboolean, NSFDbGetNoteInfo)(JNIEnv* env, jclass, jlong hDb, jint noteId, jobject retOID,
                                      jobject retModified, jobject retNoteClass) {
  StructArg<OID> oid(env, retOID);
  StructArg<TIMEDATE> modified(env, retModified);
  WordIntRefArg noteClass(env, retNoteClass);
  return noteInfoAnswer(env, NSFDbGetNoteInfo(toHandle(hDb), static_cast<NOTEID>(noteId), oid.get(),
                                              modified.get(), noteClass.get()));
}

DB_NATIVE(jboolean, NSFDbGetNoteInfoExt)(JNIEnv* env, jclass, jlong hDb, jint noteId,
                                         jobject retOID, jobject retModified, jobject retNoteClass,
                                         jobject retAddedToFile, jobject retResponseCount,
                                         jobject retParentNoteID) {
  StructArg<OID> oid(env, retOID);
  StructArg<TIMEDATE> modified(env, retModified);
  WordIntRefArg noteClass(env, retNoteClass);
  StructArg<TIMEDATE> addedToFile(env, retAddedToFile);
  WordIntRefArg responseCount(env, retResponseCount);
  IntRefArg parentNoteID(env, retParentNoteID);
  return noteInfoAnswer(
      env, NSFDbGetNoteInfoExt(toHandle(hDb), static_cast<NOTEID>(noteId), oid.get(), modified.get(),
                               noteClass.get(), addedToFile.get(), responseCount.get(),
                               parentNoteID.get()));
}

DB_NATIVE(jboolean, NSFDbGetNoteInfoByUNID)(JNIEnv* env, jclass, jlong hDb, jobject unid,
                                            jobject retNoteID, jobject retOID, jobject retModified,
                                            jobject retNoteClass) {
  StructArg<UNIVERSALNOTEID> universalId(env, unid);
  IntRefArg noteID(env, retNoteID);
  StructArg<OID> oid(env, retOID);
  StructArg<TIMEDATE> modified(env, retModified);
  WordIntRefArg noteClass(env, retNoteClass);
  return noteInfoAnswer(env, NSFDbGetNoteInfoByUNID(toHandle(hDb), universalId.get(), noteID.get(),
                                                    oid.get(), modified.get(), noteClass.get()));
}

// The output buffer's handle belongs to Java, also when it arrives with an error.

DB_NATIVE(void, NSFDbGetMultNoteInfo)(JNIEnv* env, jclass, jlong hDb, jshort count, jshort options,
                                      jlong hInBuf, jobject retSize, jobject rethOutBuf) {
  IntRefArg size(env, retSize);
  LongRefArg outBuf(env, rethOutBuf);
  checkStatus(env, NSFDbGetMultNoteInfo(toHandle(hDb), static_cast<WORD>(count),
                                        static_cast<WORD>(options), toHandle(hInBuf), size.get(),
                                        outBuf.get()));
}

DB_NATIVE(void, NSFDbGetMultNoteInfoByUNID)(JNIEnv* env, jclass, jlong hDb, jshort count,
                                            jshort options, jlong hInBuf, jobject retSize,
                                            jobject rethOutBuf) {
  IntRefArg size(env, retSize);
  LongRefArg outBuf(env, rethOutBuf);
  checkStatus(env, NSFDbGetMultNoteInfoByUNID(toHandle(hDb), static_cast<WORD>(count),
                                              static_cast<WORD>(options), toHandle(hInBuf),
                                              size.get(), outBuf.get()));
}

// An ID table of the notes modified since `since`, or 0: without a call when `since` or
// `until` is missing; without an exception when nothing changed (572 exactly); with one
// on an error. A table Domino produced on the way to 0 is destroyed here.
DB_NATIVE(jlong, NSFDbGetModifiedNoteTable)(JNIEnv* env, jclass, jlong hDb, jshort noteClassMask,
                                            jobject since, jobject until) {
  ByValue<TIMEDATE> sinceTime(env, since);
  StructArg<TIMEDATE> untilTime(env, until);
  if (!sinceTime.present() || untilTime.get() == nullptr) return 0;
  ProducedHandle<IDDestroyTable> retTable;
  const STATUS status = NSFDbGetModifiedNoteTable(toHandle(hDb), static_cast<WORD>(noteClassMask),
                                                  sinceTime.get(), untilTime.get(), retTable.slot());
  if (status == ERR_NO_MODIFIED_NOTES || !checkStatus(env, status)) return 0;
  return retTable.release();
}

// The stored ACL and database objects; handles and buffers returned belong to Java.

DB_NATIVE(jlong, NSFDbReadACL)(JNIEnv* env, jclass, jlong hDb) {
  DHANDLE hACL = NULLHANDLE;
  if (!checkStatus(env, NSFDbReadACL(toHandle(hDb), &hACL))) return 0;
  return static_cast<jlong>(hACL);
}

DB_NATIVE(jboolean, NSFDbStoreACL)(JNIEnv* env, jclass, jlong hDb, jlong hACL, jint objectId,
                                   jshort method) {
  return checkStatus(env, NSFDbStoreACL(toHandle(hDb), toHandle(hACL), static_cast<DWORD>(objectId),
                                        static_cast<WORD>(method)));
}

DB_NATIVE(void, NSFDbGetObjectSize)(JNIEnv* env, jclass, jlong hDb, jint objectId, jshort objectType,
                                    jobject retSize, jobject retClass, jobject retPrivileges) {
  IntRefArg size(env, retSize);
  ShortRefArg objectClass(env, retClass);
  ShortRefArg privileges(env, retPrivileges);
  checkStatus(env, NSFDbGetObjectSize(toHandle(hDb), static_cast<DWORD>(objectId),
                                      static_cast<WORD>(objectType), size.get(), objectClass.get(),
                                      privileges.get()));
}

DB_NATIVE(jlong, NSFDbReadObject)(JNIEnv* env, jclass, jlong hDb, jint objectId, jint offset,
                                  jint length) {
  DHANDLE rethBuffer = NULLHANDLE;
  if (!checkStatus(env, NSFDbReadObject(toHandle(hDb), static_cast<DWORD>(objectId),
                                        static_cast<DWORD>(offset), static_cast<DWORD>(length),
                                        &rethBuffer))) {
    return 0;
  }
  return static_cast<jlong>(rethBuffer);
}

// Names lists and changed databases.

// A names list that Domino built before failing is freed here; Java gets only a good one.
DB_NATIVE(jlong, NSFBuildNamesList)(JNIEnv* env, jclass, jstring UserName, jint flags) {
  LmbcsArg name(env, UserName);
  if (!name.ok()) return 0;
  ProducedHandle<OSMemFree> rethNamesList;
  if (!checkStatus(env, NSFBuildNamesList(name.get(), static_cast<DWORD>(flags), rethNamesList.slot()))) {
    return 0;
  }
  return rethNamesList.release();
}

DB_NATIVE(jlong, NSFGetChangedDBs)(JNIEnv* env, jclass, jstring ServerName, jobject SinceTime,
                                   jlong retSummaryBufferSize, jobject NextSinceTime) {
  LmbcsArg server(env, ServerName);
  if (!server.ok()) return 0;
  StructArg<TIMEDATE> sinceTime(env, SinceTime);
  StructArg<TIMEDATE> nextSinceTime(env, NextSinceTime);
  DHANDLE hChanges = NULLHANDLE;
  if (!checkStatus(env, NSFGetChangedDBs(server.get(), sinceTime.get(), at<DWORD>(retSummaryBufferSize),
                                         &hChanges, nextSinceTime.get()))) {
    return 0;
  }
  return static_cast<jlong>(hChanges);
}

// Transactions.

DB_NATIVE(jboolean, NSFTransactionBegin)(JNIEnv* env, jclass, jlong hDb, jint flags) {
  return checkStatus(env, NSFTransactionBegin(toHandle(hDb), static_cast<DWORD>(flags)));
}

DB_NATIVE(jboolean, NSFTransactionCommit)(JNIEnv* env, jclass, jlong hDb, jint flags) {
  return checkStatus(env, NSFTransactionCommit(toHandle(hDb), static_cast<DWORD>(flags)));
}

DB_NATIVE(jboolean, NSFTransactionRollback)(JNIEnv* env, jclass, jlong hDb) {
  return checkStatus(env, NSFTransactionRollback(toHandle(hDb)));
}

}  // extern "C"
