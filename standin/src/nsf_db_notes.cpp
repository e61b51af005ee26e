// A database's notes and objects as the database functions see them: note information
// by ID and UNID, one note or many at once, modified-note tables, copying a note between
// databases, and objects (the attachments' file data).
#include "nsf_store.h"

#include <cstring>

using standin::Call;
namespace store = standin::store;

namespace standin {
namespace {

using store::Database;

// A deleted note's out-values are filled too; the answer then is 549.
STATUS noteInfo(const store::Note& n, OID* retOID, TIMEDATE* retModified, WORD* retClass) {
  if (retOID != nullptr) *retOID = n.oid;
  if (retModified != nullptr) *retModified = n.modified;
  if (retClass != nullptr) *retClass = n.noteClass;
  return n.deleted ? ERR_NOTE_DELETED : NOERROR;
}

// Counts direct responses only: notes whose parent is this ID, not the responses to those. Deleted
// notes are left out, and so is a note that names itself as its parent. The whole note map is
// walked, so the cost grows with the database and not with the number of responses.
WORD responseCount(const Database& db, NOTEID id) {
  WORD n = 0;
  for (const auto& [other, note] : db.state.notes)
    if (!note.deleted && note.parent == id && other != id) ++n;
  return n;
}

// Linear search on the two halves of the UNID, which a note keeps as File and Note inside its OID.
// Deleted notes match as well, so a caller that needs a live note must look at `deleted`, or pass
// the result to noteInfo or multEntry, which turn it into a status. The pointer leads into the
// database's note map and must not outlive that entry.
store::Note* byUnid(Database& db, const UNIVERSALNOTEID& unid) {
  for (auto& [id, note] : db.state.notes)
    if (std::memcmp(&note.oid.File, &unid.File, sizeof(DBID)) == 0 &&
        std::memcmp(&note.oid.Note, &unid.Note, sizeof(TIMEDATE)) == 0)
      return &note;
  return nullptr;
}

// Entry of NSFDbGetMultNoteInfo for one note (null: none of that ID or UNID).
std::string multEntry(const store::Note* n, WORD options) {
  std::string out;
  STATUS status = n == nullptr ? ERR_NOTE_NOT_FOUND : n->deleted ? ERR_NOTE_DELETED : NOERROR;
  // A missing note is written from a default-constructed one. Its entry then has the same length
  // as the others, and the entries after it stay where a reader expects them.
  store::Note empty;
  if (n == nullptr) n = &empty;
  // The status comes first, then a zero word that fills the header to four bytes. The requested
  // fields follow in a fixed order: note ID, OID, modified time, class. With note ID and class
  // requested, an entry takes 4 + 4 + 4 = 12 bytes, so the third entry starts at byte 24.
  WORD head[2] = {status, 0};
  out.append(reinterpret_cast<const char*>(head), sizeof head);
  if (options & MULTNOTE_NOTEID) out.append(reinterpret_cast<const char*>(&n->id), sizeof(NOTEID));
  if (options & MULTNOTE_OID) out.append(reinterpret_cast<const char*>(&n->oid), sizeof(OID));
  if (options & MULTNOTE_MODIFIED)
    out.append(reinterpret_cast<const char*>(&n->modified), sizeof(TIMEDATE));
  if (options & MULTNOTE_CLASS) {
    WORD cls[2] = {n->noteClass, 0};
    out.append(reinterpret_cast<const char*>(cls), sizeof cls);
  }
  return out;
}

// Key is NOTEID or UNIVERSALNOTEID and settles both the width of an input element and the lookup
// used. The output holds one multEntry per key in input order, duplicates included, so callers
// pair results with keys by position. A missing or deleted note marks just its own entry and the
// call as a whole still succeeds. The out-values are written after everything else has worked.
template <class Key>
STATUS multNoteInfo(DHANDLE hDB, WORD count, WORD options, DHANDLE hInBuf, DWORD* retSize,
                    DHANDLE* rethOutBuf) {
  if (rethOutBuf == nullptr) return ERR_INVALID_ARGUMENT;
  std::string out;
  STATUS s = store::withDatabase(hDB, [&](Database& db) {
    std::string in;
    // The zero-length read tests the handle alone. This tells a bad handle apart from a block too
    // short for `count` keys, which the next read answers with ERR_INVALID_ARGUMENT.
    if (!memoryRead(hInBuf, 0, 0, in)) return ERR_INVALID_HANDLE;
    if (!memoryRead(hInBuf, 0, static_cast<DWORD>(count * sizeof(Key)), in)) return ERR_INVALID_ARGUMENT;
    for (WORD i = 0; i < count; ++i) {
      Key key;
      // The key is copied out byte by byte because its place inside the string need not be aligned
      // for Key.
      std::memcpy(&key, in.data() + i * sizeof(Key), sizeof(Key));
      const store::Note* n;
      if constexpr (std::is_same_v<Key, NOTEID>)
        n = store::findNote(db, key);
      else
        n = byUnid(db, key);
      out += multEntry(n, options);
    }
    return NOERROR;
  });
  if (s != NOERROR) return s;
  DHANDLE h = memoryCopy(out.data(), out.size());
  if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  *rethOutBuf = h;
  if (retSize != nullptr) *retSize = static_cast<DWORD>(out.size());
  return NOERROR;
}

}  // namespace
}  // namespace standin

