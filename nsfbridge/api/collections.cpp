// View collections: find a view or another design note by name, open a view as a
// collection, find entries by key, read runs of entries into Domino memory buffers,
// refresh, read the statistics and close. Collection handles are Java shorts holding the
// unsigned 16-bit handle. Buffers returned (entries, collection data) are Java's: it reads
// them with OSLockObject and frees them with OSMemFree.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/errors.h>
#include <notesapi/nif.h>
#include <notesapi/nsf.h>
#include <notesapi/os.h>

#include "runtime/design_name.h"
#include "runtime/holders.h"
#include "runtime/lmbcs.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

namespace {

// The pattern NIFFindView gives Domino: views and folders.
constexpr const char* kViewsAndFolders = "-G40n^";

HCOLLECTION toCollection(jshort h) { return static_cast<HCOLLECTION>(h); }

}  // namespace

extern "C" {

// The view's or folder's note ID; 0 after an error.
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NIFFindView(JNIEnv* env, jclass, jlong hDb,
                                                       jstring name) {
  DesignNameArg view(env, name);
  if (!view.ok()) return 0;  // exception pending
  OutValue<NOTEID> result;
  return result.take<jint>(checkStatus(env, NIFFindDesignNoteExt(toHandle(hDb), view.get(),
                                                                 NOTE_CLASS_VIEW, kViewsAndFolders,
                                                                 result.slot(), 0)));
}

// The design note's ID; 0 after an error.
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NIFFindDesignNoteExt(JNIEnv* env, jclass, jlong hDb,
                                                                jstring name, jshort noteClass,
                                                                jstring flagsPattern,
                                                                jint options) {
  DesignNameArg design(env, name);
  if (!design.ok()) return 0;
  LmbcsArg pattern(env, flagsPattern);
  if (!pattern.ok()) return 0;
  OutValue<NOTEID> result;
  return result.take<jint>(checkStatus(
      env, NIFFindDesignNoteExt(toHandle(hDb), design.get(), static_cast<WORD>(noteClass),
                                pattern.get(), result.slot(), static_cast<DWORD>(options))));
}

// The collection handle; 0 after an error. Domino writes the view note handle and the
// collapsed and selected lists at Java's addresses (0: not wanted); they belong to the
// collection, which frees them when it is closed.
JNIEXPORT jshort JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NIFOpenCollection(JNIEnv* env, jclass, jlong hViewDB,
                                                             jlong hDataDB, jint viewNoteID,
                                                             jshort openFlags, jlong hUnreadList,
                                                             jlong rethViewNote, jobject viewUNID,
                                                             jlong rethCollapsedList,
                                                             jlong rethSelectedList) {
  StructArg<UNIVERSALNOTEID> unid(env, viewUNID);
  OutValue<HCOLLECTION> hCollection;
  return hCollection.take<jshort>(checkStatus(
      env, NIFOpenCollection(toHandle(hViewDB), toHandle(hDataDB), static_cast<NOTEID>(viewNoteID),
                             static_cast<WORD>(openFlags), toHandle(hUnreadList),
                             hCollection.slot(), at<DHANDLE>(rethViewNote), unid.get(),
                             at<DHANDLE>(rethCollapsedList), at<DHANDLE>(rethSelectedList))));
}

// As NIFOpenCollection, for the names of a names list.
JNIEXPORT jshort JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NIFOpenCollectionWithUserNameList(
    JNIEnv* env, jclass, jlong hViewDB, jlong hDataDB, jint viewNoteID, jshort openFlags,
    jlong hUnreadList, jlong rethViewNote, jobject viewUNID, jlong rethCollapsedList,
    jlong rethSelectedList, jlong nameList) {
  StructArg<UNIVERSALNOTEID> unid(env, viewUNID);
  OutValue<HCOLLECTION> hCollection;
  return hCollection.take<jshort>(checkStatus(
      env, NIFOpenCollectionWithUserNameList(
               toHandle(hViewDB), toHandle(hDataDB), static_cast<NOTEID>(viewNoteID),
               static_cast<WORD>(openFlags), toHandle(hUnreadList), hCollection.slot(),
               at<DHANDLE>(rethViewNote), unid.get(), at<DHANDLE>(rethCollapsedList),
               at<DHANDLE>(rethSelectedList), toHandle(nameList))));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NIFCloseCollection(JNIEnv* env, jclass,
                                                              jshort hCollection) {
  return checkStatus(env, NIFCloseCollection(toCollection(hCollection)));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NIFUpdateCollection(JNIEnv* env, jclass,
                                                               jshort hCollection) {
  return checkStatus(env, NIFUpdateCollection(toCollection(hCollection)));
}

// The COLLECTIONDATA block, Java's; 0 after an error.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NIFGetCollectionData(JNIEnv* env, jclass,
                                                                jshort hCollection) {
  ProducedHandle<OSMemFree> hData;
  return hData.take(checkStatus(env, NIFGetCollectionData(toCollection(hCollection), hData.slot())));
}

// Only an exception tells of a failure; the position is written in place.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NIFFindByKey(JNIEnv* env, jclass, jshort hCollection,
                                                        jobject KeyBuffer, jshort findFlags,
                                                        jobject indexPos, jobject retNumMatches) {
  StructArg<const void> key(env, KeyBuffer);
  StructArg<COLLECTIONPOSITION> position(env, indexPos);
  IntRefArg numMatches(env, retNumMatches);
  checkStatus(env, NIFFindByKey(toCollection(hCollection), key.get(), static_cast<WORD>(findFlags),
                                position.get(), numMatches.get()));
}

// The buffer of matches goes to rethBuffer as Java's; with a null rethBuffer it is freed
// here rather than lost.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NIFFindByKeyExtended2(
    JNIEnv* env, jclass, jshort hCollection, jobject KeyBuffer, jint findFlags, jint returnFlags,
    jobject indexPos, jobject retNumMatches, jobject retSignalFlags, jobject rethBuffer,
    jobject retSequence) {
  StructArg<const void> key(env, KeyBuffer);
  StructArg<COLLECTIONPOSITION> position(env, indexPos);
  IntRefArg numMatches(env, retNumMatches);
  WordIntRefArg signalFlags(env, retSignalFlags);
  ProducedHandleRef<OSMemFree, DwordToInt> buffer(env, rethBuffer);
  IntRefArg sequence(env, retSequence);
  checkStatus(env, NIFFindByKeyExtended2(toCollection(hCollection), key.get(),
                                         static_cast<DWORD>(findFlags),
                                         static_cast<DWORD>(returnFlags), position.get(),
                                         numMatches.get(), signalFlags.get(), buffer.get(),
                                         sequence.get()));
}

