/* View collections: a view's or folder's entries, sorted, positioned and read page by
 * page into memory buffers. Flat: every entry is at level 0 and its position's
 * Tumbler[0] is its 1-based index (0: before the first). A collection is a snapshot
 * taken at open and at each NIFUpdateCollection; changes to notes show only after one. */
#ifndef NOTESAPI_NIF_H
#define NOTESAPI_NIF_H

#include "errors.h"
#include "folder.h"
#include "structs.h"

typedef WORD HCOLLECTION;

/* Items of a view design note besides $TITLE and $Flags. */
#define VIEW_FORMULA_ITEM "$FORMULA"  /* text: the selection formula's source; absent or
                                       * empty: every document */
#define VIEW_COLUMNS_ITEM "$VelkoraColumns" /* text list, one item name per column, '-' in
                                             * front for descending order */

/* Navigators. */
#define NAVIGATE_CURRENT 0
#define NAVIGATE_NEXT 1
#define NAVIGATE_NEXT_PEER 5
#define NAVIGATE_PREV_PEER 6
#define NAVIGATE_PREV 9
#define NAVIGATE_CURRENT_MAIN 11
#define NAVIGATE_NEXT_MAIN 12
#define NAVIGATE_PREV_MAIN 13

/* What NIFReadEntries returns per entry, in this order within an entry. */
#define READ_MASK_NOTEID 0x00000001UL       /* NOTEID */
#define READ_MASK_NOTEUNID 0x00000002UL     /* UNIVERSALNOTEID */
#define READ_MASK_NOTECLASS 0x00000004UL    /* WORD */
#define READ_MASK_COLLECTIONSTATS 0x00000400UL /* COLLECTIONSTATS once, before the entries */
#define READ_MASK_SUMMARYVALUES 0x00002000UL /* ITEM_VALUE_TABLE, WORD lengths, values */
#define READ_MASK_INDEXPOSITION 0x00004000UL /* COLLECTIONPOSITION, Tumbler[0..Level] only */

#define SIGNAL_MORE_TO_DO 0x0020  /* the buffer is full; read on from the position */

/* Find flags. */
#define FIND_PARTIAL 0x0001
#define FIND_CASE_INSENSITIVE 0x0002
#define FIND_RETURN_DWORD 0x0004
#define FIND_FIRST_EQUAL 0x0000
#define FIND_LAST_EQUAL 0x0080
#define FIND_AND_READ_MATCHES 0x2000

/* Buffers stop below this many bytes. */
#define NIF_BUFFER_LIMIT 65535UL

/* Matches $TITLE (name or alias, without regard to case) and the class mask; a null or
 * empty pattern takes any flags, "+abc" needs one of the flags, "-abc" none of them,
 * "*abc" all of them; other patterns answer ERR_COLLECTION_NOT_SUPPORTED. */
NOTESAPI STATUS NIFFindDesignNoteExt(DHANDLE hDB, const char *name, WORD noteClass,
                                     const char *flagsPattern, NOTEID *retNoteID,
                                     DWORD options);
/* A collection of the view or folder. The view note handle, the collapsed and the
 * selected list (empty ID tables) belong to the collection: NIFCloseCollection frees
 * them. Open flags and the unread list are recorded, not used. */
NOTESAPI STATUS NIFOpenCollection(DHANDLE hViewDB, DHANDLE hDataDB, NOTEID viewNoteID,
                                  WORD openFlags, DHANDLE hUnreadList,
                                  HCOLLECTION *rethCollection, DHANDLE *rethViewNote,
                                  UNIVERSALNOTEID *retViewUNID, DHANDLE *rethCollapsedList,
                                  DHANDLE *rethSelectedList);
/* The same, leaving out documents whose readers items name none of the names list. */
NOTESAPI STATUS NIFOpenCollectionWithUserNameList(
    DHANDLE hViewDB, DHANDLE hDataDB, NOTEID viewNoteID, WORD openFlags, DHANDLE hUnreadList,
    HCOLLECTION *rethCollection, DHANDLE *rethViewNote, UNIVERSALNOTEID *retViewUNID,
    DHANDLE *rethCollapsedList, DHANDLE *rethSelectedList, DHANDLE nameList);
NOTESAPI STATUS NIFCloseCollection(HCOLLECTION hCollection);
/* Rebuilds the snapshot and moves the collection's sequence on. */
NOTESAPI STATUS NIFUpdateCollection(HCOLLECTION hCollection);
/* A new memory block (the caller's) with COLLECTIONDATA: DocCount, every other figure 0. */
NOTESAPI STATUS NIFGetCollectionData(HCOLLECTION hCollection, DHANDLE *rethCollData);
NOTESAPI STATUS NIFReadEntries(HCOLLECTION hCollection, COLLECTIONPOSITION *indexPos,
                               WORD skipNavigator, DWORD skipCount, WORD returnNavigator,
                               DWORD returnCount, DWORD returnMask, DHANDLE *rethBuffer,
                               WORD *retBufferLength, DWORD *retNumEntriesSkipped,
                               DWORD *retNumEntriesReturned, WORD *retSignalFlags);
/* The key: ITEM_TABLE, Items ITEMs, then each item's name and value (type word first),
 * every length checked against ITEM_TABLE.Length. Text and number keys, matched to the
 * leading sort columns. ERR_KEY_NOT_FOUND when no entry matches. */
NOTESAPI STATUS NIFFindByKey(HCOLLECTION hCollection, const void *keyBuffer, WORD findFlags,
                             COLLECTIONPOSITION *retIndexPos, DWORD *retNumMatches);
/* With FIND_AND_READ_MATCHES the matches are read (return mask `returnFlags`, as
 * NIFReadEntries) into a new buffer of the caller's; the sequence is the collection's. */
NOTESAPI STATUS NIFFindByKeyExtended2(HCOLLECTION hCollection, const void *keyBuffer,
                                      DWORD findFlags, DWORD returnFlags,
                                      COLLECTIONPOSITION *retIndexPos, DWORD *retNumMatches,
                                      WORD *retSignalFlags, DHANDLE *rethBuffer,
                                      DWORD *retSequence);

#endif
