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

extern "C" {

// Opening, creating and deleting. Returned handles are zero-extended; 0 after an error.

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbOpen(JNIEnv* env, jclass, jstring dbPath) {
  // The converted text lives inside this local, and path.get() only lends it to Domino, so the
  // LmbcsArg must stay in scope until the call has returned.
  LmbcsArg path(env, dbPath);
  if (!path.ok()) return 0;  // out of memory, pending
  OutHandle hDb;
  // Read this from the inside out: Domino fills the slot, checkStatus turns the STATUS into
  // success or a pending exception, and take then answers the handle or 0. The calls below that
  // return a handle or a value repeat this nesting, which fixes the order without a temporary
  // STATUS variable.
  return hDb.take(checkStatus(env, NSFDbOpen(path.get(), hDb.slot())));
}

// The names list in hNames is only passed along. It is neither closed nor freed here, so a list
// obtained from NSFBuildNamesList still belongs to the Java caller after this call, whether it
// succeeds or not.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbOpenExtended(JNIEnv* env, jclass, jstring dbPath,
                                                             jshort options, jlong hNames,
                                                             jobject ModifiedTime,
                                                             jobject retDataModified,
                                                             jobject retNonDataModified) {
  LmbcsArg path(env, dbPath);
  // Leaves before the structure arguments are set up, because an exception is already pending and
  // JNI permits very few calls in that state.
  if (!path.ok()) return 0;
  StructArg<TIMEDATE> modifiedTime(env, ModifiedTime);
  StructArg<TIMEDATE> dataModified(env, retDataModified);
  StructArg<TIMEDATE> nonDataModified(env, retNonDataModified);
  OutHandle hDb;
  // Java has no unsigned types, so the options arrive as a signed short and the cast keeps their
  // 16 bits: -32768 reaches Domino as 0x8000. The two times after the handle slot are outputs,
  // while modifiedTime before it is an input.
  return hDb.take(
      checkStatus(env, NSFDbOpenExtended(path.get(), static_cast<WORD>(options), toHandle(hNames),
                                         modifiedTime.get(), hDb.slot(), dataModified.get(),
                                         nonDataModified.get())));
}

// The handle is passed by value, so Java's own copy keeps its old number after a successful close
// and must not be used again.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbClose(JNIEnv* env, jclass, jlong hDb) {
  return checkStatus(env, NSFDbClose(toHandle(hDb)));
}

// The result is a further handle to the same database. The one passed in is not closed here, so
// both need their own NSFDbClose.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbReopen(JNIEnv* env, jclass, jlong hDb) {
  OutHandle rethDB;
  return rethDB.take(checkStatus(env, NSFDbReopen(toHandle(hDb), rethDB.slot())));
}

