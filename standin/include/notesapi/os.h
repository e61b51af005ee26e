/* Runtime start-up, strings, character sets, libraries, memory and thread debug flags. */
#ifndef NOTESAPI_OS_H
#define NOTESAPI_OS_H

#include "types.h"

/* Runtime start-up. NotesInit/NotesInitExtended once per process (also registers the
 * calling thread); NotesInitThread/NotesTermThread around the work of other threads. */
NOTESAPI STATUS NotesInit(void);
NOTESAPI STATUS NotesInitExtended(int argc, char **argv);
NOTESAPI STATUS NotesInitThread(void);
NOTESAPI void NotesTerm(void);
NOTESAPI void NotesTermThread(void);

/* Writes the zero-terminated text of an error code (low 14 bits) into buffer, at most
 * bufferLength bytes plus the terminator; answers the text's length. */
NOTESAPI WORD OSLoadString(HMODULE module, STATUS code, char *buffer, WORD bufferLength);

/* Character-set translation; lengths are byte counts. Answers the bytes written, never
 * more than outLength. No terminator is added beyond the answered length. */
#define OS_TRANSLATE_LMBCS_TO_UNICODE 20
#define OS_TRANSLATE_UNICODE_TO_LMBCS 23
NOTESAPI WORD OSTranslate(WORD mode, const char *in, WORD inLength, char *out, WORD outLength);

/* Shared libraries. The fourth argument would receive the library's entry routine. */
NOTESAPI STATUS OSLoadLibrary(const char *name, DWORD flags, HMODULE *module, void **entry);
NOTESAPI void OSFreeLibrary(HMODULE module);

/* Memory handles. OSLockObject gives the block's address until OSUnlockObject. */
NOTESAPI STATUS OSMemAlloc(WORD blockType, DWORD size, DHANDLE *handle);
NOTESAPI STATUS OSMemFree(DHANDLE handle);
NOTESAPI void *OSLockObject(DHANDLE handle);
NOTESAPI BOOL OSUnlockObject(DHANDLE handle);
NOTESAPI STATUS OSMemoryAllocate(DWORD blockType, DWORD size, MEMHANDLE *handle);
NOTESAPI void *OSMemoryLock(MEMHANDLE handle);
NOTESAPI BOOL OSMemoryUnlock(MEMHANDLE handle);
NOTESAPI void OSMemoryFree(MEMHANDLE handle);
NOTESAPI DWORD OSMemGetSize(DHANDLE handle);

/* Per-thread debug flags. The bridge binds these two late, by name. */
NOTESAPI DWORD OSGetThreadDebug(void);
NOTESAPI STATUS OSSetThreadDebug(DWORD flags);

#endif
