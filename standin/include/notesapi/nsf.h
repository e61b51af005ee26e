/* Databases, notes and items. */
#ifndef NOTESAPI_NSF_H
#define NOTESAPI_NSF_H

#include "callbacks.h"
#include "structs.h"

/* Note classes (a note has one; masks combine them). */
#define NOTE_CLASS_DOCUMENT 0x0001
#define NOTE_CLASS_INFO 0x0002
#define NOTE_CLASS_FORM 0x0004
#define NOTE_CLASS_VIEW 0x0008
#define NOTE_CLASS_ICON 0x0010
#define NOTE_CLASS_DESIGN 0x0020
#define NOTE_CLASS_ACL 0x0040
#define NOTE_CLASS_HELP_INDEX 0x0080
#define NOTE_CLASS_HELP 0x0100
#define NOTE_CLASS_FILTER 0x0200
#define NOTE_CLASS_FIELD 0x0400
#define NOTE_CLASS_REPLFORMULA 0x0800
#define NOTE_CLASS_PRIVATE 0x1000
#define NOTE_CLASS_DEFAULT 0x8000
#define NOTE_CLASS_ALL 0x7FFF

/* Set on a note ID in a modified-note table when the note was deleted. */
#define NOTEID_DELETED 0x80000000u

/* Item value data types: a value in Domino memory starts with its WORD type. */
#define TYPE_INVALID_OR_UNKNOWN 0x0000
#define TYPE_COMPOSITE 0x0001
#define TYPE_OBJECT 0x0003
#define TYPE_NUMBER 0x0300
#define TYPE_NUMBER_RANGE 0x0301
#define TYPE_TIME 0x0400
#define TYPE_TIME_RANGE 0x0401
#define TYPE_TEXT 0x0500
#define TYPE_TEXT_LIST 0x0501
#define TYPE_SIGNATURE 0x0008 /* NSFNoteSign's item: TIMEDATE, DWORD digest, signer text */
#define TYPE_MIME_PART 0x0019 /* an item of this type makes NSFNoteHasMIME answer TRUE */

/* Item flags. */
#define ITEM_SIGN 0x0001
#define ITEM_SEAL 0x0002
#define ITEM_SUMMARY 0x0004
#define ITEM_READWRITERS 0x0020
#define ITEM_NAMES 0x0040
#define ITEM_PLACEHOLDER 0x0100
#define ITEM_PROTECTED 0x0200
#define ITEM_READERS 0x0400

/* Header fields for NSFNoteGetInfo/NSFNoteSetInfo; each names the type written or read. */
#define NOTE_FIELD_DB 0            /* DHANDLE: the database the note belongs to (read only) */
#define NOTE_FIELD_ID 1            /* NOTEID */
#define NOTE_FIELD_OID 2           /* OID */
#define NOTE_FIELD_CLASS 3         /* WORD */
#define NOTE_FIELD_MODIFIED 4      /* TIMEDATE */
#define NOTE_FIELD_FLAGS 7         /* WORD */
#define NOTE_FIELD_PARENT 10       /* NOTEID of the parent (responses) */
#define NOTE_FIELD_RESPONSES 11    /* DWORD: number of responses (read only) */
#define NOTE_FIELD_ADDED 13        /* TIMEDATE: added to this file */

/* Info buffer parts (NSFDbInfoParse/NSFDbInfoModify); the buffer is 128 bytes. */
#define NSF_INFO_SIZE 128
#define INFOPARSE_TITLE 0
#define INFOPARSE_CATEGORIES 1
#define INFOPARSE_CLASS 2
#define INFOPARSE_DESIGN_CLASS 3

/* NSFDbGetSpecialNoteID: this bit plus a class's bit number (0 document, 2 form, 3
 * view, 4 icon...) names the first live note of that class. */
#define SPECIAL_ID_NOTE 0x8000

/* NSFDbGetMultNoteInfo(ByUNID) options: each entry of the answer is a STATUS and a WORD
 * of padding, then, in this order, the parts asked for. */
