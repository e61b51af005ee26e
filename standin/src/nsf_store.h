// The in-memory document store shared by nsf_db.cpp, nsf_note.cpp and nsf_item.cpp: the
// databases, their notes and objects, the open database and note handles, the stand-in
// clock, and the parts of memory.cpp and em.cpp the store relies on.
//
// Locking: one store mutex guards every database, every stored note and every open
// note's items. Handle tables only map a handle to a shared pointer (their own short
// lock). Nothing calls a callback or an extension handler while holding the store mutex.
#ifndef STANDIN_SRC_NSF_STORE_H
#define STANDIN_SRC_NSF_STORE_H

#include "acl_list.h"
#include "standin.h"

#include <notesapi/em.h>
#include <notesapi/nsf.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace standin {

// ---------------------------------------------------------------------------------------
// Item pools (memory.cpp). Each item of an open note lives in a block of its own, kind
// "itempool": reachable through OSLockObject and OSMemGetSize, refused by OSMemFree (the
// note owns it), released when the note is closed.
DHANDLE poolNew(const void* data, size_t size);
void poolFree(DHANDLE pool);
bool isPool(DHANDLE pool);
const void* poolAddress(DHANDLE pool);  // null for an unknown pool
// Frees a memory block the store handed to a callback for the length of one call.
void memoryFree(DHANDLE h);
// Copies `length` bytes at `offset` of a memory block or an item pool; false for an
// unknown handle or a range beyond the block.
bool memoryRead(DHANDLE h, DWORD offset, DWORD length, std::string& out);
// OSMemFree releases ACL handles too (acl.cpp): true when `h` was one.
bool aclRelease(DHANDLE h);

// ---------------------------------------------------------------------------------------
// A new ID table (idtable.cpp) holding `ids`; NULLHANDLE when there is no memory.
DHANDLE idTableNew(const std::vector<NOTEID>& ids);
// Folders and collections: the IDs of a table (false for a handle that is no table), and
// a table's release (false for one that is none, or is gone already).
bool idTableIds(DHANDLE h, std::vector<NOTEID>& out);
bool idTableDestroy(DHANDLE h);
// OSLockObject and OSUnlockObject on an ID table (memory.cpp asks these when the handle is
// no memory block): the table's header, null for a handle that is no table; 1 unlocked,
// 0 not locked, -1 no table.
void* idTableLock(DHANDLE h);
int idTableUnlock(DHANDLE h);

// ---------------------------------------------------------------------------------------
// Extension Manager dispatch (em.cpp): calls every handler registered for `eid` with the
// after flag, with the operation's status and its own arguments (each handle a DWORD,
// each 16-bit value promoted to int, pointers as given). Call it with no lock held.
void extensionEvent(WORD eid, STATUS status, ...);
// Whether an operation that Call::begin answered `begun` ends without announcing itself:
// a refused call (an injected fault) is announced like a failure, unless the thread may
// not use the API at all.
bool unannounced(STATUS begun);

// ---------------------------------------------------------------------------------------
// The clock: strictly increasing TIMEDATEs, one tick (a hundredth of a second) apart at
// least, starting from the wall clock. Every change in the store takes a fresh tick.
TIMEDATE clockTick();
uint64_t ticksOf(const TIMEDATE& t);  // day * 8640000 + hundredths; comparable
constexpr DWORD kTicksPerDay = 8640000;

