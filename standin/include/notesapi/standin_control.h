/* Test control of the stand-in platform library. Tests only: the production libraries
 * never include this header. */
#ifndef NOTESAPI_STANDIN_CONTROL_H
#define NOTESAPI_STANDIN_CONTROL_H

#include "types.h"

/* Forgets injected faults, recorded calls and the captured log; stops recording.
 * Open handles and the runtime's started state are kept (the leak check reads them). */
NOTESAPI void StandinReset(void);

/* The next `times` calls of `function` answer `status` without doing anything
 * (times < 0: every call until reset). Functions without a STATUS answer their
 * neutral value (0, null, FALSE). */
NOTESAPI void StandinFail(const char *function, int times, STATUS status);

/* As StandinFail, after letting the next `skip` calls of `function` go through: fails a
 * call in the middle of a sequence (the sixth registration of nine, say). */
NOTESAPI void StandinFailAfter(const char *function, int skip, int times, STATUS status);

/* Starts or stops recording calls. */
NOTESAPI void StandinRecord(BOOL on);

/* The recorded calls of `function` (all functions when null), one line each:
 * "Name key=value key=value". Pointers are "null" or "ptr", texts are quoted or null,
 * handles are the exact 32 bits in hex (0x80000001), other numbers decimal.
 * Copies at most size - 1 bytes plus a terminator; answers the full length. */
NOTESAPI size_t StandinCalls(const char *function, char *buffer, size_t size);

/* The number of recorded calls of `function` (all when null). */
NOTESAPI size_t StandinCallCount(const char *function);

/* The captured log lines, one per line, in order; same buffer rules as StandinCalls. */
NOTESAPI size_t StandinLog(char *buffer, size_t size);

/* Handles handed out and not yet given back, one line per kind with a non-zero count:
 * "memory=2". Empty when nothing is open. Same buffer rules as StandinCalls. */
NOTESAPI size_t StandinOpenHandles(char *buffer, size_t size);

/* The runtime's setting `key` (from the settings file given to NotesInitExtended, keys
 * compared without regard to case), under the same buffer rules as StandinCalls.
 * Answers (size_t)-1 and writes nothing when the setting does not exist. */
NOTESAPI size_t StandinSetting(const char *key, char *buffer, size_t size);

/* Whether the runtime is started and whether the calling thread may call it. */
NOTESAPI BOOL StandinRuntimeStarted(void);
NOTESAPI BOOL StandinThreadRegistered(void);

/* The IDs of an ID table in ascending order, read without a recorded call: copies at most
 * `size` IDs into `ids` and answers how many the table holds, (size_t)-1 for a handle
 * that is not an ID table. */
NOTESAPI size_t StandinIdTable(DHANDLE hTable, NOTEID *ids, size_t size);

/* Add-in task: what AddInShouldTerminate (and AddInIdle, AddInIdleDelay) answer from
 * now on; setting it wakes a thread waiting in AddInIdleDelay. */
NOTESAPI void StandinSetShouldTerminate(BOOL on);

/* ---- Time and date, text lists, character sets, environment ---- */

/* Sets the runtime's setting `key` to `value` (null: removes it), as a settings file or
 * OSSetEnvironmentVariable would, without a recorded call: the local time zone
 * (StandinTimeZone) and the native character set (StandinNativeCharset) of a test. */
NOTESAPI void StandinSetSetting(const char *key, const char *value);

/* ---- ID files and keys ---- */

/* Writes a new ID file of `userName` (a fresh key pair) sealed under `password`, mode
 * 0600, with the key derivation's rounds of the setting StandinIdFileIterations. */
NOTESAPI STATUS StandinMakeIdFile(const char *path, const char *userName, const char *password);

/* Puts the ID file at `idFile`, opened with `password`, into the vault database (the
 * setting StandinIdVault, which must exist): one note per user, replaced when the user
 * has one, holding the file and the vault's own seal of the private key. */
NOTESAPI STATUS StandinIdVaultDeposit(const char *idFile, const char *password);

#endif