// Nothing is returned, so a failure shows only as the pending exception. The new database is not
// opened either; a handle has to come from one of the open calls.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbCreate(JNIEnv* env, jclass, jstring PathName,
                                                       jshort dbClass, jboolean forceCreation) {
  LmbcsArg path(env, PathName);
  if (!path.ok()) return;
  // The conditional maps whatever non-zero jboolean arrives to exactly TRUE, so Domino's BOOL gets
  // one of its two defined values.
  checkStatus(env,
              NSFDbCreate(path.get(), static_cast<WORD>(dbClass), forceCreation ? TRUE : FALSE));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbDelete(JNIEnv* env, jclass, jstring PathName) {
  LmbcsArg path(env, PathName);
  if (!path.ok()) return;
  checkStatus(env, NSFDbDelete(path.get()));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbDeleteExtended(JNIEnv* env, jclass,
                                                               jstring PathName, jlong flags) {
  LmbcsArg path(env, PathName);
  if (!path.ok()) return;
  // The flags come as a 64-bit long but Domino takes a 32-bit DWORD, so the upper half is dropped:
  // 0x100000001 arrives as 1, and -1 as 0xFFFFFFFF.
  checkStatus(env, NSFDbDeleteExtended(path.get(), static_cast<DWORD>(flags)));
}

// Times, paths, replica, user and access. Domino writes structures in Java's memory.

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbModifiedTime(JNIEnv* env, jclass, jlong hDb,
                                                             jobject retDataModified,
                                                             jobject retNonDataModified) {
  StructArg<TIMEDATE> dataModified(env, retDataModified);
  StructArg<TIMEDATE> nonDataModified(env, retNonDataModified);
  // Both wrappers are named locals rather than temporaries made for a helper, so they are still
  // alive while Domino writes through the pointers they lend.
  checkStatus(env, NSFDbModifiedTime(toHandle(hDb), dataModified.get(), nonDataModified.get()));
}

// Works from a path instead of a handle, so the caller needs no open database and has nothing to
// close afterwards. The name is converted first, and if that fails neither time structure is
// touched.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbModifiedTimeByName(JNIEnv* env, jclass,
                                                                   jstring dbName,
                                                                   jobject retDataModified,
                                                                   jobject retNonDataModified) {
  LmbcsArg name(env, dbName);
  if (!name.ok()) return;
  StructArg<TIMEDATE> dataModified(env, retDataModified);
  StructArg<TIMEDATE> nonDataModified(env, retNonDataModified);
  checkStatus(env, NSFDbModifiedTimeByName(name.get(), dataModified.get(), nonDataModified.get()));
}

// Both results are written as raw bytes at the addresses Java passes, without conversion to a Java
// string. No buffer size goes with them, so the caller must provide room for the longest path
// Domino can return, and keep both blocks allocated until the call ends.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbPathGet(JNIEnv* env, jclass, jlong hDb,
                                                        jlong retCanonicalPath,
                                                        jlong retExpandedPath) {
  return checkStatus(
      env, NSFDbPathGet(toHandle(hDb), at<char>(retCanonicalPath), at<char>(retExpandedPath)));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbReplicaInfoGet(JNIEnv* env, jclass, jlong hDb,
                                                               jobject retReplicaInfo) {
  // Domino fills a complete DBREPLICAINFO, so the Java object must cover that whole layout, not
  // just the fields the caller wants to read.
  StructArg<DBREPLICAINFO> replicaInfo(env, retReplicaInfo);
  checkStatus(env, NSFDbReplicaInfoGet(toHandle(hDb), replicaInfo.get()));
}

// Null after an error. One byte beyond what Domino is told keeps the text terminated.
JNIEXPORT jstring JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbUserNameGet(JNIEnv* env, jclass, jlong hDb) {
  // If Domino uses all 256 bytes it was told about, it fills indexes 0 to 255, and index 256 still
  // holds the zero from the initializer. The conversion gets -1 instead of a length and so depends
  // on that terminator.
  char retBuffer[257] = {};
  // The error return must come before the conversion, since making a Java string is not allowed
  // while an exception is pending.
  if (!checkStatus(env, NSFDbUserNameGet(toHandle(hDb), retBuffer, 256))) return nullptr;
  return lmbcsToString(env, retBuffer, -1);
}

// No STATUS: Domino writes the two WORDs at Java's addresses and never fails.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbAccessGet(JNIEnv*, jclass, jlong hDb,
                                                          jlong retAccessLevel,
                                                          jlong retAccessFlags) {
  // Each address must point to at least two writable bytes, the size of a WORD. The JNIEnv
  // parameter is unnamed because nothing here can raise an exception.
  NSFDbAccessGet(toHandle(hDb), at<WORD>(retAccessLevel), at<WORD>(retAccessFlags));
}

// Class and options.

JNIEXPORT jshort JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbClassGet(JNIEnv* env, jclass, jlong hDb) {
  OutValue<WORD> retClass;
  // The WORD's 16 bits come back as a signed short, so a value of 0xFFFF reads as -1 in Java and
  // has to be masked with 0xFFFF before it is compared as a number.
  return retClass.take<jshort>(checkStatus(env, NSFDbClassGet(toHandle(hDb), retClass.slot())));
}

JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbGetOptions(JNIEnv* env, jclass, jlong hDb) {
  OutValue<DWORD> options;
  // The result is a set of bits, not a quantity: with bit 31 set the int is negative, yet every
  // bit is intact and can be handed back to NSFDbSetOptions unchanged.
  return options.take<jint>(checkStatus(env, NSFDbGetOptions(toHandle(hDb), options.slot())));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbSetOptions(JNIEnv* env, jclass, jlong hDb,
                                                           jint options, jint mask) {
  // The casts only reinterpret the signed ints, so option bits and mask bits reach Domino exactly
  // as Java set them, bit 31 included.
  return checkStatus(
      env, NSFDbSetOptions(toHandle(hDb), static_cast<DWORD>(options), static_cast<DWORD>(mask)));
}

JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbGetSpecialNoteID(JNIEnv* env, jclass, jlong hDb,
                                                                 jshort index) {
  OutValue<NOTEID> retNoteID;
  // No status is exempted here, unlike in the note information calls below, so every failure to
  // find the special note raises an exception as well as answering 0.
  return retNoteID.take<jint>(checkStatus(
      env, NSFDbGetSpecialNoteID(toHandle(hDb), static_cast<WORD>(index), retNoteID.slot())));
}

// The information buffer: Java owns the one NSFDbInfoGet hands out and frees it with
// C.free. Zeroed, so a buffer Domino fills only in part holds no stray bytes. When the
// heap is exhausted the answer is 0 with an OutOfMemoryError, and Domino is not called.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbInfoGet(JNIEnv* env, jclass, jlong hDb) {
  // Allocated with calloc because Java releases the block with C's free, and the two must match.
  // Until release() is called the HeapPtr owns it, so the error return below leaves nothing
  // behind.
  HeapPtr<char> buffer(static_cast<char*>(std::calloc(1, NSF_INFO_SIZE)));
  // calloc reports exhaustion with a null pointer and not with a C++ exception, so the Java error
  // has to be raised by hand.
  if (!buffer) {
    throwJavaException(env, "java/lang/OutOfMemoryError",
                       "no memory for a database information buffer");
    return 0;
  }
  if (!checkStatus(env, NSFDbInfoGet(toHandle(hDb), buffer.get()))) return 0;
  // Ownership passes to Java only here, after Domino has succeeded. From this point nothing on the
  // native side will free the block.
  return toJava(buffer.release());
}

// Domino only reads the block at info, which stays Java's to free. This is the step that stores a
// buffer in the database, usually after NSFDbInfoGet and one or more calls of NSFDbInfoModify.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbInfoSet(JNIEnv* env, jclass, jlong hDb,
                                                        jlong info) {
  return checkStatus(env, NSFDbInfoSet(toHandle(hDb), at<const char>(info)));
}

// No STATUS, never raises. Domino is told one byte less than the buffer holds.
JNIEXPORT jstring JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbInfoParse(JNIEnv* env, jclass, jlong info,
                                                          jshort what) {
  // For a buffer of n bytes Domino may fill indexes 0 to n-2, and index n-1 keeps its zero.
  // Zeroing the rest also means that an item Domino leaves unwritten converts as empty text, not
  // as stray stack bytes.
  char buffer[NSF_INFO_SIZE] = {};
  NSFDbInfoParse(at<const char>(info), static_cast<WORD>(what), buffer, NSF_INFO_SIZE - 1);
  return lmbcsToString(env, buffer, -1);
}

// Changes only the block in memory at info; the database is unaffected until NSFDbInfoSet is
// called with it. No size is passed, so the block must have the full NSF_INFO_SIZE bytes, as one
// from NSFDbInfoGet does.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbInfoModify(JNIEnv* env, jclass, jlong info,
                                                           jshort what, jstring buffer) {
  LmbcsArg value(env, buffer);
  if (!value.ok()) return;
  NSFDbInfoModify(at<char>(info), static_cast<WORD>(what), value.get());
}

// Note information: true when found; false without an exception for a deleted note;
// false with one on any other error. The reference objects are written on all three.

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbGetNoteInfo(JNIEnv* env, jclass, jlong hDb,
                                                            jint noteId, jobject retOID,
                                                            jobject retModified,
                                                            jobject retNoteClass) {
  StructArg<OID> oid(env, retOID);
  StructArg<TIMEDATE> modified(env, retModified);
  WordIntRefArg noteClass(env, retNoteClass);
  // Naming kNoteDeleted makes checkStatus answer false for it without raising. The caller
  // therefore has to test the result: false with no exception pending means a deleted note, not
  // success.
  return checkStatus(env,
                     NSFDbGetNoteInfo(toHandle(hDb), static_cast<NOTEID>(noteId), oid.get(),
                                      modified.get(), noteClass.get()),
                     {kNoteDeleted});
}