#define MULTNOTE_NOTEID 0x0001   /* NOTEID */
#define MULTNOTE_OID 0x0002      /* OID */
#define MULTNOTE_MODIFIED 0x0004 /* TIMEDATE */
#define MULTNOTE_CLASS 0x0008    /* WORD class, WORD padding */

/* NSFNoteComputeWithForm's error routine: the phase of a missing required field. */
#define CWF_PHASE_VALIDATE 3

/* Path buffers of NSFDbPathGet are this large. */
#define MAXPATH 256

/* ---- Databases ---- */
NOTESAPI STATUS NSFDbOpen(const char *path, DHANDLE *rethDB);
NOTESAPI STATUS NSFDbOpenExtended(const char *path, WORD options, DHANDLE hNames,
                                  TIMEDATE *modifiedTime, DHANDLE *rethDB,
                                  TIMEDATE *retDataModified, TIMEDATE *retNonDataModified);
NOTESAPI STATUS NSFDbClose(DHANDLE hDB);
NOTESAPI STATUS NSFDbReopen(DHANDLE hDB, DHANDLE *rethDB);
NOTESAPI STATUS NSFDbCreate(const char *path, WORD dbClass, BOOL forceCreation);
NOTESAPI STATUS NSFDbDelete(const char *path);
NOTESAPI STATUS NSFDbDeleteExtended(const char *path, DWORD flags);
NOTESAPI STATUS NSFDbModifiedTime(DHANDLE hDB, TIMEDATE *retDataModified,
                                  TIMEDATE *retNonDataModified);
NOTESAPI STATUS NSFDbModifiedTimeByName(const char *path, TIMEDATE *retDataModified,
                                        TIMEDATE *retNonDataModified);
/* Either buffer may be null; each, when given, holds MAXPATH bytes. */
NOTESAPI STATUS NSFDbPathGet(DHANDLE hDB, char *retCanonicalPath, char *retExpandedPath);
NOTESAPI STATUS NSFDbReplicaInfoGet(DHANDLE hDB, DBREPLICAINFO *retReplicaInfo);
NOTESAPI STATUS NSFDbUserNameGet(DHANDLE hDB, char *retUserName, WORD bufferLength);
NOTESAPI void NSFDbAccessGet(DHANDLE hDB, WORD *retAccessLevel, WORD *retAccessFlags);
NOTESAPI STATUS NSFDbClassGet(DHANDLE hDB, WORD *retClass);
NOTESAPI STATUS NSFDbGetOptions(DHANDLE hDB, DWORD *retOptions);
NOTESAPI STATUS NSFDbSetOptions(DHANDLE hDB, DWORD options, DWORD mask);
NOTESAPI STATUS NSFDbGetSpecialNoteID(DHANDLE hDB, WORD index, NOTEID *retNoteID);
/* The info buffer holds NSF_INFO_SIZE bytes. */
NOTESAPI STATUS NSFDbInfoGet(DHANDLE hDB, char *retInfo);
NOTESAPI STATUS NSFDbInfoSet(DHANDLE hDB, const char *info);
NOTESAPI void NSFDbInfoParse(const char *info, WORD part, char *retBuffer, WORD bufferLength);
NOTESAPI void NSFDbInfoModify(char *info, WORD part, const char *value);
NOTESAPI STATUS NSFDbGetNoteInfo(DHANDLE hDB, NOTEID noteID, OID *retOID,
                                 TIMEDATE *retModified, WORD *retNoteClass);
NOTESAPI STATUS NSFDbGetNoteInfoExt(DHANDLE hDB, NOTEID noteID, OID *retOID,
                                    TIMEDATE *retModified, WORD *retNoteClass,
                                    TIMEDATE *retAddedToFile, WORD *retResponseCount,
                                    NOTEID *retParentNoteID);
NOTESAPI STATUS NSFDbGetNoteInfoByUNID(DHANDLE hDB, UNIVERSALNOTEID *unid, NOTEID *retNoteID,
                                       OID *retOID, TIMEDATE *retModified,
                                       WORD *retNoteClass);
