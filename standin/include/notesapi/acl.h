/* Access control lists: entries (a name, an access level, a set of 80 privileges and
 * access flags), the list's flags, its administration server, the names of its
 * privileges and a history of its changes. An ACL handle is released with OSMemFree. */
#ifndef NOTESAPI_ACL_H
#define NOTESAPI_ACL_H

#include "callbacks.h"
#include "types.h"

/* Access levels, lowest first. */
#define ACL_LEVEL_NOACCESS 0
#define ACL_LEVEL_DEPOSITOR 1
#define ACL_LEVEL_READER 2
#define ACL_LEVEL_AUTHOR 3
#define ACL_LEVEL_EDITOR 4
#define ACL_LEVEL_DESIGNER 5
#define ACL_LEVEL_MANAGER 6

/* A privilege set: privilege n is the bit 1 << (n % 8) of byte n / 8. */
#define ACL_PRIVCOUNT 80
typedef struct {
  BYTE BitMask[ACL_PRIVCOUNT / 8];
} ACL_PRIVILEGES;

/* ACLUpdateEntry applies only the new values these bits name. */
#define ACL_UPDATE_NAME 0x0001
#define ACL_UPDATE_LEVEL 0x0002
#define ACL_UPDATE_PRIVILEGES 0x0004
#define ACL_UPDATE_FLAGS 0x0008

/* Buffers: entry and server names hold at most 255 bytes and their terminator,
 * privilege names at most 15 bytes and theirs. Longer names are refused with
 * ERR_ACL_NAME_TOO_LONG. */
#define MAXUSERNAME 256
#define ACL_PRIVNAMEMAX 16

/* The entry that applies to a name no other entry matches. */
#define ACL_DEFAULT_NAME "-Default-"

NOTESAPI STATUS ACLCreate(DHANDLE *rethACL);
NOTESAPI STATUS ACLGetFlags(DHANDLE hACL, DWORD *retFlags);
NOTESAPI STATUS ACLSetFlags(DHANDLE hACL, DWORD flags);
/* A null privilege set adds the entry without privileges. */
NOTESAPI STATUS ACLAddEntry(DHANDLE hACL, const char *name, WORD accessLevel,
                            const ACL_PRIVILEGES *privileges, WORD accessFlags);
NOTESAPI STATUS ACLUpdateEntry(DHANDLE hACL, const char *name, WORD updateFlags,
                               const char *newName, WORD newAccessLevel,
                               const ACL_PRIVILEGES *newPrivileges, WORD newAccessFlags);
NOTESAPI STATUS ACLDeleteEntry(DHANDLE hACL, const char *name);
/* Calls the routine once per entry, in the order the entries were added. */
NOTESAPI STATUS ACLEnumEntries(DHANDLE hACL, ACLEnumFunc routine, void *context);
/* The access of the names in a names list (NAMES_LIST and its names, locked): the entry
 * of one of its plain names, else of one of its wildcard names, else -Default-, else no
 * access. *rethPrivNames, when asked for, receives a new memory handle: a text list of
 * the names of the privileges found. */
NOTESAPI STATUS ACLLookupAccess(DHANDLE hACL, const void *pNamesList, WORD *retAccessLevel,
                                ACL_PRIVILEGES *retPrivileges, WORD *retAccessFlags,
                                DHANDLE *rethPrivNames);
/* serverName holds MAXUSERNAME bytes. */
NOTESAPI STATUS ACLGetAdminServer(DHANDLE hACL, char *serverName);
NOTESAPI STATUS ACLSetAdminServer(DHANDLE hACL, const char *serverName);
/* retPrivName holds ACL_PRIVNAMEMAX bytes. A number of ACL_PRIVCOUNT or more answers
 * ERR_ACL_PRIVILEGE_RANGE. */
NOTESAPI STATUS ACLGetPrivName(DHANDLE hACL, WORD privNum, char *retPrivName);
NOTESAPI STATUS ACLSetPrivName(DHANDLE hACL, WORD privNum, const char *privName);
/* A new memory handle of *retHistoryCount zero-terminated texts, oldest first (0 and 0
 * when the list has no history). */
NOTESAPI STATUS ACLGetHistory(DHANDLE hACL, DHANDLE *rethHistory, WORD *retHistoryCount);

#ifdef __cplusplus
NOTESAPI_LAYOUT(ACL_PRIVILEGES, 10);
#endif

#endif
