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
#define ERR_NOT_SUPPORTED ((STATUS)0x3E09)      /* not in this platform's build (docs/standin.md) */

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

/* Access control lists. */
#define ERR_ACL_ENTRY_EXISTS ((STATUS)0x3E50)    /* an entry of that name is in the list already */
#define ERR_ACL_ENTRY_NOT_FOUND ((STATUS)0x3E51) /* no entry of that name in the list */
#define ERR_ACL_PRIVILEGE_RANGE ((STATUS)0x3E52) /* a privilege number beyond the set's 80 */
#define ERR_ACL_NAME_TOO_LONG ((STATUS)0x3E53)   /* over 255 bytes, or 15 for a privilege */


/* Formulas, compute, search and profiles (formula.h, profile.h). NSFFormulaCompile
 * answers ERR_FORMULA_COMPILE with one of the compile errors in *retCompileError and the
 * error's place in the text: line and column from 1, offset from 0, and length, all in
 * LMBCS bytes. */
#define ERR_FORMULA_COMPILE ((STATUS)0x3E60)          /* the formula does not compile */
#define ERR_FORMULA_SYNTAX ((STATUS)0x3E61)           /* a symbol that cannot stand there */
#define ERR_FORMULA_INCOMPLETE ((STATUS)0x3E62)       /* the text ends inside a statement */
#define ERR_FORMULA_UNTERMINATED ((STATUS)0x3E63)     /* a text constant without its closing quote */
#define ERR_FORMULA_BAD_CHARACTER ((STATUS)0x3E64)    /* a character the language does not use */
#define ERR_FORMULA_UNKNOWN_FUNCTION ((STATUS)0x3E65) /* an @function the language lacks */
#define ERR_FORMULA_ARGUMENT_COUNT ((STATUS)0x3E66)   /* too many or too few arguments */
#define ERR_FORMULA_NAME_EXPECTED ((STATUS)0x3E67)    /* a field name must stand here */
#define ERR_FORMULA_EMPTY ((STATUS)0x3E68)            /* no statement at all */
#define ERR_FORMULA_TOO_LARGE ((STATUS)0x3E69)        /* the compiled formula exceeds 65535 bytes */
#define ERR_FORMULA_NAME_TOO_LONG ((STATUS)0x3E6A)    /* a field or variable name over 255 bytes */
#define ERR_FORMULA_BAD_NUMBER ((STATUS)0x3E6B)       /* a number constant out of range */
#define ERR_FORMULA_TOO_DEEP ((STATUS)0x3E6C)         /* expressions nested over 200 levels */
#define ERR_FORMULA_INVALID ((STATUS)0x3E70)          /* the address or handle holds no compiled formula */
#define ERR_FORMULA_LOCKED ((STATUS)0x3E71)           /* a locked formula cannot be changed */
#define ERR_FORMULA_TYPE ((STATUS)0x3E72)             /* a value of the wrong type for its operator */
#define ERR_FORMULA_DIVIDE_BY_ZERO ((STATUS)0x3E73)
#define ERR_FORMULA_RESULT_TOO_LARGE ((STATUS)0x3E74) /* a value of more than 65535 bytes */
#define ERR_PROFILE_NOT_FOUND ((STATUS)0x3E78)        /* no profile of that name and user */

/* Agents, rich text and MIME. */
#define ERR_NOT_AN_AGENT ((STATUS)0x3EC0)        /* the note is not of class NOTE_CLASS_FILTER */
#define ERR_AGENT_DISABLED ((STATUS)0x3EC1)      /* AgentRun of a disabled agent */
#define ERR_AGENT_SCRIPT ((STATUS)0x3EC2)        /* a script line the agent cannot run */
#define ERR_AGENT_TIMEOUT ((STATUS)0x3EC3)       /* the run went past its time limit */
#define ERR_AGENT_NO_DOCUMENT ((STATUS)0x3EC4)   /* `set` in a context without a document */
#define ERR_CD_TRUNCATED_HEADER ((STATUS)0x3EE0) /* a record's header runs past the value */
#define ERR_CD_SHORT_RECORD ((STATUS)0x3EE1)     /* a record's length is below its header's */
#define ERR_CD_OVERRUN ((STATUS)0x3EE2)          /* a record runs past the end of the value */
#define ERR_CC_NOT_SUPPORTED ((STATUS)0x3EE3)    /* compound-text handles are not offered */
#define ERR_MIME_UNSUPPORTED ((STATUS)0x3EE4)    /* a MIME part the conversion does not take */
#define ERR_MIME_PART_TOO_LARGE ((STATUS)0x3EE5) /* the converted body exceeds one part */

