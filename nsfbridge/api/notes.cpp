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

namespace {

}  // namespace

#define NOTE_NATIVE(type, name) JNIEXPORT type JNICALL Java_com_velkora_domino_napi_DominoAPIImpl_##name

extern "C" {

// Opening, creating, saving, deleting and closing. Note handles cross zero-extended and
// belong to Java until NSFNoteClose; 0 after an error.

NOTE_NATIVE(jlong, NSFNoteOpen)(JNIEnv* env, jclass, jlong hDb, jint noteId, jshort openFlags) {
  DHANDLE hNote = NULLHANDLE;
  if (!checkStatus(env, NSFNoteOpen(toHandle(hDb), static_cast<NOTEID>(noteId),
                                    static_cast<WORD>(openFlags), &hNote))) {
    return 0;
  }
  return static_cast<jlong>(hNote);
}

NOTE_NATIVE(jlong, NSFNoteOpenExt)(JNIEnv* env, jclass, jlong hDb, jint noteId, jint openFlags) {
  DHANDLE hNote = NULLHANDLE;
  if (!checkStatus(env, NSFNoteOpenExt(toHandle(hDb), static_cast<NOTEID>(noteId),
                                       static_cast<DWORD>(openFlags), &hNote))) {
    return 0;
  }
  return static_cast<jlong>(hNote);
}

NOTE_NATIVE(jlong, NSFNoteCreate)(JNIEnv* env, jclass, jlong hDb) {
  DHANDLE hNote = NULLHANDLE;
  if (!checkStatus(env, NSFNoteCreate(toHandle(hDb), &hNote))) return 0;
  return static_cast<jlong>(hNote);
}

NOTE_NATIVE(jboolean, NSFNoteClose)(JNIEnv* env, jclass, jlong hNote) {
  return checkStatus(env, NSFNoteClose(toHandle(hNote)));
}

NOTE_NATIVE(jboolean, NSFNoteUpdate)(JNIEnv* env, jclass, jlong hNote, jshort updateFlags) {
  return checkStatus(env, NSFNoteUpdate(toHandle(hNote), static_cast<WORD>(updateFlags)));
}

NOTE_NATIVE(jboolean, NSFNoteUpdateExtended)(JNIEnv* env, jclass, jlong hNote, jint updateFlags) {
  return checkStatus(env, NSFNoteUpdateExtended(toHandle(hNote), static_cast<DWORD>(updateFlags)));
}

NOTE_NATIVE(jboolean, NSFNoteDeleteExtended)(JNIEnv* env, jclass, jlong hDb, jint noteId,
                                             jint updateFlags) {
  return checkStatus(env, NSFNoteDeleteExtended(toHandle(hDb), static_cast<NOTEID>(noteId),
                                                static_cast<DWORD>(updateFlags)));
}

// Header fields: no STATUS. Java supplies memory of the field's size at the address.

NOTE_NATIVE(void, NSFNoteGetInfo)(JNIEnv*, jclass, jlong hNote, jshort type, jlong retValue) {
  NSFNoteGetInfo(toHandle(hNote), static_cast<WORD>(type), at<void>(retValue));
}

NOTE_NATIVE(void, NSFNoteSetInfo)(JNIEnv*, jclass, jlong hNote, jshort type, jlong value) {
  NSFNoteSetInfo(toHandle(hNote), static_cast<WORD>(type), at<void>(value));
}

// Validation and signatures.

NOTE_NATIVE(jboolean, NSFNoteCheck)(JNIEnv* env, jclass, jlong hNote) {
  return checkStatus(env, NSFNoteCheck(toHandle(hNote)));
}

NOTE_NATIVE(jboolean, NSFNoteSign)(JNIEnv* env, jclass, jlong hNote) {
  return checkStatus(env, NSFNoteSign(toHandle(hNote)));
}

// The signer and certifier buffers are Java's (MAXPATH bytes each, or 0 for none).
NOTE_NATIVE(void, NSFNoteVerifySignature)(JNIEnv* env, jclass, jlong hNote,
                                          jstring signatureItemName, jobject retWhenSigned,
                                          jlong retSigner, jlong retCertifier) {
  LmbcsArg itemName(env, signatureItemName);
  if (!itemName.ok()) return;  // out of memory, pending
  StructArg<TIMEDATE> whenSigned(env, retWhenSigned);
  checkStatus(env, NSFNoteVerifySignature(toHandle(hNote), itemName.get(), whenSigned.get(),
                                          at<char>(retSigner), at<char>(retCertifier)));
}

// Attachments and objects.

NOTE_NATIVE(void, NSFNoteAttachFile)(JNIEnv* env, jclass, jlong hNote, jstring itemName,
                                     jstring fileName, jstring origPathName, jshort encodingType) {
  LmbcsArg item(env, itemName);
  if (!item.ok()) return;
  LmbcsArg file(env, fileName);
  if (!file.ok()) return;
  LmbcsArg original(env, origPathName);
  if (!original.ok()) return;
  checkStatus(env, NSFNoteAttachFile(toHandle(hNote), item.get(), static_cast<WORD>(item.length()),
                                     file.get(), original.get(), static_cast<WORD>(encodingType)));
}

// A null BLOCKID names no attachment: nothing to detach, so nothing is called or raised.
NOTE_NATIVE(void, NSFNoteDetachFile)(JNIEnv* env, jclass, jlong hNote, jobject itemBlockId) {
  ByValue<BLOCKID> item(env, itemBlockId);
  if (!item.present()) return;
  checkStatus(env, NSFNoteDetachFile(toHandle(hNote), item.get()));
}

NOTE_NATIVE(jboolean, NSFNoteHasObjects)(JNIEnv* env, jclass, jlong hNote, jobject firstItemBlockId) {
  StructArg<BLOCKID> firstItem(env, firstItemBlockId);
  return lowByte(NSFNoteHasObjects(toHandle(hNote), firstItem.get()));
}

NOTE_NATIVE(jboolean, NSFNoteHasMIME)(JNIEnv*, jclass, jlong hNote) {
  return lowByte(NSFNoteHasMIME(toHandle(hNote)));
}

// Encryption. The key-file handle is pointer-sized: all 64 bits go to Domino.

NOTE_NATIVE(jboolean, NSFNoteCipherDecrypt)(JNIEnv* env, jclass, jlong hNote, jlong hKeyFile,
                                            jint decryptFlags, jlong retTimeDate) {
  return checkStatus(env, NSFNoteCipherDecrypt(toHandle(hNote), at<void>(hKeyFile),
                                               static_cast<DWORD>(decryptFlags),
                                               at<TIMEDATE>(retTimeDate), 0, nullptr));
}

NOTE_NATIVE(void, NSFNoteCipherExtractFile)(JNIEnv* env, jclass, jlong hNote, jobject bhItem,
                                            jint extractFlags, jlong hDecryptionCipher,
                                            jstring fileName) {
  ByValue<BLOCKID> item(env, bhItem);
  if (!item.present()) return;
  LmbcsArg file(env, fileName);
  if (!file.ok()) return;
  checkStatus(env, NSFNoteCipherExtractFile(toHandle(hNote), item.get(),
                                            static_cast<DWORD>(extractFlags),
                                            toHandle(hDecryptionCipher), file.get(), 0, nullptr));
}

// The callback sees each decrypted chunk; answering 413 ends the extraction quietly.
NOTE_NATIVE(void, NSFNoteCipherExtractWithCallback)(JNIEnv* env, jclass, jlong hNote,
                                                    jobject bhItem, jint extractFlags,
                                                    jlong hDecryptionCipher,
                                                    jobject noteExtractCallback, jint reserved,
                                                    jlong pReserved) {
  ByValue<BLOCKID> item(env, bhItem);
  if (!item.present()) return;
  if (!requireProc(env, noteExtractCallback, "noteExtractCallback")) return;
  NoteExtractArg callback(env, noteExtractCallback);
  checkCallbackStatus(env,
                      NSFNoteCipherExtractWithCallback(
                          toHandle(hNote), item.get(), static_cast<DWORD>(extractFlags),
                          toHandle(hDecryptionCipher), callback.routine(), callback.context(),
                          static_cast<DWORD>(reserved), at<void>(pReserved)),
                      {ERR_CALLBACK_STOP});
}

// Compute and compile report each error to a Java callback. A 413 here is an error like
// any other: the caller asked for a complete check and the callback cut it short.

NOTE_NATIVE(void, NSFNoteComputeWithForm)(JNIEnv* env, jclass, jlong hNote, jlong hFormNote,
                                          jint flags, jobject errorRoutine) {
  if (!requireProc(env, errorRoutine, "errorRoutine")) return;
  ComputeErrorArg callback(env, errorRoutine);
  checkCallbackStatus(env, NSFNoteComputeWithForm(toHandle(hNote), toHandle(hFormNote),
                                                  static_cast<DWORD>(flags), callback.routine(),
                                                  callback.context()));
}

NOTE_NATIVE(void, NSFNoteLSCompileExt)(JNIEnv* env, jclass, jlong hDb, jlong hNote, jint flags,
                                       jobject errProc) {
  if (!requireProc(env, errProc, "errProc")) return;
  LsCompileErrorArg callback(env, errProc);
  checkCallbackStatus(env, NSFNoteLSCompileExt(toHandle(hDb), toHandle(hNote),
                                               static_cast<DWORD>(flags), callback.routine(),
                                               callback.context()));
}

}  // extern "C"
