/* Status codes the platform library answers. Each is the 14-bit error code; a STATUS
 * may carry flag bits above it (0x4000, 0x8000), so compare ERR(status) with these.
 * OSLoadString gives the text of each. */
#ifndef NOTESAPI_ERRORS_H
#define NOTESAPI_ERRORS_H

#include "types.h"

/* Codes whose numbers callers rely on. */
#define ERR_CALLBACK_STOP ((STATUS)413)      /* an enumeration's callback asked it to stop */
#define ERR_ITEM_NOT_FOUND ((STATUS)546)     /* no item of that name in the note */
#define ERR_NOTE_DELETED ((STATUS)549)       /* the note exists only as a deletion stub */
#define ERR_NO_MODIFIED_NOTES ((STATUS)572)  /* nothing modified since the given time */
#define ERR_EM_CONTINUE ((STATUS)725)        /* extension handler: let the operation go on */
#define ERR_QUEUE_EXISTS ((STATUS)1121)      /* a message queue of that name exists already */
#define ERR_QUEUE_FULL ((STATUS)1123)        /* the queue holds its quota of messages */
#define ERR_QUEUE_QUITTING ((STATUS)1124)    /* the queue's owner is shutting down */
#define ERR_QUEUE_CLOSED ((STATUS)1126)      /* the queue handle was closed */
#define ERR_COMPOSITE_STOP ((STATUS)1540)    /* a composite-data walk was stopped early */

/* Codes of this library's own choosing. */
#define ERR_RUNTIME_NOT_STARTED ((STATUS)0x3E01)    /* no NotesInit yet, or NotesTerm since */
#define ERR_THREAD_NOT_INITIALIZED ((STATUS)0x3E02) /* calling thread did not NotesInitThread */
#define ERR_INSUFFICIENT_MEMORY ((STATUS)0x3E03)
#define ERR_INVALID_HANDLE ((STATUS)0x3E04)     /* unknown, already freed, or of another kind */
#define ERR_FILE_NOT_FOUND ((STATUS)0x3E05)     /* e.g. the notes.ini given to NotesInitExtended */
#define ERR_LIBRARY_NOT_LOADED ((STATUS)0x3E06) /* OSLoadLibrary could not load the name */
#define ERR_INVALID_ARGUMENT ((STATUS)0x3E07)   /* a required pointer was null, or similar */
#define ERR_NOT_IMPLEMENTED ((STATUS)0x3E08)    /* the stand-in does not do this (yet) */

#endif
