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

/* The document store's own codes. */
#define ERR_DB_EXISTS ((STATUS)0x3E20)          /* NSFDbCreate without force: the path is taken */
#define ERR_DB_IN_USE ((STATUS)0x3E21)          /* deleting or replacing a database still open */
#define ERR_NOTE_NOT_FOUND ((STATUS)0x3E22)     /* no note of that ID or UNID, or no such note class */
#define ERR_NO_TRANSACTION ((STATUS)0x3E23)     /* commit or rollback without a begin */
#define ERR_TRANSACTION_ACTIVE ((STATUS)0x3E24) /* begin while the database has a transaction */
#define ERR_OBJECT_NOT_FOUND ((STATUS)0x3E25)   /* no object of that ID in the database */
#define ERR_NOT_SIGNED ((STATUS)0x3E26)         /* the note has no signature item */
#define ERR_SIGNATURE_INVALID ((STATUS)0x3E27)  /* the note changed after it was signed */
#define ERR_NOT_ATTACHMENT ((STATUS)0x3E28)     /* the item is not a file attachment */
#define ERR_FILE_WRITE ((STATUS)0x3E29)         /* the output file could not be written */
#define ERR_FIELD_REQUIRED ((STATUS)0x3E2A)     /* a field the form requires is missing */
#define ERR_SCRIPT_ERROR ((STATUS)0x3E2B)       /* the note's script has an error line */
#define ERR_INVALID_ITEM ((STATUS)0x3E2C)       /* an item's value does not fit its type */

/* ID files and keys. */
#define ERR_WRONG_PASSWORD ((STATUS)0x3ED0)  /* the password does not open this ID */
#define ERR_IDFILE_CORRUPT ((STATUS)0x3ED1)  /* truncated, damaged, or not an ID file */
#define ERR_ID_NOT_IN_VAULT ((STATUS)0x3ED2) /* the vault holds no ID of that user */
#define ERR_NO_ID_ATTACHED ((STATUS)0x3ED3)  /* the note carries no ID file */
#define ERR_CRYPTO_FAILED ((STATUS)0x3ED4)   /* the cipher library failed */

#endif
