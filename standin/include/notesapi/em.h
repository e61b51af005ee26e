/* Extension Manager: routines that a loaded extension registers to be called around the
 * platform's operations. */
#ifndef NOTESAPI_EM_H
#define NOTESAPI_EM_H

#include <stdarg.h>

#include "types.h"

/* What a handler receives: the operation's event, its status (after the operation) and
 * the operation's own arguments, in order (copy Ap with va_copy before reading). */
typedef struct {
  WORD EId;
  WORD Reserved;
  STATUS Status;
  WORD Reserved2;
  va_list Ap;
} EMRECORD;

typedef STATUS (*EMHANDLER)(EMRECORD *record);
typedef DWORD HEMREGISTRATION;

#define EM_REG_BEFORE 1
#define EM_REG_AFTER 2

/* The operations that announce themselves, with their arguments as the handler sees them. */
#define EM_NSFNOTEUPDATEXTENDED 47 /* NSFNoteUpdateExtended(hNote, flags) */
#define EM_NSFNOTEUPDATE 102       /* NSFNoteUpdate(hNote, flags) */
#define EM_NSFNOTEDELETE 8         /* NSFNoteDeleteExtended(hDB, noteID, flags) */
#define EM_NSFDBINFOSET 24         /* NSFDbInfoSet(hDB, info) */
#define EM_NSFDBSTOREACL 43        /* NSFDbStoreACL(hDB, hACL, objectID, method) */
#define EM_NSFTRANSACTIONCOMMIT 239 /* NSFTransactionCommit(hDB, flags) */
#define EM_NSFDBCOPYNOTE 127 /* NSFDbCopyNote(hSrcDB, srcDbID, srcReplicaID, srcNoteID, hDstDB, ...) */
#define EM_NSFDBCOPYACL 209  /* NSFDbCopyACL(hSrcDB, hDstDB) */
#define EM_NSFDBSETOPTIONS 229 /* NSFDbSetOptions(hDB, options, mask) */

NOTESAPI STATUS EMCreateRecursionID(WORD *retRecursionID);
NOTESAPI STATUS EMRegister(WORD eventId, DWORD flags, EMHANDLER handler, WORD recursionID,
                           HEMREGISTRATION *retRegistration);
NOTESAPI STATUS EMDeregister(HEMREGISTRATION registration);

#endif