// The entry buffer, Java's; 0 after an error or when nothing was read. The buffer length
// is an unsigned WORD in a Java short (read it with & 0xFFFF), the signal flags too.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NIFReadEntries(
    JNIEnv* env, jclass, jshort hCollection, jobject indexPosStruct, jshort skipNavigator,
    jint skipCount, jshort returnNavigator, jint returnCount, jint returnMask,
    jobject retBufferLength, jobject retNumEntriesSkipped, jobject retNumEntriesReturned,
    jobject retSignalFlags) {
  StructArg<COLLECTIONPOSITION> position(env, indexPosStruct);
  ShortRefArg bufferLength(env, retBufferLength);
  IntRefArg skipped(env, retNumEntriesSkipped);
  IntRefArg returned(env, retNumEntriesReturned);
  ShortRefArg signalFlags(env, retSignalFlags);
  ProducedHandle<OSMemFree> hBuffer;
  return hBuffer.take(checkStatus(
      env, NIFReadEntries(toCollection(hCollection), position.get(), static_cast<WORD>(skipNavigator),
                          static_cast<DWORD>(skipCount), static_cast<WORD>(returnNavigator),
                          static_cast<DWORD>(returnCount), static_cast<DWORD>(returnMask),
                          hBuffer.slot(), bufferLength.get(), skipped.get(), returned.get(),
                          signalFlags.get())));
}

}  // extern "C"