namespace store {

std::mutex& mutex();

struct Item {
  std::string name;
  WORD flags = 0;
  WORD type = 0;
  std::string data;  // the value without its type word
};

struct Note {
  NOTEID id = 0;  // 0 until the first update
  OID oid{};
  WORD noteClass = NOTE_CLASS_DOCUMENT;
  WORD flags = 0;
  TIMEDATE modified{};
  TIMEDATE added{};
  NOTEID parent = 0;
  bool deleted = false;
  std::vector<Item> items;
};

struct Object {
  std::string data;
  WORD type = 0;
  WORD noteClass = NOTE_CLASS_DOCUMENT;
};

// What a transaction saves and a rollback restores.
struct DbState {
  WORD dbClass = 0;
  DWORD options = 0;
  char info[NSF_INFO_SIZE] = {};
  TIMEDATE dataModified{};
  TIMEDATE nonDataModified{};
  std::map<NOTEID, Note> notes;
  NOTEID nextNoteId = 4;
  std::map<DWORD, Object> objects;
  DWORD nextObjectId = 1;
  AclList acl;
  // Folders (folders.cpp): each folder's members by folder note ID, and every change to
  // them in time order, so that a rollback restores both.
  std::map<NOTEID, std::set<NOTEID>> folders;
  struct FolderChange {
    uint64_t tick;  // ticksOf() of the change
    NOTEID folder;
    NOTEID note;
    bool added;
  };
  std::vector<FolderChange> folderLog;
};

// Always held by a DatabasePtr (shared_from_this hands a body of withDatabase the
// pointer an open note or a handle keeps).
struct Database : std::enable_shared_from_this<Database> {
  std::string key;        // lower case, '/' separators: the store's key
  std::string canonical;  // as created, '/' separators, relative to the data directory
  DBREPLICAINFO replica{};
  DBID dbid{};
  TIMEDATE created{};
  int openHandles = 0;
  bool removed = false;  // deleted from the store while a handle still pointed at it
  DbState state;
  std::unique_ptr<DbState> saved;  // the state at NSFTransactionBegin
};

using DatabasePtr = std::shared_ptr<Database>;

// An item of an open note, with its pool: offset 0 WORD flags, WORD name length, DWORD
// value length (with the type word); at kValueOffset the value, type word first; right
// after it the name, followed by '|' and a NUL, so a reader that looks for a terminator
// instead of using the length gets a wrong name. Item BLOCKID {pool, 0}; value BLOCKID
// {pool, kValueOffset}.
constexpr WORD kValueOffset = 8;

struct OpenItem {
  Item item;
  DHANDLE pool = NULLHANDLE;
  BYTE seq = 1;
};

struct OpenNote {
  DatabasePtr db;
  DHANDLE hDB = NULLHANDLE;  // the handle it was opened or created through (NOTE_FIELD_DB)
  Note header;               // its `items` stay empty: see `items`
  std::vector<OpenItem> items;
  std::vector<DHANDLE> retired;  // pools of removed items, freed at close
};

using OpenNotePtr = std::shared_ptr<OpenNote>;

// Handles. Each answers null for an unknown handle; to work on what a handle names, use
// the accessors below.
DatabasePtr database(DHANDLE hDB);
OpenNotePtr note(DHANDLE hNote);
// A new handle to db, counted as "database" (call under the store mutex), and its
// release (takes the mutex itself; answers the database, null for an unknown handle).
DHANDLE openDatabase(const DatabasePtr& db);
DatabasePtr closeDatabase(DHANDLE hDB);
// A new note handle, counted as "note", and its release, which frees the note's item
// pools. Both without the store mutex held.
DHANDLE openNote(OpenNotePtr note);
// Under the store mutex: an open copy of a stored note, its items pooled (not yet given a
// handle: openNote does that); ERR_INSUFFICIENT_MEMORY, nothing pooled, when memory runs out.
STATUS openCopy(const DatabasePtr& db, DHANDLE hDB, const Note& stored, OpenNotePtr& out);
OpenNotePtr closeNote(DHANDLE hNote);

// ---------------------------------------------------------------------------------------
// Paths (nsf_db.cpp). Under the store mutex: the database at `path`, null when missing
// (a null or empty path as a missing one). The expanded path of a canonical one:
// <Directory>/<canonical>, or the canonical path itself when it is absolute.
DatabasePtr findDatabase(const char* path);
std::string expandedPath(const std::string& canonical);
// Paths are kept with '/' and handed out with the platform's separator, as the server
// does ("mail\jdoe.nsf" on Windows); either is accepted on the way in.
std::string nativeSeparators(std::string path);

// ---------------------------------------------------------------------------------------
// Accessors: how a function reaches the database or the open note behind a handle. Each
// looks the handle up and answers ERR_INVALID_HANDLE for an unknown one; otherwise it
// runs body under the store mutex and answers the body's STATUS (a body that answers
// nothing counts as NOERROR):
//
//   if (retClass == nullptr) return ERR_INVALID_ARGUMENT;   // argument checks first
//   return store::withDatabase(hDB, [&](Database& db) {
//     *retClass = db.state.dbClass;
//     return NOERROR;
//   });
//
// A function without a STATUS ignores the answer and keeps its neutral value for an
// unknown handle. The body must not call a callback, an extension handler or another
// accessor (the store mutex is not recursive): it copies out what they need, and the
// function calls them after the accessor returned. Handle-table lookups may run
// inside (memory, ACLs, the handles of other databases and notes): their locks are
// always taken after the store mutex, never before.

namespace detail {

template <class F, class... T>
STATUS runBody(F& body, T&... args) {
  if constexpr (std::is_void_v<std::invoke_result_t<F&, T&...>>) {
    body(args...);
    return NOERROR;
  } else {
    return body(args...);
  }
}

}  // namespace detail

// body(Database&)
template <class F>
STATUS withDatabase(DHANDLE hDB, F&& body) {
  DatabasePtr db = database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> hold(mutex());
  return detail::runBody(body, *db);
}

// body(Database& first, Database& second), for an operation between two databases (they
// may be the same one); either handle unknown: ERR_INVALID_HANDLE.
template <class F>
STATUS withDatabases(DHANDLE hFirst, DHANDLE hSecond, F&& body) {
  DatabasePtr first = database(hFirst);
  DatabasePtr second = database(hSecond);
  if (!first || !second) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> hold(mutex());
  return detail::runBody(body, *first, *second);
}

// body(OpenNote&)
template <class F>
STATUS withNote(DHANDLE hNote, F&& body) {
  OpenNotePtr n = note(hNote);
  if (!n) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> hold(mutex());
  return detail::runBody(body, *n);
}

// body(Database&) for the database at `path`, for the functions that take a path instead
// of a handle; none there (or a null or empty path): ERR_FILE_NOT_FOUND.
template <class F>
STATUS withDatabaseAt(const char* path, F&& body) {
  std::lock_guard<std::mutex> hold(mutex());
  DatabasePtr db = findDatabase(path);
  if (!db) return ERR_FILE_NOT_FOUND;
  return detail::runBody(body, *db);
}

// Under the store mutex: the note of that ID in a database (null when missing; deleted
// notes included).
Note* findNote(Database& db, NOTEID id);

// Under the store mutex: a new pooled item for an open note (false when there is no
// memory for it) and the retirement of an item's pool.
bool addItem(OpenNote& note, Item item, size_t position);
void retireItem(OpenNote& note, size_t index);
// The index of the item whose pool is `pool`; -1 when none.
long itemByPool(const OpenNote& note, DHANDLE pool);
bool sameName(const std::string& a, const char* b, size_t n);

// Under the store mutex (folders.cpp): takes a deleted note out of every folder, logging
// each removal, and drops the membership of a deleted folder.
void folderNoteDeleted(Database& db, NOTEID id);

// Under the store mutex: stamps a change of the database's data (notes) or of its
// other parts, and answers the tick.
TIMEDATE touchData(Database& db);
TIMEDATE touchNonData(Database& db);

// Under the store mutex: the stamps of an update, as NSFNoteUpdate gives them: a new note
// takes the next note ID and its added-to-file time; every update a fresh modified time
// and a sequence one higher. A note whose creation a rollback undid keeps its ID.
void stampUpdate(Database& db, Note& note);
// Under the store mutex: turns a stored note into a deletion stub, which keeps its ID,
// UNID, class and parent, loses its items (and its place in every folder) and takes a
// fresh modified time (so modified-note tables report it).
void makeStub(Database& db, Note& note);

// Under the store mutex: the live profile note of the name and user (an empty user names
// the profile without one), both compared without regard to case; null when there is none.
Note* findProfile(Database& db, std::string_view name, std::string_view user);

// Values.
std::string textListValue(const std::vector<std::string>& entries);
bool parseTextList(const std::string& data, std::vector<std::string>& entries);
std::string setting(const char* key, const char* fallback);
std::string userName();

// Copies `text` into buffer of `size` bytes: at most size - 1 bytes and a terminator
// (nothing at size 0); answers the bytes of text written.
WORD copyText(const std::string& text, char* buffer, size_t size);

}  // namespace store
}  // namespace standin

#endif
