// Notes of the in-memory document store.
#include <notesapi/nsf.h>

#include <cstring>

#include "standin.h"

using standin::Call;

STATUS NSFNoteOpen(DHANDLE hDB, NOTEID noteID, WORD openFlags, DHANDLE* rethNote) {
  Call call("NSFNoteOpen");
  call.handle("hDB", hDB)
      .arg("noteID", noteID)
      .arg("openFlags", openFlags)
      .ptr("rethNote", rethNote);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFNoteOpenExt(DHANDLE hDB, NOTEID noteID, DWORD openFlags, DHANDLE* rethNote) {
  Call call("NSFNoteOpenExt");
  call.handle("hDB", hDB)
      .arg("noteID", noteID)
      .arg("openFlags", openFlags)
      .ptr("rethNote", rethNote);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFNoteCreate(DHANDLE hDB, DHANDLE* rethNote) {
  Call call("NSFNoteCreate");
  call.handle("hDB", hDB).ptr("rethNote", rethNote);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFNoteClose(DHANDLE hNote) {
  Call call("NSFNoteClose");
  call.handle("hNote", hNote);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFNoteUpdate(DHANDLE hNote, WORD updateFlags) {
  Call call("NSFNoteUpdate");
  call.handle("hNote", hNote).arg("updateFlags", updateFlags);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFNoteUpdateExtended(DHANDLE hNote, DWORD updateFlags) {
  Call call("NSFNoteUpdateExtended");
  call.handle("hNote", hNote).arg("updateFlags", updateFlags);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFNoteDeleteExtended(DHANDLE hDB, NOTEID noteID, DWORD updateFlags) {
  Call call("NSFNoteDeleteExtended");
  call.handle("hDB", hDB).arg("noteID", noteID).arg("updateFlags", updateFlags);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

void NSFNoteGetInfo(DHANDLE hNote, WORD field, void* retValue) {
  Call call("NSFNoteGetInfo");
  call.handle("hNote", hNote).arg("field", field).ptr("retValue", retValue);
  if (call.begin()) return;
}

void NSFNoteSetInfo(DHANDLE hNote, WORD field, void* value) {
  Call call("NSFNoteSetInfo");
  call.handle("hNote", hNote).arg("field", field).ptr("value", value);
  if (call.begin()) return;
}

STATUS NSFNoteCheck(DHANDLE hNote) {
  Call call("NSFNoteCheck");
  call.handle("hNote", hNote);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFNoteSign(DHANDLE hNote) {
  Call call("NSFNoteSign");
  call.handle("hNote", hNote);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFNoteVerifySignature(DHANDLE hNote, const char* signatureItemName, TIMEDATE* retWhenSigned,
                              char* retSigner, char* retCertifier) {
  Call call("NSFNoteVerifySignature");
  call.handle("hNote", hNote)
      .text("signatureItemName", signatureItemName)
      .ptr("retWhenSigned", retWhenSigned)
      .ptr("retSigner", retSigner)
      .ptr("retCertifier", retCertifier);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFNoteAttachFile(DHANDLE hNote, const char* itemName, WORD itemNameLength,
                         const char* pathName, const char* originalPathName, WORD encodingType) {
  Call call("NSFNoteAttachFile");
  call.handle("hNote", hNote)
      .text("itemName", itemName, itemName ? itemNameLength : 0)
      .arg("itemNameLength", itemNameLength)
      .text("pathName", pathName)
      .text("originalPathName", originalPathName)
      .arg("encodingType", encodingType);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFNoteDetachFile(DHANDLE hNote, BLOCKID bhItem) {
  Call call("NSFNoteDetachFile");
  call.handle("hNote", hNote).handle("bhItem.pool", bhItem.pool).arg("bhItem.block", bhItem.block);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

BOOL NSFNoteHasObjects(DHANDLE hNote, BLOCKID* bhFirstObjectItem) {
  Call call("NSFNoteHasObjects");
  call.handle("hNote", hNote).ptr("bhFirstObjectItem", bhFirstObjectItem);
  if (call.begin()) return FALSE;
  return FALSE;
}

BOOL NSFNoteHasMIME(DHANDLE hNote) {
  Call call("NSFNoteHasMIME");
  call.handle("hNote", hNote);
  if (call.begin()) return FALSE;
  return FALSE;
}

STATUS NSFNoteCipherDecrypt(DHANDLE hNote, void* hKeyFile, DWORD flags, TIMEDATE* retTimeDate,
                            DWORD reserved, void* reserved2) {
  Call call("NSFNoteCipherDecrypt");
  call.handle("hNote", hNote)
      .ptr("hKeyFile", hKeyFile)
      .arg("flags", flags)
      .ptr("retTimeDate", retTimeDate)
      .arg("reserved", reserved)
      .ptr("reserved2", reserved2);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFNoteCipherExtractFile(DHANDLE hNote, BLOCKID bhItem, DWORD extractFlags,
                                DHANDLE hDecryptionCipher, const char* fileName, DWORD reserved,
                                void* reserved2) {
  Call call("NSFNoteCipherExtractFile");
  call.handle("hNote", hNote)
      .handle("bhItem.pool", bhItem.pool)
      .arg("bhItem.block", bhItem.block)
      .arg("extractFlags", extractFlags)
      .handle("hDecryptionCipher", hDecryptionCipher)
      .text("fileName", fileName)
      .arg("reserved", reserved)
      .ptr("reserved2", reserved2);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFNoteCipherExtractWithCallback(DHANDLE hNote, BLOCKID bhItem, DWORD extractFlags,
                                        DHANDLE hDecryptionCipher, NOTEEXTRACTCALLBACK callback,
                                        void* context, DWORD reserved, void* reserved2) {
  Call call("NSFNoteCipherExtractWithCallback");
  call.handle("hNote", hNote)
      .handle("bhItem.pool", bhItem.pool)
      .arg("bhItem.block", bhItem.block)
      .arg("extractFlags", extractFlags)
      .handle("hDecryptionCipher", hDecryptionCipher)
      .ptr("callback", reinterpret_cast<const void*>(callback))
      .ptr("context", context)
      .arg("reserved", reserved)
      .ptr("reserved2", reserved2);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFNoteComputeWithForm(DHANDLE hNote, DHANDLE hFormNote, DWORD flags,
                              CWF_ERROR_PROC errorRoutine, void* context) {
  Call call("NSFNoteComputeWithForm");
  call.handle("hNote", hNote)
      .handle("hFormNote", hFormNote)
      .arg("flags", flags)
      .ptr("errorRoutine", reinterpret_cast<const void*>(errorRoutine))
      .ptr("context", context);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFNoteLSCompileExt(DHANDLE hDB, DHANDLE hNote, DWORD flags, LSCOMPILEERRPROC errorRoutine,
                           void* context) {
  Call call("NSFNoteLSCompileExt");
  call.handle("hDB", hDB)
      .handle("hNote", hNote)
      .arg("flags", flags)
      .ptr("errorRoutine", reinterpret_cast<const void*>(errorRoutine))
      .ptr("context", context);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}