using standin::store::Database;

// ---- Note information ----

STATUS NSFDbGetNoteInfo(DHANDLE hDB, NOTEID noteID, OID* retOID, TIMEDATE* retModified,
                        WORD* retNoteClass) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .arg("noteID", noteID)
      .ptr("retOID", retOID)
      .ptr("retModified", retModified)
      .ptr("retNoteClass", retNoteClass);
  if (STATUS s = call.begin()) return s;
  return store::withDatabase(hDB, [&](Database& db) {
    const store::Note* n = store::findNote(db, noteID);
    if (n == nullptr) return ERR_NOTE_NOT_FOUND;
    return standin::noteInfo(*n, retOID, retModified, retNoteClass);
  });
}

STATUS NSFDbGetNoteInfoExt(DHANDLE hDB, NOTEID noteID, OID* retOID, TIMEDATE* retModified,
                           WORD* retNoteClass, TIMEDATE* retAddedToFile, WORD* retResponseCount,
                           NOTEID* retParentNoteID) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .arg("noteID", noteID)
      .ptr("retOID", retOID)
      .ptr("retModified", retModified)
      .ptr("retNoteClass", retNoteClass)
      .ptr("retAddedToFile", retAddedToFile)
      .ptr("retResponseCount", retResponseCount)
      .ptr("retParentNoteID", retParentNoteID);
  if (STATUS s = call.begin()) return s;
  return store::withDatabase(hDB, [&](Database& db) {
    const store::Note* n = store::findNote(db, noteID);
    if (n == nullptr) return ERR_NOTE_NOT_FOUND;
    // These three values are set before noteInfo gives its answer, so a deleted note fills them
    // too, even though the call then returns ERR_NOTE_DELETED.
    if (retAddedToFile != nullptr) *retAddedToFile = n->added;
    if (retResponseCount != nullptr) *retResponseCount = standin::responseCount(db, noteID);
    if (retParentNoteID != nullptr) *retParentNoteID = n->parent;
    return standin::noteInfo(*n, retOID, retModified, retNoteClass);
  });
}

STATUS NSFDbGetNoteInfoByUNID(DHANDLE hDB, UNIVERSALNOTEID* unid, NOTEID* retNoteID, OID* retOID,
                              TIMEDATE* retModified, WORD* retNoteClass) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .ptr("unid", unid)
      .ptr("retNoteID", retNoteID)
      .ptr("retOID", retOID)
      .ptr("retModified", retModified)
      .ptr("retNoteClass", retNoteClass);
  if (STATUS s = call.begin()) return s;
  if (unid == nullptr) return ERR_INVALID_ARGUMENT;
  return store::withDatabase(hDB, [&](Database& db) {
    const store::Note* n = standin::byUnid(db, *unid);
    if (n == nullptr) return ERR_NOTE_NOT_FOUND;
    // Set for a deleted note as well, so the caller can learn which ID the UNID had although the
    // call reports the deletion.
    if (retNoteID != nullptr) *retNoteID = n->id;
    return standin::noteInfo(*n, retOID, retModified, retNoteClass);
  });
}

STATUS NSFDbGetMultNoteInfo(DHANDLE hDB, WORD count, WORD options, DHANDLE hInBuf, DWORD* retSize,
                            DHANDLE* rethOutBuf) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .arg("count", count)
      .arg("options", options)
      .handle("hInBuf", hInBuf)
      .ptr("retSize", retSize)
      .ptr("rethOutBuf", rethOutBuf);
  if (STATUS s = call.begin()) return s;
  return standin::multNoteInfo<NOTEID>(hDB, count, options, hInBuf, retSize, rethOutBuf);
}

