// Folders: create, copy, rename, move and delete them, add and remove documents, count
// them; and a folder's contents and changes as ID tables. Names go to Domino with their
// LMBCS length (DesignNameArg: over 65535 bytes or with a U+0000 they raise
// IllegalArgumentException first). Note IDs cross as Java ints with their 32 bits.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/errors.h>
#include <notesapi/folder.h>
#include <notesapi/nsf.h>

#include "callbacks/callbacks.h"
#include "runtime/design_name.h"
#include "runtime/holders.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

extern "C" {

// The new folder's note ID; 0 after an error.
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_FolderCreate(JNIEnv* env, jclass, jlong hDataDB,
                                                        jlong hFolderDB, jint formatNoteID,
                                                        jlong hFormatDB, jstring name,
                                                        jint folderType, jint flags) {
  // The native name lives in this local, and folder.get() points into it, so it has to stay in
  // scope until Domino has returned.
  DesignNameArg folder(env, name);
  // Without this exit Domino would be called with no usable name while a Java exception is
  // pending, and a pending exception rules out most further JNI calls.
  if (!folder.ok()) return 0;  // exception pending
  OutValue<NOTEID> noteId;
  // The inner call runs first and fills noteId's slot; only then does take() look at the success
  // flag, so the ID is never read before Domino has written it. A note ID with its top bit set
  // looks negative in Java: 0x80000102 arrives as -2147483390, and the cast to NOTEID turns such
  // an int back into the same 32 bits.
  return noteId.take<jint>(checkStatus(
      env, FolderCreate(toHandle(hDataDB), toHandle(hFolderDB), static_cast<NOTEID>(formatNoteID),
                        toHandle(hFormatDB), folder.get(), folder.wordLength(),
                        static_cast<DWORD>(folderType), static_cast<DWORD>(flags),
                        noteId.slot())));
}

// The copy's note ID; 0 after an error.
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_FolderCopy(JNIEnv* env, jclass, jlong hDataDB,
                                                      jlong hFolderDB, jint folderNoteID,
                                                      jstring name, jint flags) {
  // The name is converted before anything else, so a refused name ends the call with no copy made.
  DesignNameArg folder(env, name);
  if (!folder.ok()) return 0;
  OutValue<NOTEID> noteId;
  // folderNoteID names the source and the slot receives the copy's ID. Both are NOTEIDs, so only
  // their position in the call keeps them apart.
  return noteId.take<jint>(checkStatus(
      env, FolderCopy(toHandle(hDataDB), toHandle(hFolderDB), static_cast<NOTEID>(folderNoteID),
                      folder.get(), folder.wordLength(), static_cast<DWORD>(flags),
                      noteId.slot())));
}

// Nothing is returned, so a refused name and a Domino error both show only as the pending
// exception.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_FolderRename(JNIEnv* env, jclass, jlong hDataDB,
                                                        jlong hFolderDB, jint folderNoteID,
                                                        jstring name, jint flags) {
  DesignNameArg folder(env, name);
  // A bare return is enough here: the exception is already pending and the folder keeps its old
  // name.
  if (!folder.ok()) return;
  // The name goes as a pointer with its length in bytes, both taken from the same holder; a length
  // taken from the Java string would count UTF-16 units and could cut or overrun the LMBCS text.
  checkStatus(env, FolderRename(toHandle(hDataDB), toHandle(hFolderDB),
                                static_cast<NOTEID>(folderNoteID), folder.get(),
                                folder.wordLength(), static_cast<DWORD>(flags)));
}

// The boolean natives answer true on success, false with the exception pending.

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_FolderMove(JNIEnv* env, jclass, jlong hDataDB,
                                                      jlong hFolderDB, jint folderNoteID,
                                                      jlong hParentDB, jint parentNoteID,
                                                      jint flags) {
  // The folder and its new parent are each a database handle followed by a note ID. The two pairs
  // have the same types, so swapping them would still compile and would ask for the opposite move.
  return checkStatus(env, FolderMove(toHandle(hDataDB), toHandle(hFolderDB),
                                     static_cast<NOTEID>(folderNoteID), toHandle(hParentDB),
                                     static_cast<NOTEID>(parentNoteID), static_cast<DWORD>(flags)));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_FolderDelete(JNIEnv* env, jclass, jlong hDataDB,
                                                        jlong hFolderDB, jint folderNoteID,
                                                        jint flags) {
  // checkStatus does both jobs: it raises for a failing status and its result is the Java answer,
  // so no code may come between the two that calls into JNI.
  return checkStatus(env, FolderDelete(toHandle(hDataDB), toHandle(hFolderDB),
                                       static_cast<NOTEID>(folderNoteID),
                                       static_cast<DWORD>(flags)));
}

// The documents come as an ID table. The table stays Java's: it is passed by handle and not
// destroyed here, whether the call succeeds or fails.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_FolderDocAdd(JNIEnv* env, jclass, jlong hDataDB,
                                                        jlong hFolderDB, jint folderNoteID,
                                                        jlong hTable, jint flags) {
  return checkStatus(env, FolderDocAdd(toHandle(hDataDB), toHandle(hFolderDB),
                                       static_cast<NOTEID>(folderNoteID), toHandle(hTable),
                                       static_cast<DWORD>(flags)));
}

