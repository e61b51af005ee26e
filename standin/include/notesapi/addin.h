/* What the server gives an add-in task and an extension: the event log and console, the
 * task's status lines, the idle and elapsed-time tests, and the list of known servers.
 * Every line written to the log is captured for tests (StandinLog). */
#ifndef NOTESAPI_ADDIN_H
#define NOTESAPI_ADDIN_H

#include "types.h"

/* Writes `format` with the further arguments, as printf formats them, to the event log.
 * A non-zero `additionalError` appends ": ", the text of that code and " (status N)", N
 * its full value in decimal. The module is not used. */
NOTESAPI STATUS LogEventText(const char *format, HMODULE module, STATUS additionalError, ...);

/* Console lines: `format` with the further arguments as printf formats them, then the
 * suffix of LogEventText for a non-zero code. The error form begins "Error: ". */
NOTESAPI void AddInLogMessageText(const char *format, STATUS additionalError, ...);
NOTESAPI void AddInLogErrorText(const char *format, STATUS additionalError, ...);

/* The task's default status text (null clears it). */
NOTESAPI void AddInSetStatusText(const char *text);

/* Extra status lines of the task, counted as "statusline" until deleted. Create answers
 * 0 when it cannot make one (no text, or refused). */
NOTESAPI DHANDLE AddInCreateStatusLine(const char *taskName);
NOTESAPI void AddInSetStatusLine(DHANDLE statusLine, const char *text);
NOTESAPI void AddInDeleteStatusLine(DHANDLE statusLine);

/* Termination and timing tests. AddInShouldTerminate answers the flag that the test
 * control sets (StandinSetShouldTerminate). AddInIdle yields the processor once and
 * answers the flag; AddInIdleDelay waits `delay` ms, or less when the flag gets set,
 * and answers it. AddInSecondsHaveElapsed answers TRUE when `seconds` have passed since
 * the calling thread's previous TRUE (or its first call) and then restarts the count;
 * AddInDayHasElapsed likewise when the UTC date changed since then. */
NOTESAPI BOOL AddInShouldTerminate(void);
NOTESAPI BOOL AddInIdle(void);
NOTESAPI BOOL AddInIdleDelay(DWORD delay);
NOTESAPI BOOL AddInSecondsHaveElapsed(DWORD seconds);
NOTESAPI BOOL AddInDayHasElapsed(void);

/* The calling task's module and descriptor. The stand-in runs no add-in task, so both
 * are 0, as for an extension loaded by the extension manager. */
NOTESAPI void AddInQueryDefaults(HMODULE *retModule, DHANDLE *retDescriptor);

/* A new memory handle (OSLockObject/OSMemFree, counted as "memory") holding the known
 * servers as a text list: a WORD count, then a WORD length per name, then the names'
 * LMBCS bytes one after the other, unterminated; all WORDs in native byte order. The
 * names come from the setting SERVERS (comma-separated, spaces around names trimmed),
 * else the setting ServerName, else the one name "Standin/Velkora". The port name is
 * not used (null means every port). */
NOTESAPI STATUS NSGetServerList(const char *portName, DHANDLE *retServerTextList);

#endif
