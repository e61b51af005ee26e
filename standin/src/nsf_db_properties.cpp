// What a database of the store holds besides its notes: modified times, paths, replica
// information, class, options, special notes, the information buffer and the ACL.
#include "nsf_store.h"

#include <algorithm>
#include <cstring>

using standin::Call;
namespace store = standin::store;

namespace standin {
namespace {

// Splits at each '\n' and gives at least one part, since an empty buffer yields one empty string.
// Empty parts are kept because callers address parts by position: "a\n\nb" gives "a", "" and "b".
// Reading stops at NSF_INFO_SIZE - 1 bytes, so a full buffer without a terminator is not overrun.
std::vector<std::string> infoParts(const char* info) {
  std::vector<std::string> parts;
  std::string all(info, strnlen(info, NSF_INFO_SIZE - 1));
  size_t start = 0;
  for (;;) {
    size_t end = all.find('\n', start);
    // For the last part `end` is npos, and substr cuts the huge count down to what is left. After
    // a trailing '\n', `start` equals the length, which substr accepts and answers with an empty
    // part.
    parts.push_back(all.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

}  // namespace

}  // namespace standin

using standin::store::Database;

// ---- Times, paths and properties ----

STATUS NSFDbModifiedTime(DHANDLE hDB, TIMEDATE* retDataModified, TIMEDATE* retNonDataModified) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .ptr("retDataModified", retDataModified)
      .ptr("retNonDataModified", retNonDataModified);
  if (STATUS s = call.begin()) return s;
  return store::withDatabase(hDB, [&](Database& db) {
    if (retDataModified != nullptr) *retDataModified = db.state.dataModified;
    if (retNonDataModified != nullptr) *retNonDataModified = db.state.nonDataModified;
  });
}

STATUS NSFDbModifiedTimeByName(const char* path, TIMEDATE* retDataModified,
                               TIMEDATE* retNonDataModified) {
  Call call(__func__);
  call.text("path", path)
      .ptr("retDataModified", retDataModified)
      .ptr("retNonDataModified", retNonDataModified);
  if (STATUS s = call.begin()) return s;
  // The database is found by path, so the caller needs no open handle.
  return store::withDatabaseAt(path, [&](Database& db) {
    if (retDataModified != nullptr) *retDataModified = db.state.dataModified;
    if (retNonDataModified != nullptr) *retNonDataModified = db.state.nonDataModified;
  });
}

STATUS NSFDbPathGet(DHANDLE hDB, char* retCanonicalPath, char* retExpandedPath) {
  Call call(__func__);
  call.handle("hDB", hDB).ptr("retCanonicalPath", retCanonicalPath).ptr("retExpandedPath", retExpandedPath);
  if (STATUS s = call.begin()) return s;
  return store::withDatabase(hDB, [&](Database& db) {
    // Both results come from db.canonical, the second after expansion. MAXPATH is the limit given
    // for each, so the caller's buffers must be that large.
    store::copyText(store::nativeSeparators(db.canonical), retCanonicalPath, MAXPATH);
    if (retExpandedPath != nullptr)
      store::copyText(store::nativeSeparators(store::expandedPath(db.canonical)), retExpandedPath,
                      MAXPATH);
  });
}

STATUS NSFDbReplicaInfoGet(DHANDLE hDB, DBREPLICAINFO* retReplicaInfo) {
  Call call(__func__);
  call.handle("hDB", hDB).ptr("retReplicaInfo", retReplicaInfo);
  if (STATUS s = call.begin()) return s;
  if (retReplicaInfo == nullptr) return ERR_INVALID_ARGUMENT;
  return store::withDatabase(hDB, [&](Database& db) { *retReplicaInfo = db.replica; });
}

STATUS NSFDbUserNameGet(DHANDLE hDB, char* retUserName, WORD bufferLength) {
  Call call(__func__);
  call.handle("hDB", hDB).ptr("retUserName", retUserName).arg("bufferLength", bufferLength);
  if (STATUS s = call.begin()) return s;
  if (retUserName == nullptr || bufferLength == 0) return ERR_INVALID_ARGUMENT;
  // The handle is only checked for validity. The name comes from the store as a whole and is the
  // same for each database.
  if (!store::database(hDB)) return ERR_INVALID_HANDLE;
  store::copyText(store::userName(), retUserName, bufferLength);
  return NOERROR;
}

// Manager access (6) with no restricting flags, for every database and user.
void NSFDbAccessGet(DHANDLE hDB, WORD* retAccessLevel, WORD* retAccessFlags) {
  Call call(__func__);
  call.handle("hDB", hDB).ptr("retAccessLevel", retAccessLevel).ptr("retAccessFlags", retAccessFlags);
  if (call.begin()) return;
  // There is no status to return, so a bad handle shows as access level 0.
  bool valid = static_cast<bool>(store::database(hDB));
  if (retAccessLevel != nullptr) *retAccessLevel = valid ? 6 : 0;
  if (retAccessFlags != nullptr) *retAccessFlags = 0;
}

STATUS NSFDbClassGet(DHANDLE hDB, WORD* retClass) {
  Call call(__func__);
  call.handle("hDB", hDB).ptr("retClass", retClass);
  if (STATUS s = call.begin()) return s;
  if (retClass == nullptr) return ERR_INVALID_ARGUMENT;
  return store::withDatabase(hDB, [&](Database& db) { *retClass = db.state.dbClass; });
}

STATUS NSFDbGetOptions(DHANDLE hDB, DWORD* retOptions) {
  Call call(__func__);
  call.handle("hDB", hDB).ptr("retOptions", retOptions);
  if (STATUS s = call.begin()) return s;
  if (retOptions == nullptr) return ERR_INVALID_ARGUMENT;
  return store::withDatabase(hDB, [&](Database& db) { *retOptions = db.state.options; });
}

namespace {

STATUS setOptions(DHANDLE hDB, DWORD options, DWORD mask) {
  return store::withDatabase(hDB, [&](Database& db) {
    // Bits outside the mask keep their old value. With options 1110 stored, new options 0101 and
    // mask 0011, the result is 1100 | 0001 = 1101. A mask of 0 changes no option but still counts
    // as a change of the database.
    db.state.options = (db.state.options & ~mask) | (options & mask);
    store::touchNonData(db);
  });
}

}  // namespace

STATUS NSFDbSetOptions(DHANDLE hDB, DWORD options, DWORD mask) {
  Call call(__func__);
  call.handle("hDB", hDB).arg("options", options).arg("mask", mask);
  STATUS s = call.begin();
  if (standin::unannounced(s)) return s;
  if (s == NOERROR) s = setOptions(hDB, options, mask);
  standin::extensionEvent(EM_NSFDBSETOPTIONS, s, hDB, options, mask);
  return s;
}

STATUS NSFDbGetSpecialNoteID(DHANDLE hDB, WORD index, NOTEID* retNoteID) {
  Call call(__func__);
  call.handle("hDB", hDB).arg("index", index).ptr("retNoteID", retNoteID);
  if (STATUS s = call.begin()) return s;
  if (retNoteID == nullptr) return ERR_INVALID_ARGUMENT;
  // The index is accepted with or without the SPECIAL_ID_NOTE flag. What remains is a bit position
  // in the note class, so index 3 looks for class bit 8. A class has 16 bits, hence the limit of
  // 15, which is tested before the handle is looked at.
  WORD bit = index & ~SPECIAL_ID_NOTE;
  if (bit > 15) return ERR_NOTE_NOT_FOUND;
  return store::withDatabase(hDB, [&](Database& db) {
    for (const auto& [id, n] : db.state.notes) {
      // The first live note in map order wins when several carry the class bit.
      if (!n.deleted && (n.noteClass & (1u << bit)) != 0) {
        *retNoteID = id;
        return NOERROR;
      }
    }
    return ERR_NOTE_NOT_FOUND;
  });
}

// ---- The information buffer: parts separated by '\n', zero-terminated ----

STATUS NSFDbInfoGet(DHANDLE hDB, char* retInfo) {
  Call call(__func__);
  call.handle("hDB", hDB).ptr("retInfo", retInfo);
  if (STATUS s = call.begin()) return s;
  if (retInfo == nullptr) return ERR_INVALID_ARGUMENT;
  // The full NSF_INFO_SIZE bytes are copied whatever the text's length, so the caller's buffer
  // must have that size.
  return store::withDatabase(hDB,
                             [&](Database& db) { std::memcpy(retInfo, db.state.info, NSF_INFO_SIZE); });
}

namespace {

STATUS infoSet(DHANDLE hDB, const char* info) {
  if (info == nullptr) return ERR_INVALID_ARGUMENT;
  return store::withDatabase(hDB, [&](Database& db) {
    // Clearing first removes the tail of a longer old text: "ab" stored over "wxyz" would
    // otherwise read "abyz". As at most NSF_INFO_SIZE - 1 bytes are then copied, the last byte
    // stays zero and ends the text.
    std::memset(db.state.info, 0, NSF_INFO_SIZE);
    std::memcpy(db.state.info, info, strnlen(info, NSF_INFO_SIZE - 1));
    store::touchNonData(db);
  });
}

}  // namespace

STATUS NSFDbInfoSet(DHANDLE hDB, const char* info) {
  Call call(__func__);
  call.handle("hDB", hDB).text("info", info, info ? strnlen(info, NSF_INFO_SIZE) : 0);
  STATUS s = call.begin();
  if (standin::unannounced(s)) return s;
  // A null `info` is refused inside infoSet and not earlier, so that this failure is announced to
  // the extensions as well.
  if (s == NOERROR) s = infoSet(hDB, info);
  standin::extensionEvent(EM_NSFDBINFOSET, s, hDB, info);
  return s;
}

// Writes at most bufferLength - 1 bytes of the part and a terminator.
void NSFDbInfoParse(const char* info, WORD part, char* retBuffer, WORD bufferLength) {
  Call call(__func__);
  call.text("info", info, info ? strnlen(info, NSF_INFO_SIZE) : 0)
      .arg("part", part)
      .ptr("retBuffer", retBuffer)
      .arg("bufferLength", bufferLength);
  if (call.begin()) {
    if (retBuffer != nullptr && bufferLength > 0) retBuffer[0] = '\0';
    return;
  }
  if (retBuffer == nullptr || bufferLength == 0) return;
  std::string value;
  if (info != nullptr) {
    auto parts = standin::infoParts(info);
    // A part number past the end, like a null `info`, leaves the value empty, and the caller
    // receives "".
    if (part < parts.size()) value = parts[part];
  }
  store::copyText(value, retBuffer, bufferLength);
}

// Parts beyond the last are added empty; the whole is cut to NSF_INFO_SIZE - 1 bytes.
void NSFDbInfoModify(char* info, WORD part, const char* value) {
  Call call(__func__);
  call.ptr("info", info).arg("part", part).text("value", value);
  if (call.begin()) return;
  if (info == nullptr || part > 15) return;
  auto parts = standin::infoParts(info);
  // The gap is filled with empty parts so the value lands at its own position: setting part 3 of
  // "Title\nCat" to "x" gives "Title\nCat\n\nx".
  if (parts.size() <= part) parts.resize(part + 1);
  std::string v = value != nullptr ? value : "";
  // A newline inside the value would split it in two and shift the parts behind it.
  std::replace(v.begin(), v.end(), '\n', ' ');
  parts[part] = v;
  std::string all;
  // After joining, trailing separators are dropped, so emptying the last part shortens the text:
  // "Title\nCat" with part 1 set to "" becomes "Title". Empty parts in the middle keep their
  // separators.
  for (size_t i = 0; i < parts.size(); ++i) all += (i ? "\n" : "") + parts[i];
  while (!all.empty() && all.back() == '\n') all.pop_back();
  store::copyText(all, info, NSF_INFO_SIZE);
  // Everything behind the text is zeroed, so no bytes of a longer earlier text remain. `info` must
  // be a writable buffer of NSF_INFO_SIZE bytes.
  size_t used = std::min(all.size(), size_t{NSF_INFO_SIZE - 1});
  std::memset(info + used, 0, NSF_INFO_SIZE - used);
}

// ---- ACLs: a copy of the database's list behind an "acl" handle (acl.cpp) ----

STATUS NSFDbReadACL(DHANDLE hDB, DHANDLE* rethACL) {
  Call call(__func__);
  call.handle("hDB", hDB).ptr("rethACL", rethACL);
  if (STATUS s = call.begin()) return s;
  if (rethACL == nullptr) return ERR_INVALID_ARGUMENT;
  // The list is copied while the database is at hand and given to a new handle afterwards. Edits
  // made through that handle reach the database when NSFDbStoreACL is called.
  standin::AclList copy;
  if (STATUS s = store::withDatabase(hDB, [&](Database& db) { copy = db.state.acl; })) return s;
  *rethACL = standin::aclNew(std::move(copy));
  return NOERROR;
}

namespace {

STATUS storeAcl(DHANDLE hDB, DHANDLE hACL) {
  return store::withDatabase(hDB, [&](Database& db) {
    standin::AclList copy;
    // Reading into a local copy first means a bad ACL handle leaves the database's list and its
    // modified time as they were.
    if (!standin::aclGet(hACL, copy)) return ERR_INVALID_HANDLE;
    db.state.acl = std::move(copy);
    store::touchNonData(db);
    return NOERROR;
  });
}

STATUS copyAcl(DHANDLE hSrcDB, DHANDLE hDstDB) {
  return store::withDatabases(hSrcDB, hDstDB, [](Database& src, Database& dst) {
    // The destination's list is replaced as a whole, not merged, and only the destination counts
    // as changed.
    dst.state.acl = src.state.acl;
    store::touchNonData(dst);
  });
}

}  // namespace

STATUS NSFDbStoreACL(DHANDLE hDB, DHANDLE hACL, DWORD objectID, WORD method) {
  Call call(__func__);
  call.handle("hDB", hDB).handle("hACL", hACL).arg("objectID", objectID).arg("method", method);
  STATUS s = call.begin();
  if (standin::unannounced(s)) return s;
  // objectID and method do not affect what is stored; they are passed on to the extension event.
  if (s == NOERROR) s = storeAcl(hDB, hACL);
  standin::extensionEvent(EM_NSFDBSTOREACL, s, hDB, hACL, objectID, method);
  return s;
}

STATUS NSFDbCopyACL(DHANDLE hSrcDB, DHANDLE hDstDB) {
  Call call(__func__);
  call.handle("hSrcDB", hSrcDB).handle("hDstDB", hDstDB);
  STATUS s = call.begin();
  if (standin::unannounced(s)) return s;
  if (s == NOERROR) s = copyAcl(hSrcDB, hDstDB);
  standin::extensionEvent(EM_NSFDBCOPYACL, s, hSrcDB, hDstDB);
  return s;
}