/* hInBuf holds `count` NOTEIDs (or UNIVERSALNOTEIDs for the ByUNID form); the answer is a
 * new memory handle with one entry per input, laid out as the options ask. */
NOTESAPI STATUS NSFDbGetMultNoteInfo(DHANDLE hDB, WORD count, WORD options, DHANDLE hInBuf,
                                     DWORD *retSize, DHANDLE *rethOutBuf);
NOTESAPI STATUS NSFDbGetMultNoteInfoByUNID(DHANDLE hDB, WORD count, WORD options,
                                           DHANDLE hInBuf, DWORD *retSize,
                                           DHANDLE *rethOutBuf);
/* A new ID table of the notes of the classes in the mask modified after `since`; deleted
 * notes carry NOTEID_DELETED. retUntil receives the time to pass as `since` next. */
NOTESAPI STATUS NSFDbGetModifiedNoteTable(DHANDLE hDB, WORD noteClassMask, TIMEDATE since,
                                          TIMEDATE *retUntil, DHANDLE *rethTable);
NOTESAPI STATUS NSFDbReadACL(DHANDLE hDB, DHANDLE *rethACL);
NOTESAPI STATUS NSFDbStoreACL(DHANDLE hDB, DHANDLE hACL, DWORD objectID, WORD method);
NOTESAPI STATUS NSFDbCopyACL(DHANDLE hSrcDB, DHANDLE hDstDB);
NOTESAPI STATUS NSFDbCopyNote(DHANDLE hSrcDB, DBID *srcDbID, DBID *srcReplicaID,
                              NOTEID srcNoteID, DHANDLE hDstDB, DBID *dstDbID,
                              DBID *dstReplicaID, NOTEID *retDstNoteID, WORD *retNoteClass);
NOTESAPI STATUS NSFDbGetObjectSize(DHANDLE hDB, DWORD objectID, WORD objectType,
                                   DWORD *retSize, WORD *retClass, WORD *retPrivileges);
NOTESAPI STATUS NSFDbReadObject(DHANDLE hDB, DWORD objectID, DWORD offset, DWORD length,
                                DHANDLE *rethBuffer);
NOTESAPI STATUS NSFBuildNamesList(const char *userName, DWORD flags, DHANDLE *rethNamesList);
NOTESAPI STATUS NSFGetChangedDBs(const char *serverName, TIMEDATE *sinceTime,
                                 DWORD *retSummaryBufferSize, DHANDLE *rethChanges,
                                 TIMEDATE *retNextSinceTime);
NOTESAPI STATUS NSFTransactionBegin(DHANDLE hDB, DWORD flags);
NOTESAPI STATUS NSFTransactionCommit(DHANDLE hDB, DWORD flags);
NOTESAPI STATUS NSFTransactionRollback(DHANDLE hDB);

/* ---- Notes ---- */
NOTESAPI STATUS NSFNoteOpen(DHANDLE hDB, NOTEID noteID, WORD openFlags, DHANDLE *rethNote);
NOTESAPI STATUS NSFNoteOpenExt(DHANDLE hDB, NOTEID noteID, DWORD openFlags, DHANDLE *rethNote);
NOTESAPI STATUS NSFNoteCreate(DHANDLE hDB, DHANDLE *rethNote);
NOTESAPI STATUS NSFNoteClose(DHANDLE hNote);
NOTESAPI STATUS NSFNoteUpdate(DHANDLE hNote, WORD updateFlags);
NOTESAPI STATUS NSFNoteUpdateExtended(DHANDLE hNote, DWORD updateFlags);
NOTESAPI STATUS NSFNoteDeleteExtended(DHANDLE hDB, NOTEID noteID, DWORD updateFlags);
NOTESAPI void NSFNoteGetInfo(DHANDLE hNote, WORD field, void *retValue);
NOTESAPI void NSFNoteSetInfo(DHANDLE hNote, WORD field, void *value);
NOTESAPI STATUS NSFNoteCheck(DHANDLE hNote);
NOTESAPI STATUS NSFNoteSign(DHANDLE hNote);
/* retSigner and retCertifier, when given, hold MAXPATH bytes. */
NOTESAPI STATUS NSFNoteVerifySignature(DHANDLE hNote, const char *signatureItemName,
                                       TIMEDATE *retWhenSigned, char *retSigner,
                                       char *retCertifier);
