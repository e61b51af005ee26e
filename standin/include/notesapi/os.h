/* Runtime start-up, strings, character sets, libraries, memory and thread debug flags. */
#ifndef NOTESAPI_OS_H
#define NOTESAPI_OS_H

#include "types.h"

/* Runtime start-up. NotesInit/NotesInitExtended start the runtime (a second start nests;
 * NotesTerm stops it when the nesting returns to 0) and register the calling thread;
 * NotesInitThread/NotesTermThread go around the work of every other thread. Any other
 * call from an unregistered thread, or while the runtime is stopped, answers
 * ERR_THREAD_NOT_INITIALIZED or ERR_RUNTIME_NOT_STARTED (or its neutral value: 0, null,
 * FALSE) and does nothing; OSLoadString and OSTranslate work regardless.
 * NotesInitExtended takes an argument "=/path/notes.ini" as its settings file
 * (KEY=VALUE lines); one that cannot be read answers ERR_FILE_NOT_FOUND. */
NOTESAPI STATUS NotesInit(void);
NOTESAPI STATUS NotesInitExtended(int argc, char **argv);
NOTESAPI STATUS NotesInitThread(void);
NOTESAPI void NotesTerm(void);
NOTESAPI void NotesTermThread(void);

/* Writes the zero-terminated text of an error code (low 14 bits) into buffer, at most
 * bufferLength bytes plus the terminator; answers the bytes of text written. With a null
 * module the library's own texts, where an unknown code gets "Unknown status 0x1234";
 * with a module from OSLoadLibrary that module's table (OS_STRING_TABLE below), where an
 * unknown code, a module without a table or one not loaded give the empty text. */
NOTESAPI WORD OSLoadString(HMODULE module, STATUS code, char *buffer, WORD bufferLength);

/* Character-set translation; lengths are byte counts. Answers the bytes written, never
 * more than outLength; output that does not fit whole is cut between two characters.
 * No terminator is added beyond the answered length. Other modes answer 0. */
#define OS_TRANSLATE_LMBCS_TO_UNICODE 20
#define OS_TRANSLATE_UNICODE_TO_LMBCS 23
NOTESAPI WORD OSTranslate(WORD mode, const char *in, WORD inLength, char *out, WORD outLength);

/* Shared libraries. The fourth argument would receive the library's entry routine; it
 * receives null. A name that cannot be loaded answers ERR_LIBRARY_NOT_LOADED and leaves
 * *module untouched. */
NOTESAPI STATUS OSLoadLibrary(const char *name, DWORD flags, HMODULE *module, void **entry);
NOTESAPI void OSFreeLibrary(HMODULE module);

/* Memory handles (bit 31 always set). Blocks are zeroed; OSLockObject gives the block's
 * address (null for an invalid handle), which stays valid until the block is freed.
 * OSUnlockObject answers FALSE for an invalid or unlocked handle; OSMemFree answers
 * ERR_INVALID_HANDLE for an invalid or already freed one. Both families share one set
 * of blocks. */
NOTESAPI STATUS OSMemAlloc(WORD blockType, DWORD size, DHANDLE *handle);
NOTESAPI STATUS OSMemFree(DHANDLE handle);
NOTESAPI void *OSLockObject(DHANDLE handle);
NOTESAPI BOOL OSUnlockObject(DHANDLE handle);
NOTESAPI STATUS OSMemoryAllocate(DWORD blockType, DWORD size, MEMHANDLE *handle);
NOTESAPI void *OSMemoryLock(MEMHANDLE handle);
NOTESAPI BOOL OSMemoryUnlock(MEMHANDLE handle);
NOTESAPI void OSMemoryFree(MEMHANDLE handle);
NOTESAPI DWORD OSMemGetSize(DHANDLE handle);

/* Per-thread debug flags. The bridge binds these two late, by name; one build of the
 * library lacks OSSetThreadDebug on purpose. */
NOTESAPI DWORD OSGetThreadDebug(void);
NOTESAPI STATUS OSSetThreadDebug(DWORD flags);

/* ---- Environment, directories, network paths, native translation ---- */

/* OSTranslate between the native character set (setting StandinNativeCharset, an ICU
 * converter name; default UTF-8) and LMBCS, under the same rules as modes 20 and 23;
 * malformed or unmappable characters become the target's substitution character. */
#define OS_TRANSLATE_NATIVE_TO_LMBCS 0
#define OS_TRANSLATE_LMBCS_TO_NATIVE 1

/* The settings (the notes.ini of NotesInitExtended and what these functions set), keys
 * compared without regard to case. OSGetEnvironmentString copies at most bufferLength
 * bytes of the value (cut between two characters) and a terminator, so the buffer needs
 * bufferLength + 1 bytes; FALSE, with an empty text, when the setting does not exist.
 * OSGetEnvironmentLong reads the whole value as a decimal LONG with an optional sign:
 * anything else (garbage, a number out of range, a missing setting) gives 0.
 * OSSetEnvironmentVariable with a null value removes the setting. */
NOTESAPI BOOL OSGetEnvironmentString(const char *name, char *retValue, WORD bufferLength);
NOTESAPI LONG OSGetEnvironmentLong(const char *name);
NOTESAPI void OSSetEnvironmentInt(const char *name, int value);
NOTESAPI void OSSetEnvironmentVariable(const char *name, const char *value);

/* The data directory (setting Directory, default /local/notesdata) and the directory of
 * this library, zero-terminated into a buffer of MAXPATH (256) bytes; the answer is the
 * length. A longer directory is not written (the answer is 0, the text empty). */
NOTESAPI WORD OSGetDataDirectory(char *retPathName);
NOTESAPI WORD OSGetExecutableDirectory(char *retPathName);

/* "port!!!server!!file", "server!!file" without a port, or the file alone without a
 * server (an empty port or server counts as none), zero-terminated into a buffer of
 * MAXPATH bytes. ERR_PATH_TOO_LONG (errors.h) when it would not fit, ERR_INVALID_ARGUMENT
 * for a null file name or buffer. */
NOTESAPI STATUS OSPathNetConstruct(const char *portName, const char *serverName,
                                   const char *fileName, char *retPathName);

/* A module's own strings for OSLoadString: an array exported under the name
 * OS_STRING_TABLE_SYMBOL, ended by an entry with a null text. */
typedef struct {
  WORD code;
  const char *text;
} OS_STRING_ENTRY;
#define OS_STRING_TABLE_SYMBOL "StandinStringTable"

#endif
