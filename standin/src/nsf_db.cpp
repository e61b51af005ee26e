// Databases of the in-memory document store.
#include <notesapi/nsf.h>

#include <cstring>

#include "standin.h"

using standin::Call;

STATUS NSFDbOpen(const char* path, DHANDLE* rethDB) {
  Call call("NSFDbOpen");
  call.text("path", path).ptr("rethDB", rethDB);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbOpenExtended(const char* path, WORD options, DHANDLE hNames, TIMEDATE* modifiedTime,
                         DHANDLE* rethDB, TIMEDATE* retDataModified, TIMEDATE* retNonDataModified) {
  Call call("NSFDbOpenExtended");
  call.text("path", path)
      .arg("options", options)
      .handle("hNames", hNames)
      .ptr("modifiedTime", modifiedTime)
      .ptr("rethDB", rethDB)
      .ptr("retDataModified", retDataModified)
      .ptr("retNonDataModified", retNonDataModified);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbClose(DHANDLE hDB) {
  Call call("NSFDbClose");
  call.handle("hDB", hDB);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbReopen(DHANDLE hDB, DHANDLE* rethDB) {
  Call call("NSFDbReopen");
  call.handle("hDB", hDB).ptr("rethDB", rethDB);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbCreate(const char* path, WORD dbClass, BOOL forceCreation) {
  Call call("NSFDbCreate");
  call.text("path", path).arg("dbClass", dbClass).arg("forceCreation", forceCreation);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbDelete(const char* path) {
  Call call("NSFDbDelete");
  call.text("path", path);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbDeleteExtended(const char* path, DWORD flags) {
  Call call("NSFDbDeleteExtended");
  call.text("path", path).arg("flags", flags);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbModifiedTime(DHANDLE hDB, TIMEDATE* retDataModified, TIMEDATE* retNonDataModified) {
  Call call("NSFDbModifiedTime");
  call.handle("hDB", hDB)
      .ptr("retDataModified", retDataModified)
      .ptr("retNonDataModified", retNonDataModified);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbModifiedTimeByName(const char* path, TIMEDATE* retDataModified,
                               TIMEDATE* retNonDataModified) {
  Call call("NSFDbModifiedTimeByName");
  call.text("path", path)
      .ptr("retDataModified", retDataModified)
      .ptr("retNonDataModified", retNonDataModified);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbPathGet(DHANDLE hDB, char* retCanonicalPath, char* retExpandedPath) {
  Call call("NSFDbPathGet");
  call.handle("hDB", hDB)
      .ptr("retCanonicalPath", retCanonicalPath)
      .ptr("retExpandedPath", retExpandedPath);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbReplicaInfoGet(DHANDLE hDB, DBREPLICAINFO* retReplicaInfo) {
  Call call("NSFDbReplicaInfoGet");
  call.handle("hDB", hDB).ptr("retReplicaInfo", retReplicaInfo);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbUserNameGet(DHANDLE hDB, char* retUserName, WORD bufferLength) {
  Call call("NSFDbUserNameGet");
  call.handle("hDB", hDB).ptr("retUserName", retUserName).arg("bufferLength", bufferLength);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

void NSFDbAccessGet(DHANDLE hDB, WORD* retAccessLevel, WORD* retAccessFlags) {
  Call call("NSFDbAccessGet");
  call.handle("hDB", hDB)
      .ptr("retAccessLevel", retAccessLevel)
      .ptr("retAccessFlags", retAccessFlags);
  if (call.begin()) return;
}

STATUS NSFDbClassGet(DHANDLE hDB, WORD* retClass) {
  Call call("NSFDbClassGet");
  call.handle("hDB", hDB).ptr("retClass", retClass);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbGetOptions(DHANDLE hDB, DWORD* retOptions) {
  Call call("NSFDbGetOptions");
  call.handle("hDB", hDB).ptr("retOptions", retOptions);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbSetOptions(DHANDLE hDB, DWORD options, DWORD mask) {
  Call call("NSFDbSetOptions");
  call.handle("hDB", hDB).arg("options", options).arg("mask", mask);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbGetSpecialNoteID(DHANDLE hDB, WORD index, NOTEID* retNoteID) {
  Call call("NSFDbGetSpecialNoteID");
  call.handle("hDB", hDB).arg("index", index).ptr("retNoteID", retNoteID);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbInfoGet(DHANDLE hDB, char* retInfo) {
  Call call("NSFDbInfoGet");
  call.handle("hDB", hDB).ptr("retInfo", retInfo);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbInfoSet(DHANDLE hDB, const char* info) {
  Call call("NSFDbInfoSet");
  call.handle("hDB", hDB).text("info", info, info ? strnlen(info, NSF_INFO_SIZE) : 0);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

void NSFDbInfoParse(const char* info, WORD part, char* retBuffer, WORD bufferLength) {
  Call call("NSFDbInfoParse");
  call.text("info", info, info ? strnlen(info, NSF_INFO_SIZE) : 0)
      .arg("part", part)
      .ptr("retBuffer", retBuffer)
      .arg("bufferLength", bufferLength);
  if (call.begin()) return;
}

void NSFDbInfoModify(char* info, WORD part, const char* value) {
  Call call("NSFDbInfoModify");
  call.ptr("info", info).arg("part", part).text("value", value);
  if (call.begin()) return;
}

STATUS NSFDbGetNoteInfo(DHANDLE hDB, NOTEID noteID, OID* retOID, TIMEDATE* retModified,
                        WORD* retNoteClass) {
  Call call("NSFDbGetNoteInfo");
  call.handle("hDB", hDB)
      .arg("noteID", noteID)
      .ptr("retOID", retOID)
      .ptr("retModified", retModified)
      .ptr("retNoteClass", retNoteClass);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbGetNoteInfoExt(DHANDLE hDB, NOTEID noteID, OID* retOID, TIMEDATE* retModified,
                           WORD* retNoteClass, TIMEDATE* retAddedToFile, WORD* retResponseCount,
                           NOTEID* retParentNoteID) {
  Call call("NSFDbGetNoteInfoExt");
  call.handle("hDB", hDB)
      .arg("noteID", noteID)
      .ptr("retOID", retOID)
      .ptr("retModified", retModified)
      .ptr("retNoteClass", retNoteClass)
      .ptr("retAddedToFile", retAddedToFile)
      .ptr("retResponseCount", retResponseCount)
      .ptr("retParentNoteID", retParentNoteID);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbGetNoteInfoByUNID(DHANDLE hDB, UNIVERSALNOTEID* unid, NOTEID* retNoteID, OID* retOID,
                              TIMEDATE* retModified, WORD* retNoteClass) {
  Call call("NSFDbGetNoteInfoByUNID");
  call.handle("hDB", hDB)
      .ptr("unid", unid)
      .ptr("retNoteID", retNoteID)
      .ptr("retOID", retOID)
      .ptr("retModified", retModified)
      .ptr("retNoteClass", retNoteClass);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbGetMultNoteInfo(DHANDLE hDB, WORD count, WORD options, DHANDLE hInBuf, DWORD* retSize,
                            DHANDLE* rethOutBuf) {
  Call call("NSFDbGetMultNoteInfo");
  call.handle("hDB", hDB)
      .arg("count", count)
      .arg("options", options)
      .handle("hInBuf", hInBuf)
      .ptr("retSize", retSize)
      .ptr("rethOutBuf", rethOutBuf);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbGetMultNoteInfoByUNID(DHANDLE hDB, WORD count, WORD options, DHANDLE hInBuf,
                                  DWORD* retSize, DHANDLE* rethOutBuf) {
  Call call("NSFDbGetMultNoteInfoByUNID");
  call.handle("hDB", hDB)
      .arg("count", count)
      .arg("options", options)
      .handle("hInBuf", hInBuf)
      .ptr("retSize", retSize)
      .ptr("rethOutBuf", rethOutBuf);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbGetModifiedNoteTable(DHANDLE hDB, WORD noteClassMask, TIMEDATE since,
                                 TIMEDATE* retUntil, DHANDLE* rethTable) {
  Call call("NSFDbGetModifiedNoteTable");
  call.handle("hDB", hDB)
      .arg("noteClassMask", noteClassMask)
      .arg("since[0]", since.Innards[0])
      .arg("since[1]", since.Innards[1])
      .ptr("retUntil", retUntil)
      .ptr("rethTable", rethTable);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbReadACL(DHANDLE hDB, DHANDLE* rethACL) {
  Call call("NSFDbReadACL");
  call.handle("hDB", hDB).ptr("rethACL", rethACL);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbStoreACL(DHANDLE hDB, DHANDLE hACL, DWORD objectID, WORD method) {
  Call call("NSFDbStoreACL");
  call.handle("hDB", hDB).handle("hACL", hACL).arg("objectID", objectID).arg("method", method);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbCopyACL(DHANDLE hSrcDB, DHANDLE hDstDB) {
  Call call("NSFDbCopyACL");
  call.handle("hSrcDB", hSrcDB).handle("hDstDB", hDstDB);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbCopyNote(DHANDLE hSrcDB, DBID* srcDbID, DBID* srcReplicaID, NOTEID srcNoteID,
                     DHANDLE hDstDB, DBID* dstDbID, DBID* dstReplicaID, NOTEID* retDstNoteID,
                     WORD* retNoteClass) {
  Call call("NSFDbCopyNote");
  call.handle("hSrcDB", hSrcDB)
      .ptr("srcDbID", srcDbID)
      .ptr("srcReplicaID", srcReplicaID)
      .arg("srcNoteID", srcNoteID)
      .handle("hDstDB", hDstDB)
      .ptr("dstDbID", dstDbID)
      .ptr("dstReplicaID", dstReplicaID)
      .ptr("retDstNoteID", retDstNoteID)
      .ptr("retNoteClass", retNoteClass);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbGetObjectSize(DHANDLE hDB, DWORD objectID, WORD objectType, DWORD* retSize,
                          WORD* retClass, WORD* retPrivileges) {
  Call call("NSFDbGetObjectSize");
  call.handle("hDB", hDB)
      .arg("objectID", objectID)
      .arg("objectType", objectType)
      .ptr("retSize", retSize)
      .ptr("retClass", retClass)
      .ptr("retPrivileges", retPrivileges);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFDbReadObject(DHANDLE hDB, DWORD objectID, DWORD offset, DWORD length,
                       DHANDLE* rethBuffer) {
  Call call("NSFDbReadObject");
  call.handle("hDB", hDB)
      .arg("objectID", objectID)
      .arg("offset", offset)
      .arg("length", length)
      .ptr("rethBuffer", rethBuffer);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFBuildNamesList(const char* userName, DWORD flags, DHANDLE* rethNamesList) {
  Call call("NSFBuildNamesList");
  call.text("userName", userName).arg("flags", flags).ptr("rethNamesList", rethNamesList);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFGetChangedDBs(const char* serverName, TIMEDATE* sinceTime, DWORD* retSummaryBufferSize,
                        DHANDLE* rethChanges, TIMEDATE* retNextSinceTime) {
  Call call("NSFGetChangedDBs");
  call.text("serverName", serverName)
      .ptr("sinceTime", sinceTime)
      .ptr("retSummaryBufferSize", retSummaryBufferSize)
      .ptr("rethChanges", rethChanges)
      .ptr("retNextSinceTime", retNextSinceTime);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFTransactionBegin(DHANDLE hDB, DWORD flags) {
  Call call("NSFTransactionBegin");
  call.handle("hDB", hDB).arg("flags", flags);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFTransactionCommit(DHANDLE hDB, DWORD flags) {
  Call call("NSFTransactionCommit");
  call.handle("hDB", hDB).arg("flags", flags);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFTransactionRollback(DHANDLE hDB) {
  Call call("NSFTransactionRollback");
  call.handle("hDB", hDB);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}
