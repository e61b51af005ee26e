/* ID files and key-file contexts: a user's ID file (name, public key, private key sealed
 * under the password), the vault that keeps one copy per user, and the contexts that an
 * opened ID gives. The file format is this library's own (docs/standin.md). */
#ifndef NOTESAPI_KFM_H
#define NOTESAPI_KFM_H

#include "errors.h"
#include "types.h"

/* A key-file context: pointer-sized and opaque, never 0 while open. */
typedef void *KFHANDLE;

/* The longest user name an ID holds, in LMBCS bytes; SECKFMGetUserName's buffer holds
 * MAXUSERNAME + 1 bytes. */
#define MAXUSERNAME 256

/* Fetches the user's ID from the vault, checks the password against it, writes it to
 * putIDFileHere (mode 0600; null: nothing written) and, when phKFC is given, opens a
 * context on it. The server name is recorded and not used (one vault). */
NOTESAPI STATUS SECidfGet(const char *pUserName, const char *pPassword,
                          const char *pPutIDFileHere, KFHANDLE *phKFC, const char *pServerName,
                          DWORD dwReservedFlags, WORD wReservedType, void *pReserved);

/* Re-seals the vault's copy of the user's ID under a new password, without the old one.
 * The download count is kept on the vault note (IDVaultDownloads) and not enforced. */
NOTESAPI STATUS SECidvResetUserPassword(const char *pServer, const char *pUserName,
                                        const char *pPassword, WORD wDownloadCount,
                                        DWORD dwReservedFlags, void *pReserved);

/* Finds the profile note of the name and user in the database, checks the password
 * against the ID file attached to it, and writes the file to putIDFileHere (mode 0600). */
NOTESAPI STATUS SECExtractIdFileFromDB(DHANDLE hDB, const char *pProfileNoteName,
                                       WORD wProfileNoteNameLength, const char *pUserName,
                                       WORD wUserNameLength, const char *pPassword,
                                       const char *pPutIDFileHere, DWORD dwReservedFlags,
                                       void *pReserved);

/* Opens the ID file with the password into a new context (a null file name: the setting
 * KeyFilename). The newest open context is the ID in use until it is closed. */
NOTESAPI STATUS SECKFMOpen(KFHANDLE *phKFC, const char *pIDFileName, const char *pPassword,
                           DWORD dwFlags, DWORD dwReservedFlags, void *pReserved);

/* Closes *phKFC and sets it to null; an unknown or closed context: ERR_INVALID_HANDLE. */
NOTESAPI STATUS SECKFMClose(KFHANDLE *phKFC, DWORD dwFlags, DWORD dwReservedFlags,
                            void *pReserved);

/* The user of the ID in use into retUserName (MAXUSERNAME + 1 bytes). */
NOTESAPI STATUS SECKFMGetUserName(char *retUserName);

#endif
