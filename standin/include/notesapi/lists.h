/* Text lists: the layout a text-list item's value has.
 *
 *   [WORD data type]   only when the list is "prefixed", as an item value is
 *   WORD  count        the number of entries
 *   WORD  length[count]
 *   the entries' LMBCS texts, one after another, without terminators
 *
 * all in native byte order. A list lives in a memory block (a memory handle, or an item
 * pool for an item's value); every read and write is bounded by that block's end, and a
 * pointer that lies in no block of the library is refused. Adding or removing entries
 * moves the block to new memory, and is refused while the block is locked. A list and
 * each of its entries hold at most 65535 bytes, and at most 65535 entries. */
#ifndef NOTESAPI_LISTS_H
#define NOTESAPI_LISTS_H

#include "errors.h"
#include "types.h"

/* Status codes of this family: ERR_LIST_* and ERR_BLOCK_LOCKED in errors.h. */

/* A new list of `entries` empty entries followed by `textSize` bytes of room for
 * ListAddText, in a new memory handle (released with OSMemFree). When retpList is given
 * the block is locked once and its address written there (unlock it before
 * ListAddEntry or ListRemoveEntry); *retListSize, when given, receives the block's size. */
NOTESAPI STATUS ListAllocate(WORD entries, WORD textSize, BOOL prefixDataType, DHANDLE *rethList,
                             void **retpList, WORD *retListSize);

/* A copy of the list at pInList (fNoteItem: it is prefixed) in a new memory handle, as an
 * unprefixed list of exactly its size. */
NOTESAPI STATUS ListDuplicate(const void *pInList, BOOL fNoteItem, DHANDLE *rethOutList);

/* Inserts an entry before entry `entryNumber` (the count: at the end). *pListSize is the
 * list's size as the caller knows it: at least what the header describes, at most the
 * block; it receives the new size, which is also the block's. */
NOTESAPI STATUS ListAddEntry(DHANDLE hList, BOOL prefixDataType, WORD *pListSize,
                             WORD entryNumber, const char *text, WORD textSize);

/* Sets the text of an existing entry in place, moving the texts after it; the block must
 * have room for the result (ListAllocate's text size). */
NOTESAPI STATUS ListAddText(void *pList, BOOL prefixDataType, WORD entryNumber, const char *text,
                            WORD textSize);

/* Removes one entry, or all, and shrinks the block. *pListSize as for ListAddEntry; for
 * ListRemoveAllEntries it only receives the new size (its value is not read). */
NOTESAPI STATUS ListRemoveEntry(DHANDLE hList, BOOL prefixDataType, WORD *pListSize,
                                WORD entryNumber);
NOTESAPI STATUS ListRemoveAllEntries(DHANDLE hList, BOOL prefixDataType, WORD *pListSize);

/* The number of entries, and the list's size in bytes (header and texts); 0 for a list
 * that does not fit its block or lies in none. */
NOTESAPI WORD ListGetNumEntries(const void *pList, BOOL prefixDataType);
NOTESAPI WORD ListGetSize(const void *pList, BOOL prefixDataType);

/* The address of entry `entryNumber`'s text inside the list, and its length. */
NOTESAPI STATUS ListGetText(const void *pList, BOOL prefixDataType, WORD entryNumber,
                            char **retTextPointer, WORD *retTextLength);

#endif
