/* MIME: converting a note's body between rich text and a MIME part, testing a part for
 * being multipart, and the media-type table (docs/standin.md, "Rich text, MIME and ODS").
 *
 * A MIME part item (TYPE_MIME_PART) holds a MIME_PART, then wBoundaryLen bytes of
 * boundary, wHeadersLen bytes of headers (through their empty line) and the body;
 * wByteCount counts all three. */
#ifndef NOTESAPI_MIME_H
#define NOTESAPI_MIME_H

#include "structs.h"

/* Compound-text contexts are not offered by the stand-in. */
typedef struct notesapi_compound_text *CCHANDLE;
/* A MIME part in memory: a MIME_PART and what follows it, as NSFMimePartGetPart gives. */
typedef struct notesapi_mime_entity *PMIMEENTITY;

#define MIME_PART_VERSION 2
#define MIME_PART_HAS_HEADERS 0x00000001
#define MIME_PART_BODY 2 /* cPartType of a body part */

/* The items the conversion reads and writes (Body may span several items). */
#define MIME_ITEM_BODY "Body"
#define MIME_ITEM_VERSION "MIME_Version"

/* bIsMIME FALSE: the note's TYPE_COMPOSITE Body items become one TYPE_MIME_PART Body item,
 * text/plain in UTF-8, base64, plus MIME_Version "1.0". bIsMIME TRUE: the other way, for
 * a single text/plain part (base64, 7bit, 8bit or binary; UTF-8 or US-ASCII), MIME_Version
 * removed. bCanonical: line breaks are CRLF (else LF), in the headers, the base64 lines
 * and the text. A non-null hCC answers ERR_CC_NOT_SUPPORTED; no such Body:
 * ERR_ITEM_NOT_FOUND; a part that cannot be converted: ERR_MIME_UNSUPPORTED; a body too
 * large for one part: ERR_MIME_PART_TOO_LARGE; a malformed record: its walk status. A
 * failed conversion leaves the note as it was. Paragraphs become lines and links their
 * target; other records are dropped. */
NOTESAPI STATUS MIMEConvertCDParts(DHANDLE hNote, BOOL bCanonical, BOOL bIsMIME, CCHANDLE hCC);

/* TRUE when the part's Content-Type, read within its wHeadersLen bytes of headers, is
 * multipart/anything; FALSE otherwise (a null entity included). */
NOTESAPI BOOL MIMEEntityIsMultiPart(PMIMEENTITY pEntity);

/* Media types from the system's table (/etc/mime.types; the setting MimeTypesFile names
 * another). Each buffer receives its answer and a terminator, or "" when the answer does
 * not fit whole or is unknown; a null buffer or a size of 0 is skipped. The description
 * is the upper-case extension and " file" ("PDF file"). Lookups ignore case; an
 * extension may start with a dot. */
NOTESAPI void MimeGetTypeInfoFromExt(const char *ext, char *typeBuf, WORD typeBufLen,
                                     char *subtypeBuf, WORD subtypeBufLen, char *descrBuf,
                                     WORD descrBufLen);
/* The first extension the table lists for type/subtype, and its description. */
NOTESAPI void MimeGetExtFromTypeInfo(const char *type, const char *subtype, char *extBuf,
                                     WORD extBufLen, char *descrBuf, WORD descrBufLen);

#endif
