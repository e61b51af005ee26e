/* Structures that cross the API, laid out as the Java mirrors expect. Each declaration is
 * followed by checks of its size and of every member offset the Java side is given; the
 * numbers are those of the platform headers on Windows x64 and Linux x86_64 with default
 * packing. Where the platform documents no member names, the names here are our own. */
#ifndef NOTESAPI_STRUCTS_H
#define NOTESAPI_STRUCTS_H

#include "types.h"

#ifdef __cplusplus
#define NOTESAPI_STATIC_ASSERT static_assert
#else
#define NOTESAPI_STATIC_ASSERT _Static_assert
#endif
#define NOTESAPI_LAYOUT(type, size) NOTESAPI_STATIC_ASSERT(sizeof(type) == (size), #type " size")
#define NOTESAPI_OFFSET(type, member, at) \
  NOTESAPI_STATIC_ASSERT(offsetof(type, member) == (at), #type "." #member " offset")

/* A point in time: Innards[0] is the time of day in hundredths of a second (GMT),
 * Innards[1] the Julian day number in its low 24 bits with zone and DST flags above.
 * Two special values: TIMEDATE_MINIMUM (all zero) and TIMEDATE_WILDCARD. */
typedef struct {
  DWORD Innards[2];
} TIMEDATE;
NOTESAPI_LAYOUT(TIMEDATE, 8);
NOTESAPI_OFFSET(TIMEDATE, Innards, 0);

typedef TIMEDATE DBID;

/* A note's identity across replicas. */
typedef struct {
  DBID File;
  TIMEDATE Note;
} UNIVERSALNOTEID;
NOTESAPI_LAYOUT(UNIVERSALNOTEID, 16);
NOTESAPI_OFFSET(UNIVERSALNOTEID, File, 0);
NOTESAPI_OFFSET(UNIVERSALNOTEID, Note, 8);

/* A note's identity and version: UNID, sequence number and sequence time. */
typedef struct {
  DBID File;
  TIMEDATE Note;
  DWORD Sequence;
  TIMEDATE SequenceTime;
} OID;
NOTESAPI_LAYOUT(OID, 28);
NOTESAPI_OFFSET(OID, File, 0);
NOTESAPI_OFFSET(OID, Note, 8);
NOTESAPI_OFFSET(OID, Sequence, 16);
NOTESAPI_OFFSET(OID, SequenceTime, 20);

typedef struct {
  DBID File;
  TIMEDATE Note;
  NOTEID NoteID;
} GLOBALINSTANCEID;
NOTESAPI_LAYOUT(GLOBALINSTANCEID, 20);
NOTESAPI_OFFSET(GLOBALINSTANCEID, File, 0);
NOTESAPI_OFFSET(GLOBALINSTANCEID, Note, 8);
NOTESAPI_OFFSET(GLOBALINSTANCEID, NoteID, 16);

/* A position in Domino memory: a pool (memory handle) and a block within it. */
typedef struct {
  DHANDLE pool;
  WORD block;
} BLOCKID;
#define NULLBLOCKID_POOL 0
NOTESAPI_LAYOUT(BLOCKID, 8);
NOTESAPI_OFFSET(BLOCKID, pool, 0);
NOTESAPI_OFFSET(BLOCKID, block, 4);

typedef struct {
  TIMEDATE ID;
  WORD Flags;
  WORD CutoffInterval;
  TIMEDATE Cutoff;
} DBREPLICAINFO;
NOTESAPI_LAYOUT(DBREPLICAINFO, 20);
NOTESAPI_OFFSET(DBREPLICAINFO, ID, 0);
NOTESAPI_OFFSET(DBREPLICAINFO, Flags, 8);
NOTESAPI_OFFSET(DBREPLICAINFO, CutoffInterval, 10);
NOTESAPI_OFFSET(DBREPLICAINFO, Cutoff, 12);

/* Padded to 56: the members end at 54 and the structure is 4-aligned. */
typedef struct {
  GLOBALINSTANCEID ID;
  OID OriginatorID;
  WORD NoteClass;
  BYTE SERetFlags;
  BYTE Privileges;
  WORD SummaryLength;
} SEARCH_MATCH;
NOTESAPI_LAYOUT(SEARCH_MATCH, 56);
NOTESAPI_OFFSET(SEARCH_MATCH, ID, 0);
NOTESAPI_OFFSET(SEARCH_MATCH, OriginatorID, 20);
NOTESAPI_OFFSET(SEARCH_MATCH, NoteClass, 48);
NOTESAPI_OFFSET(SEARCH_MATCH, SERetFlags, 50);
NOTESAPI_OFFSET(SEARCH_MATCH, Privileges, 51);
NOTESAPI_OFFSET(SEARCH_MATCH, SummaryLength, 52);

/* Header of a summary buffer: the table's total length and its item count. */
typedef struct {
  WORD Length;
  WORD Items;
} ITEM_TABLE;
NOTESAPI_LAYOUT(ITEM_TABLE, 4);
NOTESAPI_OFFSET(ITEM_TABLE, Length, 0);
NOTESAPI_OFFSET(ITEM_TABLE, Items, 2);

/* The same header for a buffer of values without names. */
typedef struct {
  WORD Length;
  WORD Items;
} ITEM_VALUE_TABLE;
NOTESAPI_LAYOUT(ITEM_VALUE_TABLE, 4);
NOTESAPI_OFFSET(ITEM_VALUE_TABLE, Length, 0);
NOTESAPI_OFFSET(ITEM_VALUE_TABLE, Items, 2);

typedef struct {
  WORD NameLength;
  WORD ValueLength;
} ITEM;
NOTESAPI_LAYOUT(ITEM, 4);
NOTESAPI_OFFSET(ITEM, NameLength, 0);
NOTESAPI_OFFSET(ITEM, ValueLength, 2);

/* What the LotusScript compiler reports for one error. */
typedef struct {
  WORD Version;
  WORD Line;
  const char *ErrText;
  const char *ErrFile;
} LSCOMPILE_ERR_INFO;
NOTESAPI_LAYOUT(LSCOMPILE_ERR_INFO, 24);
NOTESAPI_OFFSET(LSCOMPILE_ERR_INFO, Version, 0);
NOTESAPI_OFFSET(LSCOMPILE_ERR_INFO, Line, 2);
NOTESAPI_OFFSET(LSCOMPILE_ERR_INFO, ErrText, 8);
NOTESAPI_OFFSET(LSCOMPILE_ERR_INFO, ErrFile, 16);

typedef struct {
  WORD NumNames;
  BYTE License[10];
  DWORD Authenticated;
} NAMES_LIST;
NOTESAPI_LAYOUT(NAMES_LIST, 16);
NOTESAPI_OFFSET(NAMES_LIST, NumNames, 0);
NOTESAPI_OFFSET(NAMES_LIST, License, 2);
NOTESAPI_OFFSET(NAMES_LIST, Authenticated, 12);

/* ---- Time, lists and ranges ------------------------------------------------------- */

/* A TIMEDATE taken apart: calendar fields in local time of `zone` (hours west of GMT)
 * with `dst`, and the GMT value they came from or go to. */
typedef struct {
  LONG year;
  LONG month;
  LONG day;
  LONG weekday;
  LONG hour;
  LONG minute;
  LONG second;
  LONG hundredth;
  LONG dst;
  LONG zone;
  TIMEDATE GM;
} TIME;
NOTESAPI_LAYOUT(TIME, 48);
NOTESAPI_OFFSET(TIME, year, 0);
NOTESAPI_OFFSET(TIME, month, 4);
NOTESAPI_OFFSET(TIME, day, 8);
NOTESAPI_OFFSET(TIME, weekday, 12);
NOTESAPI_OFFSET(TIME, hour, 16);
NOTESAPI_OFFSET(TIME, minute, 20);
NOTESAPI_OFFSET(TIME, second, 24);
NOTESAPI_OFFSET(TIME, hundredth, 28);
NOTESAPI_OFFSET(TIME, dst, 32);
NOTESAPI_OFFSET(TIME, zone, 36);
NOTESAPI_OFFSET(TIME, GM, 40);

/* Head of a text list value: the entry count, then the entries' lengths and texts. */
typedef struct {
  WORD ListEntries;
} LIST;
NOTESAPI_LAYOUT(LIST, 2);
NOTESAPI_OFFSET(LIST, ListEntries, 0);

/* Head of a number or time range value: single entries, then lower-upper pairs. */
typedef struct {
  WORD ListEntries;
  WORD RangeEntries;
} RANGE;
NOTESAPI_LAYOUT(RANGE, 4);
NOTESAPI_OFFSET(RANGE, ListEntries, 0);
NOTESAPI_OFFSET(RANGE, RangeEntries, 2);

typedef struct {
  NUMBER Lower;
  NUMBER Upper;
} NUMBER_PAIR;
NOTESAPI_LAYOUT(NUMBER_PAIR, 16);
NOTESAPI_OFFSET(NUMBER_PAIR, Lower, 0);
NOTESAPI_OFFSET(NUMBER_PAIR, Upper, 8);

typedef struct {
  TIMEDATE Lower;
  TIMEDATE Upper;
} TIMEDATE_PAIR;
NOTESAPI_LAYOUT(TIMEDATE_PAIR, 16);
NOTESAPI_OFFSET(TIMEDATE_PAIR, Lower, 0);
NOTESAPI_OFFSET(TIMEDATE_PAIR, Upper, 8);

/* ---- MIME --------------------------------------------------------------------------- */

/* Head of a MIME part item: the part's headers, boundary and body follow it. */
typedef struct {
  WORD wVersion;
  DWORD dwFlags;
  BYTE cPartType;
  BYTE cSpare;
  WORD wByteCount;
  WORD wBoundaryLen;
  WORD wHeadersLen;
  WORD wSpare;
  DWORD dwSpare;
} MIME_PART;
NOTESAPI_LAYOUT(MIME_PART, 24);
NOTESAPI_OFFSET(MIME_PART, wVersion, 0);
NOTESAPI_OFFSET(MIME_PART, dwFlags, 4);
NOTESAPI_OFFSET(MIME_PART, cPartType, 8);
NOTESAPI_OFFSET(MIME_PART, cSpare, 9);
NOTESAPI_OFFSET(MIME_PART, wByteCount, 10);
NOTESAPI_OFFSET(MIME_PART, wBoundaryLen, 12);
NOTESAPI_OFFSET(MIME_PART, wHeadersLen, 14);
NOTESAPI_OFFSET(MIME_PART, wSpare, 16);
NOTESAPI_OFFSET(MIME_PART, dwSpare, 20);

/* ---- Collections -------------------------------------------------------------------- */

/* A position in a collection: Tumbler[0..Level] are the 1-based entry indexes from the
 * top level down. */
#define MAXTUMBLERLEVELS 32
typedef struct {
  WORD Level;
  BYTE MinLevel;
  BYTE MaxLevel;
  DWORD Tumbler[MAXTUMBLERLEVELS];
} COLLECTIONPOSITION;
NOTESAPI_LAYOUT(COLLECTIONPOSITION, 132);
NOTESAPI_OFFSET(COLLECTIONPOSITION, Level, 0);
NOTESAPI_OFFSET(COLLECTIONPOSITION, MinLevel, 2);
NOTESAPI_OFFSET(COLLECTIONPOSITION, MaxLevel, 3);
NOTESAPI_OFFSET(COLLECTIONPOSITION, Tumbler, 4);

/* Statistics of a collection's index; KeyOffset locates sample keys in the buffer that
 * follows. */
#define COLLECTIONDATA_KEYS 11
typedef struct {
  DWORD DocCount;
  DWORD DocTotalSize;
  DWORD BTreeLeafNodes;
  WORD BTreeDepth;
  WORD Spare;
  DWORD KeyOffset[COLLECTIONDATA_KEYS];
} COLLECTIONDATA;
NOTESAPI_LAYOUT(COLLECTIONDATA, 60);
NOTESAPI_OFFSET(COLLECTIONDATA, DocCount, 0);
NOTESAPI_OFFSET(COLLECTIONDATA, DocTotalSize, 4);
NOTESAPI_OFFSET(COLLECTIONDATA, BTreeLeafNodes, 8);
NOTESAPI_OFFSET(COLLECTIONDATA, BTreeDepth, 12);
NOTESAPI_OFFSET(COLLECTIONDATA, Spare, 14);
NOTESAPI_OFFSET(COLLECTIONDATA, KeyOffset, 16);

typedef struct {
  DWORD TopLevelEntries;
  DWORD Reserved;
} COLLECTIONSTATS;
NOTESAPI_LAYOUT(COLLECTIONSTATS, 8);
NOTESAPI_OFFSET(COLLECTIONSTATS, TopLevelEntries, 0);
NOTESAPI_OFFSET(COLLECTIONSTATS, Reserved, 4);

/* ---- Objects and attachments -------------------------------------------------------- */

typedef struct {
  DWORD ObjectType;
  DWORD RRV;
} OBJECT_DESCRIPTOR;
NOTESAPI_LAYOUT(OBJECT_DESCRIPTOR, 8);
NOTESAPI_OFFSET(OBJECT_DESCRIPTOR, ObjectType, 0);
NOTESAPI_OFFSET(OBJECT_DESCRIPTOR, RRV, 4);

/* An attached file; its name follows. */
typedef struct {
  OBJECT_DESCRIPTOR Header;
  WORD FileNameLength;
  WORD HostType;
  WORD CompressionType;
  WORD FileAttributes;
  WORD Flags;
  DWORD FileSize;
  TIMEDATE FileCreated;
  TIMEDATE FileModified;
} FILEOBJECT;
NOTESAPI_LAYOUT(FILEOBJECT, 40);
NOTESAPI_OFFSET(FILEOBJECT, Header, 0);
NOTESAPI_OFFSET(FILEOBJECT, FileNameLength, 8);
NOTESAPI_OFFSET(FILEOBJECT, HostType, 10);
NOTESAPI_OFFSET(FILEOBJECT, CompressionType, 12);
NOTESAPI_OFFSET(FILEOBJECT, FileAttributes, 14);
NOTESAPI_OFFSET(FILEOBJECT, Flags, 16);
NOTESAPI_OFFSET(FILEOBJECT, FileSize, 20);
NOTESAPI_OFFSET(FILEOBJECT, FileCreated, 24);
NOTESAPI_OFFSET(FILEOBJECT, FileModified, 32);

/* ---- Agents (on-disk forms) --------------------------------------------------------- */

/* When and over what an agent runs. */
typedef struct {
  WORD Version;
  WORD TriggerType;
  WORD SearchType;
  WORD IntervalType;
  DWORD Interval;
  DWORD StartTime; /* time of day, hundredths of a second */
  DWORD EndTime;
  TIMEDATE StartDate;
  TIMEDATE EndDate;
  DWORD Flags;
  DWORD Reserved[16];
} ODS_ASSISTSTRUCT;
NOTESAPI_LAYOUT(ODS_ASSISTSTRUCT, 104);
NOTESAPI_OFFSET(ODS_ASSISTSTRUCT, Version, 0);
NOTESAPI_OFFSET(ODS_ASSISTSTRUCT, TriggerType, 2);
NOTESAPI_OFFSET(ODS_ASSISTSTRUCT, SearchType, 4);
NOTESAPI_OFFSET(ODS_ASSISTSTRUCT, IntervalType, 6);
NOTESAPI_OFFSET(ODS_ASSISTSTRUCT, Interval, 8);
NOTESAPI_OFFSET(ODS_ASSISTSTRUCT, StartTime, 12);
NOTESAPI_OFFSET(ODS_ASSISTSTRUCT, EndTime, 16);
NOTESAPI_OFFSET(ODS_ASSISTSTRUCT, StartDate, 20);
NOTESAPI_OFFSET(ODS_ASSISTSTRUCT, EndDate, 28);
NOTESAPI_OFFSET(ODS_ASSISTSTRUCT, Flags, 36);
NOTESAPI_OFFSET(ODS_ASSISTSTRUCT, Reserved, 40);

/* Head of an agent's run-data object: its size and entry count; the entries follow. */
typedef struct {
  DWORD TotalSize;
  WORD Entries;
  WORD Flags;
} ODS_ASSISTRUNOBJECTHEADER;
NOTESAPI_LAYOUT(ODS_ASSISTRUNOBJECTHEADER, 8);
NOTESAPI_OFFSET(ODS_ASSISTRUNOBJECTHEADER, TotalSize, 0);
NOTESAPI_OFFSET(ODS_ASSISTRUNOBJECTHEADER, Entries, 4);
NOTESAPI_OFFSET(ODS_ASSISTRUNOBJECTHEADER, Flags, 6);

typedef struct {
  DWORD Length;
  DWORD Flags;
} ODS_ASSISTRUNOBJECTENTRY;
NOTESAPI_LAYOUT(ODS_ASSISTRUNOBJECTENTRY, 8);
NOTESAPI_OFFSET(ODS_ASSISTRUNOBJECTENTRY, Length, 0);
NOTESAPI_OFFSET(ODS_ASSISTRUNOBJECTENTRY, Flags, 4);

/* The outcome of an agent's last run. */
typedef struct {
  TIMEDATE LastRun;
  DWORD DocsProcessed;
  DBID DbID;
  TIMEDATE AgentModified;
  DWORD ExitCode;
  DWORD Reserved[4];
} ODS_ASSISTRUNINFO;
NOTESAPI_LAYOUT(ODS_ASSISTRUNINFO, 48);
NOTESAPI_OFFSET(ODS_ASSISTRUNINFO, LastRun, 0);
NOTESAPI_OFFSET(ODS_ASSISTRUNINFO, DocsProcessed, 8);
NOTESAPI_OFFSET(ODS_ASSISTRUNINFO, DbID, 12);
NOTESAPI_OFFSET(ODS_ASSISTRUNINFO, AgentModified, 20);
NOTESAPI_OFFSET(ODS_ASSISTRUNINFO, ExitCode, 28);
NOTESAPI_OFFSET(ODS_ASSISTRUNINFO, Reserved, 32);

/* ---- HTML references ---------------------------------------------------------------- */

/* Enumerations of the HTML converter, held as 32-bit values on every platform. */
typedef LONG HTMLAPI_REF_TYPE;
typedef LONG CmdArgID;
typedef LONG CmdArgValueType;
typedef LONG TargetType;

/* The value of a URL argument or target component; which member is meant follows from
 * the owner's value type. */
typedef union {
  const char *String;
  NUMBER Number;
  NOTEID NoteID;
  UNIVERSALNOTEID UNID;
} HTMLAPI_URLValue;

/* One argument of a URL command (such as a start key or a count). */
typedef struct {
  CmdArgID Id;
  CmdArgValueType Type;
  HTMLAPI_URLValue Value;
} HTMLAPI_URLArg;
NOTESAPI_LAYOUT(HTMLAPI_URLArg, 24);
NOTESAPI_OFFSET(HTMLAPI_URLArg, Id, 0);
NOTESAPI_OFFSET(HTMLAPI_URLArg, Type, 4);
NOTESAPI_OFFSET(HTMLAPI_URLArg, Value, 8);

/* One component of a URL's target path (database, view, document, ...). */
typedef struct {
  TargetType Id;
  CmdArgValueType Type;
  HTMLAPI_URLValue Value;
} HTMLAPI_URLTargetComponent;
NOTESAPI_LAYOUT(HTMLAPI_URLTargetComponent, 24);
NOTESAPI_OFFSET(HTMLAPI_URLTargetComponent, Id, 0);
NOTESAPI_OFFSET(HTMLAPI_URLTargetComponent, Type, 4);
NOTESAPI_OFFSET(HTMLAPI_URLTargetComponent, Value, 8);

/* A reference found while converting to HTML: its text and its parsed form. The arrays
 * belong to the converter and live as long as the reference. */
typedef struct {
  HTMLAPI_REF_TYPE RefType;
  const char *RefText;
  const char *Fragment;
  HTMLAPI_URLTargetComponent *Targets;
  HTMLAPI_URLArg *Args;
  DWORD TargetCount;
  DWORD ArgCount;
  LONG CommandId;
  HTMLAPI_URLTargetComponent Primary; /* the target the reference leads to */
} HTMLAPIReference;
NOTESAPI_LAYOUT(HTMLAPIReference, 80);
NOTESAPI_OFFSET(HTMLAPIReference, RefType, 0);
NOTESAPI_OFFSET(HTMLAPIReference, RefText, 8);
NOTESAPI_OFFSET(HTMLAPIReference, Fragment, 16);
NOTESAPI_OFFSET(HTMLAPIReference, Targets, 24);
NOTESAPI_OFFSET(HTMLAPIReference, Args, 32);
NOTESAPI_OFFSET(HTMLAPIReference, TargetCount, 40);
NOTESAPI_OFFSET(HTMLAPIReference, ArgCount, 44);
NOTESAPI_OFFSET(HTMLAPIReference, CommandId, 48);
NOTESAPI_OFFSET(HTMLAPIReference, Primary, 56);

#endif