/* ID files and keys. */
#define ERR_WRONG_PASSWORD ((STATUS)0x3EF0)  /* the password does not open this ID */
#define ERR_IDFILE_CORRUPT ((STATUS)0x3EF1)  /* truncated, damaged, or not an ID file */
#define ERR_ID_NOT_IN_VAULT ((STATUS)0x3EF2) /* the vault holds no ID of that user */
#define ERR_NO_ID_ATTACHED ((STATUS)0x3EF3)  /* the note carries no ID file */
#define ERR_CRYPTO_FAILED ((STATUS)0x3EF4)   /* the cipher library failed */

/* Time and date, text lists, the environment. */
#define ERR_TIME_INVALID ((STATUS)0x3E90)          /* a wildcard or impossible value where a time is needed */
#define ERR_TIME_RANGE ((STATUS)0x3E91)            /* the result lies outside the representable range */
#define ERR_TIME_TEXT ((STATUS)0x3E92)             /* the text is not a time in the expected format */
#define ERR_TEXT_BUFFER_TOO_SMALL ((STATUS)0x3E93) /* the whole text does not fit the buffer */
#define ERR_LIST_INVALID ((STATUS)0x3EA0)          /* the list does not fit its block, or lies in none */
#define ERR_LIST_ENTRY ((STATUS)0x3EA1)            /* no entry of that number */
#define ERR_LIST_FULL ((STATUS)0x3EA2)             /* 65535 bytes already, or no room left */
#define ERR_BLOCK_LOCKED ((STATUS)0x3EA3)          /* the block is locked and cannot move */
#define ERR_PATH_TOO_LONG ((STATUS)0x3EB0)         /* a constructed path longer than MAXPATH - 1 */

/* Folders and view collections. */
#define ERR_FOLDER_EXISTS ((STATUS)0x3ED0)        /* a view or folder of that name exists */
#define ERR_FOLDER_INTO_ITSELF ((STATUS)0x3ED1)   /* a move under the folder or its subfolders */
#define ERR_FOLDER_NOTE_MISSING ((STATUS)0x3ED2)  /* a note to add is not in the database */
#define ERR_NOT_A_FOLDER ((STATUS)0x3ED3)         /* the note is no folder */
#define ERR_FOLDER_SPLIT_DB ((STATUS)0x3ED4)      /* a design database apart from the data */
#define ERR_NOT_A_VIEW ((STATUS)0x3ED5)           /* the note is no view or folder */
#define ERR_COLLECTION_NOT_SUPPORTED ((STATUS)0x3ED6) /* navigator, mask, flag or key type */
#define ERR_KEY_NOT_FOUND ((STATUS)0x3ED7)        /* no entry matches the key */
#define ERR_KEY_INVALID ((STATUS)0x3ED8)          /* a key buffer whose lengths do not add up */
#define ERR_TOO_MANY_COLLECTIONS ((STATUS)0x3ED9) /* every collection handle is in use */

/* DXL export and import, HTML conversion (dxl.h, html.h). */
#define ERR_DXL_PROPERTY ((STATUS)0x3F00)       /* no such exporter or importer property */
#define ERR_PROPERTY_READ_ONLY ((STATUS)0x3F01) /* the property can be read, not set */
#define ERR_DXL_EXPORT ((STATUS)0x3F02)         /* the export ended with errors in its log */
#define ERR_DXL_IMPORT ((STATUS)0x3F03)         /* the import stopped at an error in its log */
#define ERR_DXL_BUSY ((STATUS)0x3F04)           /* the exporter or importer is in a call already */
#define ERR_HTML_NOT_INITIALIZED ((STATUS)0x3F10) /* outside HTMLProcessInitialize/Terminate */
#define ERR_HTML_PROPERTY ((STATUS)0x3F11)        /* no such converter property */
#define ERR_HTML_NO_REFERENCE ((STATUS)0x3F12)    /* no reference of that index or handle */
#define ERR_HTML_OPTION ((STATUS)0x3F13)          /* an option that is not name=value */

#endif
