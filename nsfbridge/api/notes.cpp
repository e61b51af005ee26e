// Notes: open, create, update, delete and close them; header fields; signatures; file
// attachments and the extraction of encrypted ones; objects and MIME; compute with form
// and LotusScript compile, whose errors reach Java callbacks.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/errors.h>
#include <notesapi/nsf.h>

#include <cstdint>

#include "callbacks/callbacks.h"
#include "runtime/holders.h"
#include "runtime/lmbcs.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

extern "C" {

// Opening, creating, saving, deleting and closing. Note handles cross zero-extended and
// belong to Java until NSFNoteClose; 0 after an error.

JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteOpen(JNIEnv* env, jclass, jlong hDb, jint noteId,
                                                       jshort openFlags) {
  // Java owns no handle until the open succeeds: Domino writes it into the holder's slot, and take
  // turns the outcome of the check into the return value.
  OutHandle hNote;
  // take's argument is evaluated before take itself runs, so the slot is already filled when it is
  // read. The WORD cast keeps the 16 flag bits as they are: a Java short of -32768 arrives as
  // 0x8000.
  return hNote.take(checkStatus(env, NSFNoteOpen(toHandle(hDb), static_cast<NOTEID>(noteId),
                                                 static_cast<WORD>(openFlags), hNote.slot())));
}

// The same open with 32-bit flags. An option above 0xFFFF can only be passed here, since the short
// of NSFNoteOpen has no room for it.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteOpenExt(JNIEnv* env, jclass, jlong hDb,
                                                          jint noteId, jint openFlags) {
  OutHandle hNote;
  // The int's bits become the DWORD unchanged, so a negative Java int stands for flags with the
  // top bit set.
  return hNote.take(checkStatus(env, NSFNoteOpenExt(toHandle(hDb), static_cast<NOTEID>(noteId),
                                                    static_cast<DWORD>(openFlags), hNote.slot())));
}

// The new note exists only in memory until NSFNoteUpdate or NSFNoteUpdateExtended writes it to the
// database; closing it before that drops it.
JNIEXPORT jlong JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteCreate(JNIEnv* env, jclass, jlong hDb) {
  OutHandle hNote;
  return hNote.take(checkStatus(env, NSFNoteCreate(toHandle(hDb), hNote.slot())));
}

// Ends Java's ownership of a handle from NSFNoteOpen, NSFNoteOpenExt or NSFNoteCreate. Changes not
// yet written by an update are lost, and the handle must not be used again.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteClose(JNIEnv* env, jclass, jlong hNote) {
  return checkStatus(env, NSFNoteClose(toHandle(hNote)));
}

// Writes the open note to its database; the handle stays open and still has to be closed. The
// flags are limited to 16 bits.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteUpdate(JNIEnv* env, jclass, jlong hNote,
                                                         jshort updateFlags) {
  return checkStatus(env, NSFNoteUpdate(toHandle(hNote), static_cast<WORD>(updateFlags)));
}

// The 32-bit form of NSFNoteUpdate, for update flags that do not fit a short.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteUpdateExtended(JNIEnv* env, jclass, jlong hNote,
                                                                 jint updateFlags) {
  return checkStatus(env, NSFNoteUpdateExtended(toHandle(hNote), static_cast<DWORD>(updateFlags)));
}

// Works on the database handle and a note ID, so the note need not be open; the other calls here
// that change a note take its handle.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteDeleteExtended(JNIEnv* env, jclass, jlong hDb,
                                                                 jint noteId, jint updateFlags) {
  return checkStatus(env, NSFNoteDeleteExtended(toHandle(hDb), static_cast<NOTEID>(noteId),
                                                static_cast<DWORD>(updateFlags)));
}

// Header fields: no STATUS. Java supplies memory of the field's size at the address.

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteGetInfo(JNIEnv*, jclass, jlong hNote, jshort type,
                                                          jlong retValue) {
  // The type selects the header field and so how many bytes Domino writes at retValue; memory
  // meant for a shorter field would be overrun.
  NSFNoteGetInfo(toHandle(hNote), static_cast<WORD>(type), at<void>(retValue));
}