// Each wrapper has to match the width Domino writes. The note class and response count are 16-bit
// WORDs and use WordIntRefArg, while the parent's NOTEID has 32 bits and uses IntRefArg.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbGetNoteInfoExt(
    JNIEnv* env, jclass, jlong hDb, jint noteId, jobject retOID, jobject retModified,
    jobject retNoteClass, jobject retAddedToFile, jobject retResponseCount,
    jobject retParentNoteID) {
  StructArg<OID> oid(env, retOID);
  StructArg<TIMEDATE> modified(env, retModified);
  WordIntRefArg noteClass(env, retNoteClass);
  StructArg<TIMEDATE> addedToFile(env, retAddedToFile);
  WordIntRefArg responseCount(env, retResponseCount);
  IntRefArg parentNoteID(env, retParentNoteID);
  return checkStatus(env,
                     NSFDbGetNoteInfoExt(toHandle(hDb), static_cast<NOTEID>(noteId), oid.get(),
                                         modified.get(), noteClass.get(), addedToFile.get(),
                                         responseCount.get(), parentNoteID.get()),
                     {kNoteDeleted});
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbGetNoteInfoByUNID(JNIEnv* env, jclass, jlong hDb,
                                                                  jobject unid, jobject retNoteID,
                                                                  jobject retOID,
                                                                  jobject retModified,
                                                                  jobject retNoteClass) {
  // The only input among the five objects. Domino takes the universal ID by pointer, so the same
  // wrapper type serves it as serves the outputs, and the note ID becomes a result instead of a
  // parameter.
  StructArg<UNIVERSALNOTEID> universalId(env, unid);
  IntRefArg noteID(env, retNoteID);
  StructArg<OID> oid(env, retOID);
  StructArg<TIMEDATE> modified(env, retModified);
  WordIntRefArg noteClass(env, retNoteClass);
  return checkStatus(env,
                     NSFDbGetNoteInfoByUNID(toHandle(hDb), universalId.get(), noteID.get(),
                                            oid.get(), modified.get(), noteClass.get()),
                     {kNoteDeleted});
}

// The output buffer's handle belongs to Java, also when it arrives with an error.

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbGetMultNoteInfo(JNIEnv* env, jclass, jlong hDb,
                                                                jshort count, jshort options,
                                                                jlong hInBuf, jobject retSize,
                                                                jobject rethOutBuf) {
  // The count is cast from a signed short to a WORD, so one call can cover up to 65535 notes: Java
  // passes 40000 as (short) 40000, which is -25536, and the cast restores 40000. The input
  // buffer's handle is not freed here.
  IntRefArg size(env, retSize);
  // The handle travels through a reference object and not through OutHandle, whose take answers 0
  // after an error and would lose a buffer that Domino had already allocated.
  LongRefArg outBuf(env, rethOutBuf);
  checkStatus(
      env, NSFDbGetMultNoteInfo(toHandle(hDb), static_cast<WORD>(count), static_cast<WORD>(options),
                                toHandle(hInBuf), size.get(), outBuf.get()));
}

// Same outputs and ownership as NSFDbGetMultNoteInfo, but the input buffer must hold universal IDs
// in place of note IDs.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbGetMultNoteInfoByUNID(JNIEnv* env, jclass,
                                                                      jlong hDb, jshort count,
                                                                      jshort options, jlong hInBuf,
                                                                      jobject retSize,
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
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbGetModifiedNoteTable(JNIEnv* env, jclass, jlong hDb,
                                                                     jshort noteClassMask,
                                                                     jobject since, jobject until) {
  // Domino takes this time by value, so a missing object cannot be passed on as a null pointer and
  // its presence must be tested first. The until time is different: it is an output that Domino
  // writes through a pointer.
  ByValue<TIMEDATE> sinceTime(env, since);
  StructArg<TIMEDATE> untilTime(env, until);
  if (!sinceTime.present() || untilTime.get() == nullptr) return 0;
  // The template argument is the function that destroys an unwanted result. It must suit the kind
  // of handle: an ID table needs IDDestroyTable, whereas the names list below is plain memory for
  // OSMemFree.
  ProducedHandle<IDDestroyTable> retTable;
  // Exempting kNoModifiedNotes makes checkStatus answer false quietly, and take then treats it
  // like other failures: it destroys a table if there is one and answers 0. After success the
  // table belongs to Java.
  return retTable.take(
      checkStatus(env,
                  NSFDbGetModifiedNoteTable(toHandle(hDb), static_cast<WORD>(noteClassMask),
                                            sinceTime.get(), untilTime.get(), retTable.slot()),
                  {kNoModifiedNotes}));
}

// The stored ACL and database objects; handles and buffers returned belong to Java.

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbReadACL(JNIEnv* env, jclass, jlong hDb) {
  // The handle refers to a copy of the ACL in memory. Changes made to it reach the database only
  // through NSFDbStoreACL.
  OutHandle hACL;
  return hACL.take(checkStatus(env, NSFDbReadACL(toHandle(hDb), hACL.slot())));
}

// Neither the database handle nor the ACL handle is released here, so the caller remains
// responsible for both after a success or a failure.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbStoreACL(JNIEnv* env, jclass, jlong hDb, jlong hACL,
                                                         jint objectId, jshort method) {
  return checkStatus(env, NSFDbStoreACL(toHandle(hDb), toHandle(hACL), static_cast<DWORD>(objectId),
                                        static_cast<WORD>(method)));
}

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbGetObjectSize(JNIEnv* env, jclass, jlong hDb,
                                                              jint objectId, jshort objectType,
                                                              jobject retSize, jobject retClass,
                                                              jobject retPrivileges) {
  IntRefArg size(env, retSize);
  // Class and privileges are WORDs delivered through short references, so values from 0x8000
  // upwards read as negative in Java, as with NSFDbClassGet.
  ShortRefArg objectClass(env, retClass);
  ShortRefArg privileges(env, retPrivileges);
  checkStatus(env, NSFDbGetObjectSize(toHandle(hDb), static_cast<DWORD>(objectId),
                                      static_cast<WORD>(objectType), size.get(), objectClass.get(),
                                      privileges.get()));
}

