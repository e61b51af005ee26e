/* HTML conversion: a converter turns a note, an item or one element of an item into HTML
 * (UTF-8), and lists the references (links, attachments) found in it (docs/standin.md,
 * "HTML conversion"). */
#ifndef NOTESAPI_HTML_H
#define NOTESAPI_HTML_H

#include "errors.h"
#include "structs.h"

typedef DWORD HTMLHANDLE;
typedef LONG HTMLAPI_PROP_TYPE;

/* Properties, each a DWORD at the value's address; both read only. */
#define HTMLAPI_PROP_TEXTLENGTH 0 /* bytes of HTML produced by the last conversion */
#define HTMLAPI_PROP_NUMREFS 1    /* references found by the last conversion */

/* HTMLAPIReference.RefType */
#define HTMLAPI_REF_HREF 1       /* a link found in text */
#define HTMLAPI_REF_ATTACHMENT 2 /* an attached file */

/* HTMLAPIReference.CommandId */
#define HTMLAPI_CMD_NONE 0
#define HTMLAPI_CMD_OPENELEMENT 1

/* Target IDs (HTMLAPI_URLTargetComponent.Id) and value types (its Type, and an
 * HTMLAPI_URLArg's Type): which member of the value union is meant. */
#define HTMLAPI_TARGET_URL 0
#define HTMLAPI_TARGET_DATABASE 1
#define HTMLAPI_TARGET_DOCUMENT 2
#define HTMLAPI_TARGET_FIELD 3
#define HTMLAPI_TARGET_ELEMENT 4
#define HTMLAPI_VALUE_STRING 0
#define HTMLAPI_VALUE_NUMBER 1
#define HTMLAPI_VALUE_NOTEID 2
#define HTMLAPI_VALUE_UNID 3

/* The engine nests: each successful HTMLProcessInitialize needs one HTMLProcessTerminate;
 * converters can be created only in between (ERR_HTML_NOT_INITIALIZED). */
NOTESAPI STATUS HTMLProcessInitialize(void);
NOTESAPI void HTMLProcessTerminate(void);

NOTESAPI STATUS HTMLCreateConverter(HTMLHANDLE *phHTML);
/* Frees the converter with its text and every reference handle it gave out. */
NOTESAPI STATUS HTMLDestroyConverter(HTMLHANDLE hHTML);
/* A null-terminated array of "name=value" strings, kept for later conversions. */
NOTESAPI STATUS HTMLSetHTMLOptions(HTMLHANDLE hHTML, const char *const *optionList);
NOTESAPI STATUS HTMLGetProperty(HTMLHANDLE hHTML, HTMLAPI_PROP_TYPE PropertyType, void *pProperty);
NOTESAPI STATUS HTMLSetProperty(HTMLHANDLE hHTML, HTMLAPI_PROP_TYPE PropertyType, void *pProperty);

NOTESAPI STATUS HTMLConvertNote(HTMLHANDLE hHTML, DHANDLE hDB, DHANDLE hNote, DWORD NumArgs,
                                HTMLAPI_URLArg *pArgs);
NOTESAPI STATUS HTMLConvertItem(HTMLHANDLE hHTML, DHANDLE hDB, DHANDLE hNote,
                                const char *pszItemName);
NOTESAPI STATUS HTMLConvertElement(HTMLHANDLE hHTML, DHANDLE hDB, DHANDLE hNote,
                                   const char *pszItemName, DWORD ItemIndex, DWORD Offset);

/* Copies at most *pTextLength bytes of the HTML from StartingOffset and writes the count
 * copied to *pTextLength. Pieces are cut at byte boundaries (one may end inside a UTF-8
 * character); joined they are the whole text. */
NOTESAPI STATUS HTMLGetText(HTMLHANDLE hHTML, DWORD StartingOffset, DWORD *pTextLength,
                            char *pText);

/* A memory handle holding reference Index, owned by the converter (not to be freed by the
 * caller); lock it with HTMLLockAndFixupReference and unlock it with OSUnlockObject. */
NOTESAPI STATUS HTMLGetReference(HTMLHANDLE hHTML, DWORD Index, DHANDLE *phRef);
NOTESAPI STATUS HTMLLockAndFixupReference(DHANDLE hRef, HTMLAPIReference **ppRef);
/* Replaces the link of reference Index in the produced HTML. */
NOTESAPI STATUS HTMLSetReferenceText(HTMLHANDLE hHTML, DWORD Index, const char *pszRefText);

#endif