NOTESAPI STATUS NSFNoteAttachFile(DHANDLE hNote, const char *itemName, WORD itemNameLength,
                                  const char *pathName, const char *originalPathName,
                                  WORD encodingType);
NOTESAPI STATUS NSFNoteDetachFile(DHANDLE hNote, BLOCKID bhItem);
NOTESAPI BOOL NSFNoteHasObjects(DHANDLE hNote, BLOCKID *bhFirstObjectItem);
NOTESAPI BOOL NSFNoteHasMIME(DHANDLE hNote);
NOTESAPI STATUS NSFNoteCipherDecrypt(DHANDLE hNote, void *hKeyFile, DWORD flags,
                                     TIMEDATE *retTimeDate, DWORD reserved, void *reserved2);
NOTESAPI STATUS NSFNoteCipherExtractFile(DHANDLE hNote, BLOCKID bhItem, DWORD extractFlags,
                                         DHANDLE hDecryptionCipher, const char *fileName,
                                         DWORD reserved, void *reserved2);
NOTESAPI STATUS NSFNoteCipherExtractWithCallback(DHANDLE hNote, BLOCKID bhItem,
                                                 DWORD extractFlags, DHANDLE hDecryptionCipher,
                                                 NOTEEXTRACTCALLBACK callback, void *context,
                                                 DWORD reserved, void *reserved2);
NOTESAPI STATUS NSFNoteComputeWithForm(DHANDLE hNote, DHANDLE hFormNote, DWORD flags,
                                       CWF_ERROR_PROC errorRoutine, void *context);
NOTESAPI STATUS NSFNoteLSCompileExt(DHANDLE hDB, DHANDLE hNote, DWORD flags,
                                    LSCOMPILEERRPROC errorRoutine, void *context);

/* ---- Items ---- */
NOTESAPI STATUS NSFItemInfo(DHANDLE hNote, const char *name, WORD nameLength,
                            BLOCKID *retbhItem, WORD *retDataType, BLOCKID *retbhValue,
                            DWORD *retValueLength);
NOTESAPI STATUS NSFItemInfoNext(DHANDLE hNote, BLOCKID nextItem, const char *name,
                                WORD nameLength, BLOCKID *retbhItem, WORD *retDataType,
                                BLOCKID *retbhValue, DWORD *retValueLength);
NOTESAPI void NSFItemQueryEx(DHANDLE hNote, BLOCKID bhItem, char *retItemName,
                             WORD itemNameBufferLength, WORD *retItemNameLength,
                             WORD *retItemFlags, WORD *retDataType, BLOCKID *retbhValue,
                             DWORD *retValueLength, BYTE *retSeqByte, BYTE *retDupItemID);
/* Both answer the length of the text written (no terminator counted). */
NOTESAPI WORD NSFItemGetText(DHANDLE hNote, const char *itemName, char *retBuffer,
                             WORD bufferLength);
NOTESAPI WORD NSFItemConvertToText(DHANDLE hNote, const char *itemName, char *retBuffer,
                                   WORD bufferLength, char separator);
NOTESAPI STATUS NSFItemSetText(DHANDLE hNote, const char *itemName, const char *text,
                               WORD textLength);
NOTESAPI STATUS NSFItemSetTextSummary(DHANDLE hNote, const char *itemName, const char *text,
                                      WORD textLength, BOOL summary);
NOTESAPI STATUS NSFItemSetTime(DHANDLE hNote, const char *itemName, const TIMEDATE *time);
NOTESAPI STATUS NSFItemSetNumber(DHANDLE hNote, const char *itemName, const NUMBER *number);
NOTESAPI STATUS NSFItemAppend(DHANDLE hNote, WORD itemFlags, const char *name, WORD nameLength,
                              WORD dataType, const void *value, DWORD valueLength);