// Large objects can be read in pieces, with the total taken from NSFDbGetObjectSize. For 100000
// bytes in steps of 40000, the offsets are 0, 40000 and 80000, and the last length is 20000. Each
// successful call returns a new memory handle that Java must free.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFDbReadObject(JNIEnv* env, jclass, jlong hDb,
                                                           jint objectId, jint offset,
                                                           jint length) {
  OutHandle rethBuffer;
  return rethBuffer.take(checkStatus(
      env, NSFDbReadObject(toHandle(hDb), static_cast<DWORD>(objectId), static_cast<DWORD>(offset),
                           static_cast<DWORD>(length), rethBuffer.slot())));
}

// Names lists and changed databases.

// A names list that Domino built before failing is freed here; Java gets only a good one.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFBuildNamesList(JNIEnv* env, jclass, jstring UserName,
                                                             jint flags) {
  LmbcsArg name(env, UserName);
  if (!name.ok()) return 0;
  ProducedHandle<OSMemFree> rethNamesList;
  // After success the wrapper gives up the list, and Java must free it when done. Until then it
  // can serve as hNames in NSFDbOpenExtended.
  return rethNamesList.take(checkStatus(
      env, NSFBuildNamesList(name.get(), static_cast<DWORD>(flags), rethNamesList.slot())));
}

// The result has three parts that belong together: the returned handle to the changes, the
// buffer's size written as a 32-bit DWORD at retSummaryBufferSize, and the time in NextSinceTime,
// which a later call can use as its SinceTime.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFGetChangedDBs(JNIEnv* env, jclass, jstring ServerName,
                                                            jobject SinceTime,
                                                            jlong retSummaryBufferSize,
                                                            jobject NextSinceTime) {
  LmbcsArg server(env, ServerName);
  // Returns before Domino is called, so neither the size nor the next time has been written when
  // the conversion fails.
  if (!server.ok()) return 0;
  StructArg<TIMEDATE> sinceTime(env, SinceTime);
  StructArg<TIMEDATE> nextSinceTime(env, NextSinceTime);
  OutHandle hChanges;
  return hChanges.take(checkStatus(
      env, NSFGetChangedDBs(server.get(), sinceTime.get(), at<DWORD>(retSummaryBufferSize),
                            hChanges.slot(), nextSinceTime.get())));
}

// Transactions.

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFTransactionBegin(JNIEnv* env, jclass, jlong hDb,
                                                               jint flags) {
  // No record of open transactions is kept here. The Java caller must end each successful begin
  // with a commit or a rollback on the same database handle, also when its own code throws in
  // between.
  return checkStatus(env, NSFTransactionBegin(toHandle(hDb), static_cast<DWORD>(flags)));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFTransactionCommit(JNIEnv* env, jclass, jlong hDb,
                                                                jint flags) {
  // A failed commit is only reported, as false with an exception; no rollback is started here on
  // the caller's behalf.
  return checkStatus(env, NSFTransactionCommit(toHandle(hDb), static_cast<DWORD>(flags)));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFTransactionRollback(JNIEnv* env, jclass, jlong hDb) {
  // This call can fail too and then raises its own exception, so Java code that rolls back while
  // handling an earlier error should take care not to lose that first one.
  return checkStatus(env, NSFTransactionRollback(toHandle(hDb)));
}

}  // extern "C"
