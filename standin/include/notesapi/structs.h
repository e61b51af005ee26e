/* Structures that cross the API, laid out as the Java mirrors expect (sizes and offsets
 * are checked below). */
#ifndef NOTESAPI_STRUCTS_H
#define NOTESAPI_STRUCTS_H

#include "types.h"

/* A point in time: Innards[0] is the time of day in hundredths of a second (GMT),
 * Innards[1] the Julian day number in its low 24 bits with zone and DST flags above.
 * Two special values: TIMEDATE_MINIMUM (all zero) and TIMEDATE_WILDCARD. */
typedef struct {
  DWORD Innards[2];
} TIMEDATE;

typedef TIMEDATE DBID;

/* A note's identity across replicas. */
typedef struct {
  DBID File;
  TIMEDATE Note;
} UNIVERSALNOTEID;

/* A note's identity and version: UNID, sequence number and sequence time. */
typedef struct {
  DBID File;
  TIMEDATE Note;
  DWORD Sequence;
  TIMEDATE SequenceTime;
} OID;

typedef struct {
  DBID File;
  TIMEDATE Note;
  NOTEID NoteID;
} GLOBALINSTANCEID;

/* A position in Domino memory: a pool (memory handle) and a block within it. */
typedef struct {
  DHANDLE pool;
  WORD block;
} BLOCKID;
#define NULLBLOCKID_POOL 0

typedef struct {
  TIMEDATE ID;
  WORD Flags;
  WORD CutoffInterval;
  TIMEDATE Cutoff;
} DBREPLICAINFO;

typedef struct {
  GLOBALINSTANCEID ID;
  OID OriginatorID;
  WORD NoteClass;
  BYTE SERetFlags;
  BYTE Privileges;
  WORD SummaryLength;
} SEARCH_MATCH;

/* Header of a summary buffer: the table's total length and its item count. */
typedef struct {
  WORD Length;
  WORD Items;
} ITEM_TABLE;

typedef struct {
  WORD NameLength;
  WORD ValueLength;
} ITEM;

/* What the LotusScript compiler reports for one error. */
typedef struct {
  WORD Version;
  WORD Line;
  const char *ErrText;
  const char *ErrFile;
} LSCOMPILE_ERR_INFO;

typedef struct {
  WORD NumNames;
  BYTE License[10];
  DWORD Authenticated;
} NAMES_LIST;

#ifdef __cplusplus
#define NOTESAPI_LAYOUT(type, size) static_assert(sizeof(type) == (size), #type " size")
#define NOTESAPI_OFFSET(type, member, at) \
  static_assert(offsetof(type, member) == (at), #type "." #member " offset")
NOTESAPI_LAYOUT(TIMEDATE, 8);
NOTESAPI_LAYOUT(UNIVERSALNOTEID, 16);
NOTESAPI_OFFSET(UNIVERSALNOTEID, Note, 8);
NOTESAPI_LAYOUT(OID, 28);
NOTESAPI_OFFSET(OID, Note, 8);
NOTESAPI_OFFSET(OID, Sequence, 16);
NOTESAPI_OFFSET(OID, SequenceTime, 20);
NOTESAPI_LAYOUT(GLOBALINSTANCEID, 20);
NOTESAPI_OFFSET(GLOBALINSTANCEID, NoteID, 16);
NOTESAPI_LAYOUT(BLOCKID, 8);
NOTESAPI_OFFSET(BLOCKID, block, 4);
NOTESAPI_LAYOUT(DBREPLICAINFO, 20);
NOTESAPI_OFFSET(DBREPLICAINFO, Flags, 8);
NOTESAPI_OFFSET(DBREPLICAINFO, CutoffInterval, 10);
NOTESAPI_OFFSET(DBREPLICAINFO, Cutoff, 12);
NOTESAPI_LAYOUT(SEARCH_MATCH, 56);
NOTESAPI_OFFSET(SEARCH_MATCH, OriginatorID, 20);
NOTESAPI_OFFSET(SEARCH_MATCH, NoteClass, 48);
NOTESAPI_OFFSET(SEARCH_MATCH, SERetFlags, 50);
NOTESAPI_OFFSET(SEARCH_MATCH, Privileges, 51);
NOTESAPI_OFFSET(SEARCH_MATCH, SummaryLength, 52);
NOTESAPI_LAYOUT(ITEM_TABLE, 4);
NOTESAPI_LAYOUT(ITEM, 4);
NOTESAPI_LAYOUT(LSCOMPILE_ERR_INFO, 24);
NOTESAPI_OFFSET(LSCOMPILE_ERR_INFO, Line, 2);
NOTESAPI_OFFSET(LSCOMPILE_ERR_INFO, ErrText, 8);
NOTESAPI_OFFSET(LSCOMPILE_ERR_INFO, ErrFile, 16);
NOTESAPI_LAYOUT(NAMES_LIST, 16);
NOTESAPI_OFFSET(NAMES_LIST, License, 2);
NOTESAPI_OFFSET(NAMES_LIST, Authenticated, 12);
#endif

#endif