// One status covers the whole table, so false does not tell which of the IDs were dealt with.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_FolderDocRemove(JNIEnv* env, jclass, jlong hDataDB,
                                                           jlong hFolderDB, jint folderNoteID,
                                                           jlong hTable, jint flags) {
  return checkStatus(env, FolderDocRemove(toHandle(hDataDB), toHandle(hFolderDB),
                                          static_cast<NOTEID>(folderNoteID), toHandle(hTable),
                                          static_cast<DWORD>(flags)));
}

// Takes no table, unlike FolderDocRemove: the folder's note ID alone decides what is emptied.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_FolderDocRemoveAll(JNIEnv* env, jclass, jlong hDataDB,
                                                              jlong hFolderDB, jint folderNoteID,
                                                              jint flags) {
  return checkStatus(env, FolderDocRemoveAll(toHandle(hDataDB), toHandle(hFolderDB),
                                             static_cast<NOTEID>(folderNoteID),
                                             static_cast<DWORD>(flags)));
}

// 0 after an error, like an empty folder: the exception tells them apart.
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_FolderDocCount(JNIEnv* env, jclass, jlong hDataDB,
                                                          jlong hFolderDB, jint folderNoteID,
                                                          jint flags) {
  OutValue<DWORD> count;
  // The count is a DWORD in Domino and a signed int in Java, hence the explicit type given to
  // take().
  return count.take<jint>(checkStatus(
      env, FolderDocCount(toHandle(hDataDB), toHandle(hFolderDB), static_cast<NOTEID>(folderNoteID),
                          static_cast<DWORD>(flags), count.slot())));
}

// The members as a new ID table of Java's (IDDestroyTable); 0 after an error.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFFolderGetIDTable(JNIEnv* env, jclass, jlong hViewDB,
                                                               jlong hDataDB, jint folderNoteID,
                                                               jint flags) {
  // The holder is given IDDestroyTable so that a table produced together with an error is
  // destroyed here instead of leaking, as Java would see only 0 and could not free it.
  ProducedHandle<IDDestroyTable> hTable;
  // On success take() passes the table on to Java, and the holder must no longer destroy it.
  return hTable.take(checkStatus(
      env, NSFFolderGetIDTable(toHandle(hViewDB), toHandle(hDataDB),
                               static_cast<NOTEID>(folderNoteID), static_cast<DWORD>(flags),
                               hTable.slot())));
}

// Domino writes the two table handles at Java's addresses (0: not wanted); the tables are
// Java's.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFGetFolderChanges(JNIEnv* env, jclass, jlong hViewDB,
                                                               jlong hDataDB, jint folderNoteID,
                                                               jobject since, jint flags,
                                                               jlong addedNoteTable,
                                                               jlong removedNoteTable) {
  // Domino takes the time by address, so this native copy has to outlive the call.
  StructArg<TIMEDATE> sinceTime(env, since);
  // The handles bypass any holder and go straight into Java's memory, so each nonzero address
  // needs room for a whole DHANDLE, and this wrapper destroys neither table.
  checkStatus(env, NSFGetFolderChanges(toHandle(hViewDB), toHandle(hDataDB),
                                       static_cast<NOTEID>(folderNoteID), sinceTime.get(),
                                       static_cast<DWORD>(flags), at<DHANDLE>(addedNoteTable),
                                       at<DHANDLE>(removedNoteTable)));
}

// A null callback raises NullPointerException before Domino is called; its 413 ends the
// walk quietly, and an exception it throws is the one the caller gets.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFGetAllFolderChanges(JNIEnv* env, jclass,
                                                                  jlong hViewDB, jlong hDataDB,
                                                                  jobject since, jint flags,
                                                                  jobject callback, jobject until) {
  // This check comes before the holders, so no routine is ever built around a null callback.
  if (!requireProc(env, callback, "callback")) return;
  StructArg<TIMEDATE> sinceTime(env, since);
  StructArg<TIMEDATE> untilTime(env, until);
  // Supplies the C routine and the context that Domino hands back to it on each call. Both belong
  // to this local, which therefore has to live until the walk is over.
  FolderChangesArg routine(env, callback);
  // The plain checkStatus would not do, because the callback may have left its own Java exception
  // pending. With none pending, the status decides: a callback answering 413 matches the listed
  // kEnumerationStopped and nothing is raised, while a code such as 546 is not listed and raises.
  checkCallbackStatus(env,
                      NSFGetAllFolderChanges(toHandle(hViewDB), toHandle(hDataDB), sinceTime.get(),
                                             static_cast<DWORD>(flags), routine.routine(),
                                             routine.context(), untilTime.get()),
                      {kEnumerationStopped});
}

}  // extern "C"
