/* Rich text as stored (composite records), the walk over it, and the conversion of
 * structures between their on-disk (ODS) and in-memory forms.
 *
 * A composite value is its WORD type (TYPE_COMPOSITE) followed by records, packed,
 * little-endian, each padded to an even length (the pad byte is not counted in the
 * record's length). The record's second byte tells its header:
 *   0xFF       WSIG: WORD signature, WORD length (4 bytes)
 *   0x00       LSIG: WORD signature, DWORD length (6 bytes on disk, 8 in memory)
 *   otherwise  BSIG: BYTE signature, the second byte is the length (2 bytes)
 * A record's length counts its header. The record types below are the stand-in's own. */
#ifndef NOTESAPI_RICHTEXT_H
#define NOTESAPI_RICHTEXT_H

#include "callbacks.h"
#include "cd.h"

#define CD_MARKER_WORD 0xFF
#define CD_MARKER_LONG 0x00

/* Record types as the walk's routine receives them: a WSIG or LSIG record's whole
 * signature, a BSIG record's signature byte. */
#define CDSIG_PARAGRAPH 0x0011 /* BSIG, CDPARAGRAPH: a new paragraph begins */
#define CDSIG_TEXT 0xFF12      /* WSIG, CDTEXT followed by LMBCS text */
#define CDSIG_LINK 0x0013      /* LSIG, CDLINK followed by its LMBCS target */

typedef struct {
  BSIG Header;
} CDPARAGRAPH;
NOTESAPI_LAYOUT(CDPARAGRAPH, 2);

/* A link; TargetLength bytes of target (a URL or a note reference) follow. 10 bytes on
 * disk, 12 in memory. */
typedef struct {
  LSIG Header;
  WORD Flags;
  WORD TargetLength;
} CDLINK;
NOTESAPI_LAYOUT(CDLINK, 12);
NOTESAPI_OFFSET(CDLINK, Header, 0);
NOTESAPI_OFFSET(CDLINK, Flags, 8);
NOTESAPI_OFFSET(CDLINK, TargetLength, 10);

/* Calls the routine once per record of the composite value at ItemValue (its type word
 * first, ItemValueLength bytes with the type word), in order, with the record's address,
 * type and length. A record whose header does not fit in what is left answers
 * ERR_CD_TRUNCATED_HEADER, a length smaller than its header ERR_CD_SHORT_RECORD, one
 * running past the end ERR_CD_OVERRUN (records before it have been walked); a value that
 * is not TYPE_COMPOSITE answers ERR_INVALID_ITEM, a range beyond its memory block
 * ERR_INVALID_ARGUMENT. The routine's first non-zero answer ends the walk and is
 * returned. */
NOTESAPI STATUS EnumCompositeBuffer(BLOCKID ItemValue, DWORD ItemValueLength,
                                    ActionRoutinePtr ActionRoutine, void *Context);

/* ---- On-disk and in-memory forms ------------------------------------------------------
 * On disk a structure is packed, little-endian; in memory each member is aligned to its
 * own width and the whole to its widest member. Type codes (the stand-in's own): */
#define ODS_TYPE_TIMEDATE 1    /* 8 and 8 */
#define ODS_TYPE_BSIG 2        /* 2 and 2 */
#define ODS_TYPE_WSIG 3        /* 4 and 4 */
#define ODS_TYPE_LSIG 4        /* 6 and 8 */
#define ODS_TYPE_CDTEXT 5      /* 8 and 8 */
#define ODS_TYPE_CDPARAGRAPH 6 /* 2 and 2 */
#define ODS_TYPE_CDLINK 7      /* 10 and 12 */
#define ODS_TYPE_CDGRAPHIC 8   /* 28 and 32 */

/* The on-disk length of one structure of the type; 0 for an unknown type. */
NOTESAPI WORD ODSLength(WORD type);
/* Converts `iterations` structures from the on-disk form at *ppSrc into the in-memory
 * form at pDest (padding zeroed) and advances *ppSrc past them. An unknown type (or a
 * null pointer) reads and writes nothing and leaves *ppSrc. */
NOTESAPI void ODSReadMemory(void **ppSrc, WORD type, void *pDest, WORD iterations);
/* The other way: from memory at pSrc to disk at *ppDest, advancing *ppDest. */
NOTESAPI void ODSWriteMemory(void **ppDest, WORD type, const void *pSrc, WORD iterations);

#endif
