/* Folders: design notes of class NOTE_CLASS_VIEW whose $Flags holds 'F', named by $TITLE
 * ("Name|alias", nesting by '\' in the name), whose membership the database keeps with
 * a change log. The folder database must be the data database (by handle or another
 * handle to it); anything else answers ERR_FOLDER_SPLIT_DB. Names are LMBCS with a byte
 * length and are compared without regard to case. */
#ifndef NOTESAPI_FOLDER_H
#define NOTESAPI_FOLDER_H

#include "callbacks.h"
#include "errors.h"
#include "structs.h"

/* The items of a view or folder design note. */
#define VIEW_TITLE_ITEM "$TITLE"     /* text: the name, then each alias after a '|' */
#define DESIGN_FLAGS_ITEM "$Flags"   /* text: one character per design flag */
#define DESIGN_FLAG_FOLDER_VIEW 'F'  /* the note is a folder */

/* A new folder named `name` (with no alias), in `hFolderDB`; its columns come from the view
 * or folder `formatNoteID` of hFormatDB (0: none; a null hFormatDB: hFolderDB). Folder
 * type and flags are recorded, not used. ERR_FOLDER_EXISTS for a name a view or folder
 * has (an alias included). */
NOTESAPI STATUS FolderCreate(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID formatNoteID,
                             DHANDLE hFormatDB, const char *name, WORD nameLength,
                             DWORD folderType, DWORD flags, NOTEID *retNoteID);
/* A new folder with the columns and members of `folderNoteID`. */
NOTESAPI STATUS FolderCopy(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID folderNoteID,
                           const char *name, WORD nameLength, DWORD flags, NOTEID *retNoteID);
/* Renames the folder and, with it, the names of its subfolders; aliases are kept. */
NOTESAPI STATUS FolderRename(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID folderNoteID,
                             const char *name, WORD nameLength, DWORD flags);
/* Moves the folder (and its subfolders) under `parentNoteID`, or to the top for 0.
 * ERR_FOLDER_INTO_ITSELF for the folder itself or one of its subfolders. */
NOTESAPI STATUS FolderMove(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID folderNoteID,
                           DHANDLE hParentDB, NOTEID parentNoteID, DWORD flags);
/* Deletes the folder and every subfolder (deletion stubs, membership dropped). */
NOTESAPI STATUS FolderDelete(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID folderNoteID,
                             DWORD flags);
/* Adds every note of the ID table; ERR_FOLDER_NOTE_MISSING, with nothing added, when one
 * is not a live note of the database. Members already there stay as they are. */
NOTESAPI STATUS FolderDocAdd(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID folderNoteID,
                             DHANDLE hTable, DWORD flags);
/* Removes the notes of the ID table that are members; others are ignored. */
NOTESAPI STATUS FolderDocRemove(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID folderNoteID,
                                DHANDLE hTable, DWORD flags);
NOTESAPI STATUS FolderDocRemoveAll(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID folderNoteID,
                                   DWORD flags);
NOTESAPI STATUS FolderDocCount(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID folderNoteID,
                               DWORD flags, DWORD *retCount);

/* A new ID table (the caller's, IDDestroyTable) of the folder's members. */
NOTESAPI STATUS NSFFolderGetIDTable(DHANDLE hViewDB, DHANDLE hDataDB, NOTEID folderNoteID,
                                    DWORD flags, DHANDLE *rethTable);
/* The net change of the folder since `since` (null: since it was created): new ID tables
 * (the caller's) of the notes that are members now and were not then, and the other way
 * round. A null address asks for no table. */
NOTESAPI STATUS NSFGetFolderChanges(DHANDLE hViewDB, DHANDLE hDataDB, NOTEID folderNoteID,
                                    const TIMEDATE *since, DWORD flags, DHANDLE *rethAddedTable,
                                    DHANDLE *rethRemovedTable);
/* The same for every folder whose membership changed, in note ID order: the callback
 * gets the folder's UNID and both tables, which are destroyed when it returns. A non-zero
 * answer stops the walk and is answered. `until` (when given) receives the time to pass
 * as the next `since`. */
NOTESAPI STATUS NSFGetAllFolderChanges(DHANDLE hViewDB, DHANDLE hDataDB, const TIMEDATE *since,
                                       DWORD flags, NSFGETALLFOLDERCHANGESCALLBACK callback,
                                       void *context, TIMEDATE *until);

#endif
