/* The routines an enumerating function calls, synchronously on the calling thread, once
 * per element. A non-zero answer stops the enumeration, which then returns that answer
 * as its own STATUS. */
#ifndef NOTESAPI_CALLBACKS_H
#define NOTESAPI_CALLBACKS_H

#include "structs.h"

typedef STATUS (*IDENUMERATEPROC)(void *context, NOTEID noteID);
/* The name comes with an explicit length, so use nameLength rather than look for a terminator. The
   context is the last argument here but the first in IDENUMERATEPROC. */
typedef STATUS (*NSFITEMSCANPROC)(WORD spare, WORD itemFlags, char *name, WORD nameLength,
                                  void *value, DWORD valueLength, void *context);
typedef STATUS (*NSFSEARCHPROC)(void *context, SEARCH_MATCH *match, ITEM_TABLE *summary);
typedef STATUS (*NOTEEXTRACTCALLBACK)(const BYTE *data, DWORD length, void *context);
typedef STATUS (*ActionRoutinePtr)(char *record, WORD recordType, DWORD recordLength,
                                   void *context);
typedef STATUS (*NSFGETALLFOLDERCHANGESCALLBACK)(void *context, UNIVERSALNOTEID *folderUnid,
                                                 DHANDLE addedNoteTable,
                                                 DHANDLE removedNoteTable);
/* Returns nothing, so unlike the STATUS routines it cannot stop the enumeration; a failure has to
   be recorded through context. */
typedef void (*ACLEnumFunc)(void *context, const char *name, WORD accessLevel,
                            void *privileges, WORD accessFlags);
typedef STATUS (*NSFPROFILEENUMPROC)(DHANDLE hDB, void *context, const char *profileName,
                                     WORD profileNameLength, const char *userName,
                                     WORD userNameLength, NOTEID profileNoteID);
typedef STATUS (*LSCOMPILEERRPROC)(const LSCOMPILE_ERR_INFO *errorInfo, void *context);
/* Receives one piece of the output per call, so context must carry state between calls: at
   DXL_PIECE_SIZE_DEFAULT, 40000 bytes arrive as 16384, 16384 and 7232. */
typedef void (*XML_WRITE_FUNCTION)(const BYTE *buffer, DWORD length, void *context);
/* The answer is a byte count, not a STATUS: non-zero means data was delivered and reading goes on,
   0 ends the input. */
typedef DWORD (*XML_READ_FUNCTION)(BYTE *buffer, DWORD size, void *context);
typedef STATUS (*CWF_ERROR_PROC)(const void *field, WORD phase, STATUS error,
                                 DHANDLE errorText, WORD errorTextSize, void *context);

#endif
