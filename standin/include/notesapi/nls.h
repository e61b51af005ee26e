/* National-language services: character-set descriptors and translation between LMBCS
 * and another character set, through ICU's converters. Their results are NLS statuses,
 * not STATUS values. */
#ifndef NOTESAPI_NLS_H
#define NOTESAPI_NLS_H

#include "types.h"

typedef WORD NLS_STATUS;

/* A character-set descriptor. Loaded ones are the caller's until NLS_unload_charset;
 * those of OSGetLMBCSCLS and OSGetNativeCLS belong to the library. Every function checks
 * a descriptor against the live ones before it looks at it. */
typedef struct NLS_INFO *NLS_PINFO;

#define NLS_SUCCESS ((NLS_STATUS)0x0000)
#define NLS_TABLENOTFOUND ((NLS_STATUS)0x1007)    /* no character set of that ID */
#define NLS_BUFFERTOOSMALL ((NLS_STATUS)0xA000)   /* *pSize receives the bytes needed */
#define NLS_INVALIDCHARACTER ((NLS_STATUS)0xA003) /* the target cannot show a character */
#define NLS_INVALIDDATA ((NLS_STATUS)0xA004)      /* the source is not valid in its set */
#define NLS_BADPARM ((NLS_STATUS)0xABAD)          /* a null or unknown argument */

/* Character-set IDs, each an ICU converter. */
#define NLS_CS_LMBCS 0x0001     /* LMBCS-1 */
#define NLS_CS_UTF8 0x0002      /* UTF-8 */
#define NLS_CS_UNICODE 0x0003   /* UTF-16 in native byte order, no byte-order mark */
#define NLS_CS_ISO8859_1 0x0004 /* Latin-1 */
#define NLS_CS_CP1252 0x0005    /* Windows-1252 */
#define NLS_CS_SJIS 0x0006      /* Shift_JIS */
#define NLS_CS_GBK 0x0007
#define NLS_CS_BIG5 0x0008
#define NLS_CS_KOI8R 0x0009

/* NLS_translate control flags; any other bit answers NLS_BADPARM. */
#define NLS_NULLTERMINATE 0x0001 /* end the target with a zero character (counted in *pSize) */
#define NLS_STRIPUNKNOWN 0x0002  /* drop what the target cannot show instead of failing */
#define NLS_TARGETISLMBCS 0x0004 /* from the descriptor's set to LMBCS; without: LMBCS to it */

NOTESAPI NLS_STATUS NLS_load_charset(WORD csid, NLS_PINFO *ppInfo);
NOTESAPI NLS_STATUS NLS_unload_charset(NLS_PINFO pInfo);

/* Translates `length` bytes at pString into pStringTarget, whose room in bytes *pSize
 * gives; *pSize receives the bytes written. Output that does not fit whole answers
 * NLS_BUFFERTOOSMALL with the bytes needed in *pSize and writes nothing (a null target
 * with room 0 asks for the size). A source that is not valid in its set answers
 * NLS_INVALIDDATA, a character the target set cannot show NLS_INVALIDCHARACTER (unless
 * NLS_STRIPUNKNOWN); both write nothing and set *pSize to 0. */
NOTESAPI NLS_STATUS NLS_translate(const BYTE *pString, WORD length, BYTE *pStringTarget,
                                  WORD *pSize, WORD controlFlags, NLS_PINFO pInfo);

/* The library's descriptors of LMBCS and of the native character set (the setting
 * StandinNativeCharset, an ICU converter name; default UTF-8). Never unloaded. */
NOTESAPI NLS_PINFO OSGetLMBCSCLS(void);
NOTESAPI NLS_PINFO OSGetNativeCLS(void);

#endif