STATUS NSFDbGetMultNoteInfoByUNID(DHANDLE hDB, WORD count, WORD options, DHANDLE hInBuf,
                                  DWORD* retSize, DHANDLE* rethOutBuf) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .arg("count", count)
      .arg("options", options)
      .handle("hInBuf", hInBuf)
      .ptr("retSize", retSize)
      .ptr("rethOutBuf", rethOutBuf);
  if (STATUS s = call.begin()) return s;
  return standin::multNoteInfo<UNIVERSALNOTEID>(hDB, count, options, hInBuf, retSize,
                                                rethOutBuf);
}

// Lists the notes whose class shares a bit with the mask and whose modified time is strictly later
// than `since`: with changes at ticks 10 and 20 and `since` at 10, only the second is listed.
// Deleted notes pass through the same two tests and appear with NOTEID_DELETED set in their ID,
// which is how the caller tells a removal from an update.
STATUS NSFDbGetModifiedNoteTable(DHANDLE hDB, WORD noteClassMask, TIMEDATE since,
                                 TIMEDATE* retUntil, DHANDLE* rethTable) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .arg("noteClassMask", noteClassMask)
      .arg("since[0]", since.Innards[0])
      .arg("since[1]", since.Innards[1])
      .ptr("retUntil", retUntil)
      .ptr("rethTable", rethTable);
  if (STATUS s = call.begin()) return s;
  if (rethTable == nullptr) return ERR_INVALID_ARGUMENT;
  std::vector<NOTEID> ids;
  STATUS s = store::withDatabase(hDB, [&](Database& db) {
    uint64_t after = standin::ticksOf(since);
    for (const auto& [id, n] : db.state.notes)
      if ((n.noteClass & noteClassMask) != 0 && standin::ticksOf(n.modified) > after)
        ids.push_back(n.deleted ? (id | NOTEID_DELETED) : id);
    // The time to pass next: every later change takes a later tick.
    if (retUntil != nullptr) *retUntil = standin::clockTick();
  });
  if (s != NOERROR) return s;
  // No match is a status of its own, not an empty table, and *rethTable keeps its old value.
  // *retUntil has already been written by then, so the caller can still move its starting time
  // forward.
  if (ids.empty()) return ERR_NO_MODIFIED_NOTES;
  DHANDLE table = standin::idTableNew(ids);
  if (table == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  *rethTable = table;
  return NOERROR;
}


// ---- Copying a note between databases ----

namespace {

// The copy keeps its UNID and OID; one of that UNID in the destination is overwritten in
// place (same note ID), otherwise the copy takes a new note ID.
STATUS copyNote(DHANDLE hSrcDB, NOTEID srcNoteID, DHANDLE hDstDB, NOTEID* retDstNoteID,
                WORD* retNoteClass) {
  return store::withDatabases(hSrcDB, hDstDB, [&](Database& src, Database& dst) {
    const store::Note* from = store::findNote(src, srcNoteID);
    if (from == nullptr) return ERR_NOTE_NOT_FOUND;
    if (from->deleted) return ERR_NOTE_DELETED;
    // A copy by value: the new note ID and object IDs set below must not reach the source note.
    store::Note copy = *from;
    UNIVERSALNOTEID unid{copy.oid.File, copy.oid.Note};
    // A deleted note of this UNID is found too. The copy then takes over its ID and replaces it.
    store::Note* existing = standin::byUnid(dst, unid);
    // Attachment objects travel with the note under new object IDs.
    for (auto& item : copy.items) {
      // The value of an object item starts with the object's four-byte ID. Items of other types,
      // values under 8 bytes and items whose object the source lacks are copied unchanged.
      if (item.type != TYPE_OBJECT || item.data.size() < 8) continue;
      DWORD objectId;
      std::memcpy(&objectId, item.data.data(), 4);
      auto it = src.state.objects.find(objectId);
      if (it == src.state.objects.end()) continue;
      // Object IDs count separately in each database, so the source's ID could name a different
      // file in the destination. If the item refers to object 5 and the destination's next ID is
      // 12, the data is stored there as 12 and the item's first four bytes change from 5 to 12.
      // The rest of the value stays as it was.
      DWORD newId = dst.state.nextObjectId++;
      dst.state.objects[newId] = it->second;
      std::memcpy(&item.data[0], &newId, 4);
    }
    if (existing != nullptr) {
      copy.id = existing->id;
    } else {
      // A note new to this database takes the next ID and moves the counter on by 4, so that a
      // note with ID 100 is followed by 104. It also gets the current time as its time of adding.
      copy.id = dst.state.nextNoteId;
      dst.state.nextNoteId += 4;
      copy.added = standin::clockTick();
    }
    // The modified time is that of the copying, not the source note's. The destination's
    // modified-note table can therefore list the copy even when the source note is old.
    copy.modified = store::touchData(dst);
    dst.state.notes[copy.id] = copy;
    if (retDstNoteID != nullptr) *retDstNoteID = copy.id;
    if (retNoteClass != nullptr) *retNoteClass = copy.noteClass;
    return NOERROR;
  });
}

}  // namespace

