/* Profile notes: one note per profile name and user (or per profile name alone), found by
 * those names rather than by note ID. Every name is LMBCS with its byte length; a null
 * user name, or a length of 0, names the database-wide profile. */
#ifndef NOTESAPI_PROFILE_H
#define NOTESAPI_PROFILE_H

#include "callbacks.h"
#include "errors.h"
#include "structs.h"

/* The items that make a note a profile: its name, and its user (absent for none). */
#define PROFILE_NAME_ITEM "$ProfileName"
#define PROFILE_USER_ITEM "$ProfileUser"

/* A handle to a copy of the profile, or to a new unsaved profile note when there is none
 * (NSFProfileUpdate or NSFNoteUpdate saves it). The copy flag is accepted and not used. */
NOTESAPI STATUS NSFProfileOpen(DHANDLE hDB, const char *profileName, WORD profileNameLength,
                               const char *userName, WORD userNameLength, BOOL copyProfile,
                               DHANDLE *rethProfileNote);
NOTESAPI STATUS NSFProfileUpdate(DHANDLE hProfile, const char *profileName,
                                 WORD profileNameLength, const char *userName,
                                 WORD userNameLength);
NOTESAPI STATUS NSFProfileDelete(DHANDLE hDB, const char *profileName, WORD profileNameLength,
                                 const char *userName, WORD userNameLength);
/* Every profile of the name (all profiles for a null name), in note ID order. */
NOTESAPI STATUS NSFProfileEnum(DHANDLE hDB, const char *profileName, WORD profileNameLength,
                               NSFPROFILEENUMPROC callback, void *context, DWORD flags);
/* The field's value in a new memory block of the caller's (retbhValue->pool, freed with
 * OSMemFree), type word first and counted in *retValueLength. */
NOTESAPI STATUS NSFProfileGetField(DHANDLE hDB, const char *profileName, WORD profileNameLength,
                                   const char *userName, WORD userNameLength,
                                   const char *fieldName, WORD fieldNameLength,
                                   WORD *retDatatype, BLOCKID *retbhValue,
                                   DWORD *retValueLength);
/* The value without its type word, as NSFItemAppend takes it. Stored at once; a missing
 * profile is created. */
NOTESAPI STATUS NSFProfileSetField(DHANDLE hDB, const char *profileName, WORD profileNameLength,
                                   const char *userName, WORD userNameLength,
                                   const char *fieldName, WORD fieldNameLength, WORD datatype,
                                   const void *value, DWORD valueLength);

#endif