NOTESAPI STATUS NSFItemAppendByBLOCKID(DHANDLE hNote, WORD itemFlags, const char *name,
                                       WORD nameLength, BLOCKID bhValue, DWORD valueLength,
                                       BLOCKID *retbhItem);
NOTESAPI STATUS NSFItemDelete(DHANDLE hNote, const char *name, WORD nameLength);
NOTESAPI STATUS NSFItemDeleteByBLOCKID(DHANDLE hNote, BLOCKID bhItem);
NOTESAPI STATUS NSFItemScan(DHANDLE hNote, NSFITEMSCANPROC actionRoutine, void *context);
NOTESAPI STATUS NSFMimePartGetPart(BLOCKID bhItem, DHANDLE *rethPart);

/* ---- ID tables ---- */
NOTESAPI STATUS IDCreateTable(DWORD alignment, DHANDLE *rethTable);
NOTESAPI STATUS IDDestroyTable(DHANDLE hTable);
NOTESAPI STATUS IDInsert(DHANDLE hTable, NOTEID id, BOOL *retInserted);
NOTESAPI STATUS IDDelete(DHANDLE hTable, NOTEID id, BOOL *retDeleted);
NOTESAPI DWORD IDEntries(DHANDLE hTable);
NOTESAPI BOOL IDIsPresent(DHANDLE hTable, NOTEID id);
/* Visits the IDs in ascending order. */
NOTESAPI STATUS IDEnumerate(DHANDLE hTable, IDENUMERATEPROC routine, void *context);
/* Walks the IDs: first = TRUE answers the smallest, FALSE the smallest above *retID;
 * FALSE at the end. */
NOTESAPI BOOL IDScan(DHANDLE hTable, BOOL first, NOTEID *retID);

/* ---- ID tables: whole tables, comparison, and tables locked with OSLockObject ---- */

/* What OSLockObject shows of an ID table: its header, valid until the table is destroyed.
 * The functions below that take a pointer want this address, and do nothing (answer 0)
 * unless the table is locked at the time. */
typedef struct {
  DWORD Count; /* IDs in the table */
  WORD Flags;
  WORD Reserved;
  TIMEDATE Time;
} IDTABLE_HEADER;

NOTESAPI STATUS IDTableCopy(DHANDLE hTable, DHANDLE *rethTable);
NOTESAPI STATUS IDDeleteAll(DHANDLE hTable);
NOTESAPI STATUS IDInsertTable(DHANDLE hTable, DHANDLE hIDsToAdd);
NOTESAPI STATUS IDDeleteTable(DHANDLE hTable, DHANDLE hIDsToDelete);
/* A new table of the IDs both hold; the same handle may be given twice. */
NOTESAPI STATUS IDTableIntersect(DHANDLE hSrc1Table, DHANDLE hSrc2Table, DHANDLE *rethDstTable);
NOTESAPI BOOL IDAreTablesEqual(DHANDLE hSrc1Table, DHANDLE hSrc2Table);
/* The header and four bytes per ID; both answer the same for one table. */
NOTESAPI DWORD IDTableSize(DHANDLE hTable);
NOTESAPI DWORD IDTableSizeP(const void *pIDTable);
NOTESAPI WORD IDTableFlags(const void *pIDTable);
NOTESAPI void IDTableSetFlags(void *pIDTable, WORD flags);
NOTESAPI TIMEDATE IDTableTime(const void *pIDTable);
NOTESAPI void IDTableSetTime(void *pIDTable, TIMEDATE time);

#ifdef __cplusplus
NOTESAPI_LAYOUT(IDTABLE_HEADER, 16);
NOTESAPI_OFFSET(IDTABLE_HEADER, Flags, 4);
NOTESAPI_OFFSET(IDTABLE_HEADER, Time, 8);
#endif

#endif