// The DBID and replica ID arguments are not used: the handles name the databases.
STATUS NSFDbCopyNote(DHANDLE hSrcDB, DBID* srcDbID, DBID* srcReplicaID, NOTEID srcNoteID,
                     DHANDLE hDstDB, DBID* dstDbID, DBID* dstReplicaID, NOTEID* retDstNoteID,
                     WORD* retNoteClass) {
  Call call(__func__);
  call.handle("hSrcDB", hSrcDB)
      .ptr("srcDbID", srcDbID)
      .ptr("srcReplicaID", srcReplicaID)
      .arg("srcNoteID", srcNoteID)
      .handle("hDstDB", hDstDB)
      .ptr("dstDbID", dstDbID)
      .ptr("dstReplicaID", dstReplicaID)
      .ptr("retDstNoteID", retDstNoteID)
      .ptr("retNoteClass", retNoteClass);
  STATUS s = call.begin();
  // An unannounced status ends the call without an extension event. Any other failure skips the
  // copying but still goes on to extensionEvent, which receives the final status. The event must
  // come after copyNote, so that the out-values it is given are already filled.
  if (standin::unannounced(s)) return s;
  if (s == NOERROR) s = copyNote(hSrcDB, srcNoteID, hDstDB, retDstNoteID, retNoteClass);
  standin::extensionEvent(EM_NSFDBCOPYNOTE, s, hSrcDB, srcDbID, srcReplicaID, srcNoteID, hDstDB,
                          dstDbID, dstReplicaID, retDstNoteID, retNoteClass);
  return s;
}

// ---- Objects: the attachments' file data ----

STATUS NSFDbGetObjectSize(DHANDLE hDB, DWORD objectID, WORD objectType, DWORD* retSize,
                          WORD* retClass, WORD* retPrivileges) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .arg("objectID", objectID)
      .arg("objectType", objectType)
      .ptr("retSize", retSize)
      .ptr("retClass", retClass)
      .ptr("retPrivileges", retPrivileges);
  if (STATUS s = call.begin()) return s;
  return store::withDatabase(hDB, [&](Database& db) {
    // The object ID alone selects the object; objectType has no influence on the answer.
    auto it = db.state.objects.find(objectID);
    if (it == db.state.objects.end()) return ERR_OBJECT_NOT_FOUND;
    if (retSize != nullptr) *retSize = static_cast<DWORD>(it->second.data.size());
    if (retClass != nullptr) *retClass = it->second.noteClass;
    if (retPrivileges != nullptr) *retPrivileges = 0;
    return NOERROR;
  });
}

// A range beyond the object's end is an invalid argument; the buffer is a new memory
// handle of exactly `length` bytes.
STATUS NSFDbReadObject(DHANDLE hDB, DWORD objectID, DWORD offset, DWORD length,
                       DHANDLE* rethBuffer) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .arg("objectID", objectID)
      .arg("offset", offset)
      .arg("length", length)
      .ptr("rethBuffer", rethBuffer);
  if (STATUS s = call.begin()) return s;
  if (rethBuffer == nullptr) return ERR_INVALID_ARGUMENT;
  std::string part;
  STATUS s = store::withDatabase(hDB, [&](Database& db) {
    auto it = db.state.objects.find(objectID);
    if (it == db.state.objects.end()) return ERR_OBJECT_NOT_FOUND;
    const std::string& data = it->second.data;
    // The offset is tested first so that the subtraction cannot go below zero. The two are not
    // added, because a sum of DWORDs could wrap: offset 10 with length 0xFFFFFFFF would give 9.
    // For an object of 100 bytes, offset 90 with length 20 fails since 20 > 10, while offset 100
    // with length 0 passes.
    if (offset > data.size() || length > data.size() - offset) return ERR_INVALID_ARGUMENT;
    part = data.substr(offset, length);
    return NOERROR;
  });
  if (s != NOERROR) return s;
  // The handle gets its own copy of the bytes, so writing to it does not alter the stored object.
  DHANDLE h = standin::memoryCopy(part.data(), part.size());
  if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  *rethBuffer = h;
  return NOERROR;
}