// The value parameter is the address of the new field contents, not the contents: passing 5 would
// make Domino read from address 5. The change stays in memory until the note is updated.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteSetInfo(JNIEnv*, jclass, jlong hNote, jshort type,
                                                          jlong value) {
  NSFNoteSetInfo(toHandle(hNote), static_cast<WORD>(type), at<void>(value));
}

// Validation and signatures.

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteCheck(JNIEnv* env, jclass, jlong hNote) {
  return checkStatus(env, NSFNoteCheck(toHandle(hNote)));
}

// Signs the note in memory. An update must follow for the signature to reach the database.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteSign(JNIEnv* env, jclass, jlong hNote) {
  return checkStatus(env, NSFNoteSign(toHandle(hNote)));
}

// The signer and certifier buffers are Java's (MAXPATH bytes each, or 0 for none).
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteVerifySignature(JNIEnv* env, jclass, jlong hNote,
                                                                  jstring signatureItemName,
                                                                  jobject retWhenSigned,
                                                                  jlong retSigner,
                                                                  jlong retCertifier) {
  LmbcsArg itemName(env, signatureItemName);
  if (!itemName.ok()) return;  // out of memory, pending
  // The holder stays in scope past the call below, because Domino writes the signing time through
  // the pointer it gives out.
  StructArg<TIMEDATE> whenSigned(env, retWhenSigned);
  // The method returns nothing, so a failed verification reaches Java only as the exception raised
  // by the check. The name is converted first, which keeps Domino from being called without it.
  checkStatus(env, NSFNoteVerifySignature(toHandle(hNote), itemName.get(), whenSigned.get(),
                                          at<char>(retSigner), at<char>(retCertifier)));
}

// Attachments and objects.

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteAttachFile(JNIEnv* env, jclass, jlong hNote,
                                                             jstring itemName, jstring fileName,
                                                             jstring origPathName,
                                                             jshort encodingType) {
  // Only the item name is counted, as Domino takes its length separately: "$FILE" goes in with
  // length 5. The two paths go as terminated strings. Each conversion is checked before the next
  // starts, since further JNI work must not run with an exception pending.
  CountedLmbcsArg item(env, itemName);
  if (!item.ok()) return;
  LmbcsArg file(env, fileName);
  if (!file.ok()) return;
  LmbcsArg original(env, origPathName);
  if (!original.ok()) return;
  checkStatus(env, NSFNoteAttachFile(toHandle(hNote), item.get(), item.wordLength(), file.get(),
                                     original.get(), static_cast<WORD>(encodingType)));
}

// A null BLOCKID names no attachment: nothing to detach, so nothing is called or raised.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteDetachFile(JNIEnv* env, jclass, jlong hNote,
                                                             jobject itemBlockId) {
  // Domino takes the BLOCKID by value, so there is no null pointer to hand on; present() has to be
  // asked before get().
  ByValue<BLOCKID> item(env, itemBlockId);
  if (!item.present()) return;
  checkStatus(env, NSFNoteDetachFile(toHandle(hNote), item.get()));
}

// The answer is the return value, and the BLOCKID of the first object item comes back through the
// second argument. A note without objects is an ordinary false, not an error.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteHasObjects(JNIEnv* env, jclass, jlong hNote,
                                                             jobject firstItemBlockId) {
  StructArg<BLOCKID> firstItem(env, firstItemBlockId);
  // Domino returns a BOOL, not a STATUS, so there is nothing to check. Only its low byte counts:
  // 0x0100 would read as false.
  return lowByte(NSFNoteHasObjects(toHandle(hNote), firstItem.get()));
}

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteHasMIME(JNIEnv*, jclass, jlong hNote) {
  return lowByte(NSFNoteHasMIME(toHandle(hNote)));
}

// Encryption. The key-file handle is pointer-sized: all 64 bits go to Domino.

JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteCipherDecrypt(JNIEnv* env, jclass, jlong hNote,
                                                                jlong hKeyFile, jint decryptFlags,
                                                                jlong retTimeDate) {
  // at<void> keeps the key-file handle whole, where toHandle would cut it to 32 bits. The closing
  // 0 and null pointer are reserved arguments that Java cannot set.
  return checkStatus(env, NSFNoteCipherDecrypt(toHandle(hNote), at<void>(hKeyFile),
                                               static_cast<DWORD>(decryptFlags),
                                               at<TIMEDATE>(retTimeDate), 0, nullptr));
}

// Domino writes the decrypted attachment to the named file itself; the callback variant below
// hands the data to Java instead.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteCipherExtractFile(JNIEnv* env, jclass,
                                                                    jlong hNote, jobject bhItem,
                                                                    jint extractFlags,
                                                                    jlong hDecryptionCipher,
                                                                    jstring fileName) {
  // As with detaching, a null BLOCKID ends the call quietly, here before the file name is even
  // converted.
  ByValue<BLOCKID> item(env, bhItem);
  if (!item.present()) return;
  LmbcsArg file(env, fileName);
  if (!file.ok()) return;
  // Unlike the key-file handle above, the cipher handle is an ordinary 32-bit one and goes through
  // toHandle.
  checkStatus(
      env, NSFNoteCipherExtractFile(toHandle(hNote), item.get(), static_cast<DWORD>(extractFlags),
                                    toHandle(hDecryptionCipher), file.get(), 0, nullptr));
}

// The callback sees each decrypted chunk; answering 413 ends the extraction quietly.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteCipherExtractWithCallback(
    JNIEnv* env, jclass, jlong hNote, jobject bhItem, jint extractFlags, jlong hDecryptionCipher,
    jobject noteExtractCallback, jint reserved, jlong pReserved) {
  // The item is tested before the callback, so a null BLOCKID returns quietly even when the
  // callback is null too.
  ByValue<BLOCKID> item(env, bhItem);
  if (!item.present()) return;
  if (!requireProc(env, noteExtractCallback, "noteExtractCallback")) return;
  // Domino receives a native routine and a context that leads back to the Java object. This holder
  // must outlive the call, as both are used for each chunk.
  NoteExtractArg callback(env, noteExtractCallback);
  // The list at the end names the statuses that count as a normal end. Without kEnumerationStopped
  // there, a callback that stops early would raise an error.
  checkCallbackStatus(env,
                      NSFNoteCipherExtractWithCallback(
                          toHandle(hNote), item.get(), static_cast<DWORD>(extractFlags),
                          toHandle(hDecryptionCipher), callback.routine(), callback.context(),
                          static_cast<DWORD>(reserved), at<void>(pReserved)),
                      {kEnumerationStopped});
}

// Compute and compile report each error to a Java callback. A 413 here is an error like
// any other: the caller asked for a complete check and the callback cut it short.

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteComputeWithForm(JNIEnv* env, jclass, jlong hNote,
                                                                  jlong hFormNote, jint flags,
                                                                  jobject errorRoutine) {
  if (!requireProc(env, errorRoutine, "errorRoutine")) return;
  ComputeErrorArg callback(env, errorRoutine);
  // No list of accepted statuses is passed, in contrast to the extraction above, so a callback
  // that stops the computation makes this call fail.
  checkCallbackStatus(
      env, NSFNoteComputeWithForm(toHandle(hNote), toHandle(hFormNote), static_cast<DWORD>(flags),
                                  callback.routine(), callback.context()));
}

// Needs the database handle as well as the note's, and both must stay open until it returns.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_NSFNoteLSCompileExt(JNIEnv* env, jclass, jlong hDb,
                                                               jlong hNote, jint flags,
                                                               jobject errProc) {
  if (!requireProc(env, errProc, "errProc")) return;
  LsCompileErrorArg callback(env, errProc);
  // The callback runs inside this call, so the local holder lives long enough. As with compute, an
  // early stop is raised.
  checkCallbackStatus(env,
                      NSFNoteLSCompileExt(toHandle(hDb), toHandle(hNote), static_cast<DWORD>(flags),
                                          callback.routine(), callback.context()));
}

}  // extern "C"
