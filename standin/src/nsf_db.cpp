// Databases of the in-memory document store: paths, handles, times, the information
// buffer, options, note information, modified-note tables, objects, ACLs, names lists,
// changed-database lists and transactions.
#include "nsf_store.h"

#include <algorithm>
#include <cctype>
#include <cstring>

using standin::Call;
namespace store = standin::store;

namespace standin {
namespace {

using store::Database;
using store::DatabasePtr;

std::map<std::string, DatabasePtr>& databases() {
  static auto* all = new std::map<std::string, DatabasePtr>;
  return *all;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string slashes(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  std::string out;
  for (char c : s)
    if (c != '/' || out.empty() || out.back() != '/') out += c;
  return out;
}

std::string dataDirectory() {
  std::string dir = slashes(store::setting("Directory", "/local/notesdata"));
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// The canonical path: no "server!!" prefix, '/' separators, relative to the data
// directory when under it (the prefix compared without regard to case).
std::string canonicalPath(const char* path) {
  std::string p(path);
  size_t bang = p.find("!!");
  if (bang != std::string::npos) p = p.substr(bang + 2);
  p = slashes(p);
  std::string dir = dataDirectory() + "/";
  if (p.size() > dir.size() && lower(p.substr(0, dir.size())) == lower(dir)) p = p.substr(dir.size());
  while (p.size() > 2 && p.compare(0, 2, "./") == 0) p = p.substr(2);
  return p;
}

std::string expandedPath(const std::string& canonical) {
  return !canonical.empty() && canonical[0] == '/' ? canonical : dataDirectory() + "/" + canonical;
}

// Under the store mutex. Null for a null or empty path, as for a missing one.
DatabasePtr lookup(const char* path) {
  if (path == nullptr || *path == '\0') return nullptr;
  auto it = databases().find(lower(canonicalPath(path)));
  return it == databases().end() ? nullptr : it->second;
}

std::vector<std::string> infoParts(const char* info) {
  std::vector<std::string> parts;
  std::string all(info, strnlen(info, NSF_INFO_SIZE - 1));
  size_t start = 0;
  for (;;) {
    size_t end = all.find('\n', start);
    parts.push_back(all.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

struct Acl {
  std::string data;
};

HandleTable<Acl>& acls() {
  static auto* table = new HandleTable<Acl>("acl");
  return *table;
}

// A deleted note's out-values are filled too; the answer then is 549.
STATUS noteInfo(const store::Note& n, OID* retOID, TIMEDATE* retModified, WORD* retClass) {
  if (retOID != nullptr) *retOID = n.oid;
  if (retModified != nullptr) *retModified = n.modified;
  if (retClass != nullptr) *retClass = n.noteClass;
  return n.deleted ? ERR_NOTE_DELETED : NOERROR;
}

WORD responseCount(const Database& db, NOTEID id) {
  WORD n = 0;
  for (const auto& [other, note] : db.state.notes)
    if (!note.deleted && note.parent == id && other != id) ++n;
  return n;
}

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
  store::Note empty;
  if (n == nullptr) n = &empty;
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

template <class Key>
STATUS multNoteInfo(DHANDLE hDB, WORD count, WORD options, DHANDLE hInBuf, DWORD* retSize,
                    DHANDLE* rethOutBuf) {
  if (rethOutBuf == nullptr) return ERR_INVALID_ARGUMENT;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::string in;
  if (!memoryRead(hInBuf, 0, 0, in)) return ERR_INVALID_HANDLE;
  if (!memoryRead(hInBuf, 0, static_cast<DWORD>(count * sizeof(Key)), in)) return ERR_INVALID_ARGUMENT;
  std::string out;
  {
    std::lock_guard<std::mutex> lock(store::mutex());
    for (WORD i = 0; i < count; ++i) {
      Key key;
      std::memcpy(&key, in.data() + i * sizeof(Key), sizeof(Key));
      const store::Note* n;
      if constexpr (std::is_same_v<Key, NOTEID>)
        n = store::findNote(*db, key);
      else
        n = byUnid(*db, key);
      out += multEntry(n, options);
    }
  }
  DHANDLE h = memoryCopy(out.data(), out.size());
  if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  *rethOutBuf = h;
  if (retSize != nullptr) *retSize = static_cast<DWORD>(out.size());
  return NOERROR;
}

// The variants a names list holds for a distinguished name "CN=A B/OU=X/O=Y": the name
// itself, "A B", "*/OU=X/O=Y", "*/O=Y" and "*".
std::vector<std::string> nameVariants(const std::string& name) {
  std::vector<std::string> out{name};
  size_t slash = name.find('/');
  if (slash != std::string::npos) {
    std::string first = name.substr(0, slash);
    if (lower(first.substr(0, 3)) == "cn=") first = first.substr(3);
    out.push_back(first);
    for (size_t at = slash; at != std::string::npos; at = name.find('/', at + 1))
      out.push_back("*" + name.substr(at));
  }
  out.push_back("*");
  return out;
}

}  // namespace

bool aclRelease(DHANDLE h) { return acls().take(h).has_value(); }

}  // namespace standin

using standin::store::Database;
using standin::store::DatabasePtr;

// ---- Opening, creating, deleting ----

namespace {

STATUS openDb(const char* path, DHANDLE* rethDB, TIMEDATE* retDataModified,
              TIMEDATE* retNonDataModified) {
  if (rethDB == nullptr) return ERR_INVALID_ARGUMENT;
  std::lock_guard<std::mutex> lock(store::mutex());
  DatabasePtr db = standin::lookup(path);
  if (!db) return ERR_FILE_NOT_FOUND;
  *rethDB = store::openDatabase(db);
  if (retDataModified != nullptr) *retDataModified = db->state.dataModified;
  if (retNonDataModified != nullptr) *retNonDataModified = db->state.nonDataModified;
  return NOERROR;
}

STATUS deleteDb(const char* path) {
  std::lock_guard<std::mutex> lock(store::mutex());
  DatabasePtr db = standin::lookup(path);
  if (!db) return ERR_FILE_NOT_FOUND;
  if (db->openHandles > 0) return ERR_DB_IN_USE;
  db->removed = true;
  standin::databases().erase(db->key);
  return NOERROR;
}

}  // namespace

STATUS NSFDbOpen(const char* path, DHANDLE* rethDB) {
  Call call("NSFDbOpen");
  call.text("path", path).ptr("rethDB", rethDB);
  if (STATUS s = call.begin()) return s;
  return openDb(path, rethDB, nullptr, nullptr);
}

// The names list and the options are accepted and not used: every user may do anything.
STATUS NSFDbOpenExtended(const char* path, WORD options, DHANDLE hNames, TIMEDATE* modifiedTime,
                         DHANDLE* rethDB, TIMEDATE* retDataModified,
                         TIMEDATE* retNonDataModified) {
  Call call("NSFDbOpenExtended");
  call.text("path", path)
      .arg("options", options)
      .handle("hNames", hNames)
      .ptr("modifiedTime", modifiedTime)
      .ptr("rethDB", rethDB)
      .ptr("retDataModified", retDataModified)
      .ptr("retNonDataModified", retNonDataModified);
  if (STATUS s = call.begin()) return s;
  return openDb(path, rethDB, retDataModified, retNonDataModified);
}

STATUS NSFDbClose(DHANDLE hDB) {
  Call call("NSFDbClose");
  call.handle("hDB", hDB);
  if (STATUS s = call.begin()) return s;
  return store::closeDatabase(hDB) ? NOERROR : ERR_INVALID_HANDLE;
}

STATUS NSFDbReopen(DHANDLE hDB, DHANDLE* rethDB) {
  Call call("NSFDbReopen");
  call.handle("hDB", hDB).ptr("rethDB", rethDB);
  if (STATUS s = call.begin()) return s;
  if (rethDB == nullptr) return ERR_INVALID_ARGUMENT;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(store::mutex());
  if (db->removed) return ERR_FILE_NOT_FOUND;
  *rethDB = store::openDatabase(db);
  return NOERROR;
}

STATUS NSFDbCreate(const char* path, WORD dbClass, BOOL forceCreation) {
  Call call("NSFDbCreate");
  call.text("path", path).arg("dbClass", dbClass).arg("forceCreation", forceCreation);
  if (STATUS s = call.begin()) return s;
  if (path == nullptr || *path == '\0') return ERR_INVALID_ARGUMENT;
  std::string canonical = standin::canonicalPath(path);
  if (canonical.empty() || canonical.back() == '/') return ERR_INVALID_ARGUMENT;
  std::string key = standin::lower(canonical);
  std::lock_guard<std::mutex> lock(store::mutex());
  auto& all = standin::databases();
  auto it = all.find(key);
  if (it != all.end()) {
    if (!forceCreation) return ERR_DB_EXISTS;
    if (it->second->openHandles > 0) return ERR_DB_IN_USE;
    it->second->removed = true;
    all.erase(it);
  }
  auto db = std::make_shared<Database>();
  db->key = key;
  db->canonical = canonical;
  db->created = standin::clockTick();
  db->dbid = db->created;
  db->replica.ID = standin::clockTick();
  db->replica.CutoffInterval = 90;
  db->state.dbClass = dbClass;
  db->state.dataModified = db->state.nonDataModified = db->created;
  db->state.acl = "-Default-=Manager\n" + store::userName() + "=Manager\n";
  all.emplace(key, std::move(db));
  return NOERROR;
}

STATUS NSFDbDelete(const char* path) {
  Call call("NSFDbDelete");
  call.text("path", path);
  if (STATUS s = call.begin()) return s;
  return deleteDb(path);
}

STATUS NSFDbDeleteExtended(const char* path, DWORD flags) {
  Call call("NSFDbDeleteExtended");
  call.text("path", path).arg("flags", flags);
  if (STATUS s = call.begin()) return s;
  return deleteDb(path);
}

// ---- Times, paths and properties ----

STATUS NSFDbModifiedTime(DHANDLE hDB, TIMEDATE* retDataModified, TIMEDATE* retNonDataModified) {
  Call call("NSFDbModifiedTime");
  call.handle("hDB", hDB)
      .ptr("retDataModified", retDataModified)
      .ptr("retNonDataModified", retNonDataModified);
  if (STATUS s = call.begin()) return s;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(store::mutex());
  if (retDataModified != nullptr) *retDataModified = db->state.dataModified;
  if (retNonDataModified != nullptr) *retNonDataModified = db->state.nonDataModified;
  return NOERROR;
}

STATUS NSFDbModifiedTimeByName(const char* path, TIMEDATE* retDataModified,
                               TIMEDATE* retNonDataModified) {
  Call call("NSFDbModifiedTimeByName");
  call.text("path", path)
      .ptr("retDataModified", retDataModified)
      .ptr("retNonDataModified", retNonDataModified);
  if (STATUS s = call.begin()) return s;
  std::lock_guard<std::mutex> lock(store::mutex());
  DatabasePtr db = standin::lookup(path);
  if (!db) return ERR_FILE_NOT_FOUND;
  if (retDataModified != nullptr) *retDataModified = db->state.dataModified;
  if (retNonDataModified != nullptr) *retNonDataModified = db->state.nonDataModified;
  return NOERROR;
}

STATUS NSFDbPathGet(DHANDLE hDB, char* retCanonicalPath, char* retExpandedPath) {
  Call call("NSFDbPathGet");
  call.handle("hDB", hDB).ptr("retCanonicalPath", retCanonicalPath).ptr("retExpandedPath", retExpandedPath);
  if (STATUS s = call.begin()) return s;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  // The canonical path never changes once created: no lock needed to read it.
  store::copyText(db->canonical, retCanonicalPath, MAXPATH);
  if (retExpandedPath != nullptr)
    store::copyText(standin::expandedPath(db->canonical), retExpandedPath, MAXPATH);
  return NOERROR;
}

STATUS NSFDbReplicaInfoGet(DHANDLE hDB, DBREPLICAINFO* retReplicaInfo) {
  Call call("NSFDbReplicaInfoGet");
  call.handle("hDB", hDB).ptr("retReplicaInfo", retReplicaInfo);
  if (STATUS s = call.begin()) return s;
  if (retReplicaInfo == nullptr) return ERR_INVALID_ARGUMENT;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  *retReplicaInfo = db->replica;
  return NOERROR;
}

STATUS NSFDbUserNameGet(DHANDLE hDB, char* retUserName, WORD bufferLength) {
  Call call("NSFDbUserNameGet");
  call.handle("hDB", hDB).ptr("retUserName", retUserName).arg("bufferLength", bufferLength);
  if (STATUS s = call.begin()) return s;
  if (retUserName == nullptr || bufferLength == 0) return ERR_INVALID_ARGUMENT;
  if (!store::database(hDB)) return ERR_INVALID_HANDLE;
  store::copyText(store::userName(), retUserName, bufferLength);
  return NOERROR;
}

// Manager access (6) with no restricting flags, for every database and user.
void NSFDbAccessGet(DHANDLE hDB, WORD* retAccessLevel, WORD* retAccessFlags) {
  Call call("NSFDbAccessGet");
  call.handle("hDB", hDB).ptr("retAccessLevel", retAccessLevel).ptr("retAccessFlags", retAccessFlags);
  if (call.begin()) return;
  bool valid = static_cast<bool>(store::database(hDB));
  if (retAccessLevel != nullptr) *retAccessLevel = valid ? 6 : 0;
  if (retAccessFlags != nullptr) *retAccessFlags = 0;
}

STATUS NSFDbClassGet(DHANDLE hDB, WORD* retClass) {
  Call call("NSFDbClassGet");
  call.handle("hDB", hDB).ptr("retClass", retClass);
  if (STATUS s = call.begin()) return s;
  if (retClass == nullptr) return ERR_INVALID_ARGUMENT;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(store::mutex());
  *retClass = db->state.dbClass;
  return NOERROR;
}

STATUS NSFDbGetOptions(DHANDLE hDB, DWORD* retOptions) {
  Call call("NSFDbGetOptions");
  call.handle("hDB", hDB).ptr("retOptions", retOptions);
  if (STATUS s = call.begin()) return s;
  if (retOptions == nullptr) return ERR_INVALID_ARGUMENT;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(store::mutex());
  *retOptions = db->state.options;
  return NOERROR;
}

namespace {

STATUS setOptions(DHANDLE hDB, DWORD options, DWORD mask) {
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(store::mutex());
  db->state.options = (db->state.options & ~mask) | (options & mask);
  store::touchNonData(*db);
  return NOERROR;
}

}  // namespace

STATUS NSFDbSetOptions(DHANDLE hDB, DWORD options, DWORD mask) {
  Call call("NSFDbSetOptions");
  call.handle("hDB", hDB).arg("options", options).arg("mask", mask);
  STATUS s = call.begin();
  if (standin::unannounced(s)) return s;
  if (s == NOERROR) s = setOptions(hDB, options, mask);
  standin::extensionEvent(EM_NSFDBSETOPTIONS, s, hDB, options, mask);
  return s;
}

STATUS NSFDbGetSpecialNoteID(DHANDLE hDB, WORD index, NOTEID* retNoteID) {
  Call call("NSFDbGetSpecialNoteID");
  call.handle("hDB", hDB).arg("index", index).ptr("retNoteID", retNoteID);
  if (STATUS s = call.begin()) return s;
  if (retNoteID == nullptr) return ERR_INVALID_ARGUMENT;
  WORD bit = index & ~SPECIAL_ID_NOTE;
  if (bit > 15) return ERR_NOTE_NOT_FOUND;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(store::mutex());
  for (const auto& [id, n] : db->state.notes) {
    if (!n.deleted && (n.noteClass & (1u << bit)) != 0) {
      *retNoteID = id;
      return NOERROR;
    }
  }
  return ERR_NOTE_NOT_FOUND;
}

// ---- The information buffer: parts separated by '\n', zero-terminated ----

STATUS NSFDbInfoGet(DHANDLE hDB, char* retInfo) {
  Call call("NSFDbInfoGet");
  call.handle("hDB", hDB).ptr("retInfo", retInfo);
  if (STATUS s = call.begin()) return s;
  if (retInfo == nullptr) return ERR_INVALID_ARGUMENT;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(store::mutex());
  std::memcpy(retInfo, db->state.info, NSF_INFO_SIZE);
  return NOERROR;
}

namespace {

STATUS infoSet(DHANDLE hDB, const char* info) {
  if (info == nullptr) return ERR_INVALID_ARGUMENT;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(store::mutex());
  std::memset(db->state.info, 0, NSF_INFO_SIZE);
  std::memcpy(db->state.info, info, strnlen(info, NSF_INFO_SIZE - 1));
  store::touchNonData(*db);
  return NOERROR;
}

}  // namespace

STATUS NSFDbInfoSet(DHANDLE hDB, const char* info) {
  Call call("NSFDbInfoSet");
  call.handle("hDB", hDB).text("info", info, info ? strnlen(info, NSF_INFO_SIZE) : 0);
  STATUS s = call.begin();
  if (standin::unannounced(s)) return s;
  if (s == NOERROR) s = infoSet(hDB, info);
  standin::extensionEvent(EM_NSFDBINFOSET, s, hDB, info);
  return s;
}

// Writes at most bufferLength - 1 bytes of the part and a terminator.
void NSFDbInfoParse(const char* info, WORD part, char* retBuffer, WORD bufferLength) {
  Call call("NSFDbInfoParse");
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
    if (part < parts.size()) value = parts[part];
  }
  store::copyText(value, retBuffer, bufferLength);
}

// Parts beyond the last are added empty; the whole is cut to NSF_INFO_SIZE - 1 bytes.
void NSFDbInfoModify(char* info, WORD part, const char* value) {
  Call call("NSFDbInfoModify");
  call.ptr("info", info).arg("part", part).text("value", value);
  if (call.begin()) return;
  if (info == nullptr || part > 15) return;
  auto parts = standin::infoParts(info);
  if (parts.size() <= part) parts.resize(part + 1);
  std::string v = value != nullptr ? value : "";
  std::replace(v.begin(), v.end(), '\n', ' ');
  parts[part] = v;
  std::string all;
  for (size_t i = 0; i < parts.size(); ++i) all += (i ? "\n" : "") + parts[i];
  while (!all.empty() && all.back() == '\n') all.pop_back();
  store::copyText(all, info, NSF_INFO_SIZE);
  size_t used = std::min(all.size(), size_t{NSF_INFO_SIZE - 1});
  std::memset(info + used, 0, NSF_INFO_SIZE - used);
}

// ---- Note information ----

STATUS NSFDbGetNoteInfo(DHANDLE hDB, NOTEID noteID, OID* retOID, TIMEDATE* retModified,
                        WORD* retNoteClass) {
  Call call("NSFDbGetNoteInfo");
  call.handle("hDB", hDB)
      .arg("noteID", noteID)
      .ptr("retOID", retOID)
      .ptr("retModified", retModified)
      .ptr("retNoteClass", retNoteClass);
  if (STATUS s = call.begin()) return s;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(store::mutex());
  const store::Note* n = store::findNote(*db, noteID);
  if (n == nullptr) return ERR_NOTE_NOT_FOUND;
  return standin::noteInfo(*n, retOID, retModified, retNoteClass);
}

STATUS NSFDbGetNoteInfoExt(DHANDLE hDB, NOTEID noteID, OID* retOID, TIMEDATE* retModified,
                           WORD* retNoteClass, TIMEDATE* retAddedToFile, WORD* retResponseCount,
                           NOTEID* retParentNoteID) {
  Call call("NSFDbGetNoteInfoExt");
  call.handle("hDB", hDB)
      .arg("noteID", noteID)
      .ptr("retOID", retOID)
      .ptr("retModified", retModified)
      .ptr("retNoteClass", retNoteClass)
      .ptr("retAddedToFile", retAddedToFile)
      .ptr("retResponseCount", retResponseCount)
      .ptr("retParentNoteID", retParentNoteID);
  if (STATUS s = call.begin()) return s;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(store::mutex());
  const store::Note* n = store::findNote(*db, noteID);
  if (n == nullptr) return ERR_NOTE_NOT_FOUND;
  if (retAddedToFile != nullptr) *retAddedToFile = n->added;
  if (retResponseCount != nullptr) *retResponseCount = standin::responseCount(*db, noteID);
  if (retParentNoteID != nullptr) *retParentNoteID = n->parent;
  return standin::noteInfo(*n, retOID, retModified, retNoteClass);
}

STATUS NSFDbGetNoteInfoByUNID(DHANDLE hDB, UNIVERSALNOTEID* unid, NOTEID* retNoteID, OID* retOID,
                              TIMEDATE* retModified, WORD* retNoteClass) {
  Call call("NSFDbGetNoteInfoByUNID");
  call.handle("hDB", hDB)
      .ptr("unid", unid)
      .ptr("retNoteID", retNoteID)
      .ptr("retOID", retOID)
      .ptr("retModified", retModified)
      .ptr("retNoteClass", retNoteClass);
  if (STATUS s = call.begin()) return s;
  if (unid == nullptr) return ERR_INVALID_ARGUMENT;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(store::mutex());
  const store::Note* n = standin::byUnid(*db, *unid);
  if (n == nullptr) return ERR_NOTE_NOT_FOUND;
  if (retNoteID != nullptr) *retNoteID = n->id;
  return standin::noteInfo(*n, retOID, retModified, retNoteClass);
}

STATUS NSFDbGetMultNoteInfo(DHANDLE hDB, WORD count, WORD options, DHANDLE hInBuf, DWORD* retSize,
                            DHANDLE* rethOutBuf) {
  Call call("NSFDbGetMultNoteInfo");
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
  Call call("NSFDbGetMultNoteInfoByUNID");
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

STATUS NSFDbGetModifiedNoteTable(DHANDLE hDB, WORD noteClassMask, TIMEDATE since,
                                 TIMEDATE* retUntil, DHANDLE* rethTable) {
  Call call("NSFDbGetModifiedNoteTable");
  call.handle("hDB", hDB)
      .arg("noteClassMask", noteClassMask)
      .arg("since[0]", since.Innards[0])
      .arg("since[1]", since.Innards[1])
      .ptr("retUntil", retUntil)
      .ptr("rethTable", rethTable);
  if (STATUS s = call.begin()) return s;
  if (rethTable == nullptr) return ERR_INVALID_ARGUMENT;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::vector<NOTEID> ids;
  {
    std::lock_guard<std::mutex> lock(store::mutex());
    uint64_t after = standin::ticksOf(since);
    for (const auto& [id, n] : db->state.notes)
      if ((n.noteClass & noteClassMask) != 0 && standin::ticksOf(n.modified) > after)
        ids.push_back(n.deleted ? (id | NOTEID_DELETED) : id);
    // The time to pass next: every later change takes a later tick.
    if (retUntil != nullptr) *retUntil = standin::clockTick();
  }
  if (ids.empty()) return ERR_NO_MODIFIED_NOTES;
  DHANDLE table = standin::idTableNew(ids);
  if (table == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  *rethTable = table;
  return NOERROR;
}

// ---- ACLs: an opaque copy of the database's ACL behind an "acl" handle ----

STATUS NSFDbReadACL(DHANDLE hDB, DHANDLE* rethACL) {
  Call call("NSFDbReadACL");
  call.handle("hDB", hDB).ptr("rethACL", rethACL);
  if (STATUS s = call.begin()) return s;
  if (rethACL == nullptr) return ERR_INVALID_ARGUMENT;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::string copy;
  {
    std::lock_guard<std::mutex> lock(store::mutex());
    copy = db->state.acl;
  }
  *rethACL = standin::acls().add(standin::Acl{std::move(copy)});
  return NOERROR;
}

namespace {

STATUS storeAcl(DHANDLE hDB, DHANDLE hACL) {
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::string copy;
  if (!standin::acls().with(hACL, [&](standin::Acl& a) { copy = a.data; })) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(store::mutex());
  db->state.acl = std::move(copy);
  store::touchNonData(*db);
  return NOERROR;
}

STATUS copyAcl(DHANDLE hSrcDB, DHANDLE hDstDB) {
  DatabasePtr src = store::database(hSrcDB);
  DatabasePtr dst = store::database(hDstDB);
  if (!src || !dst) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(store::mutex());
  dst->state.acl = src->state.acl;
  store::touchNonData(*dst);
  return NOERROR;
}

}  // namespace

STATUS NSFDbStoreACL(DHANDLE hDB, DHANDLE hACL, DWORD objectID, WORD method) {
  Call call("NSFDbStoreACL");
  call.handle("hDB", hDB).handle("hACL", hACL).arg("objectID", objectID).arg("method", method);
  STATUS s = call.begin();
  if (standin::unannounced(s)) return s;
  if (s == NOERROR) s = storeAcl(hDB, hACL);
  standin::extensionEvent(EM_NSFDBSTOREACL, s, hDB, hACL, objectID, method);
  return s;
}

STATUS NSFDbCopyACL(DHANDLE hSrcDB, DHANDLE hDstDB) {
  Call call("NSFDbCopyACL");
  call.handle("hSrcDB", hSrcDB).handle("hDstDB", hDstDB);
  STATUS s = call.begin();
  if (standin::unannounced(s)) return s;
  if (s == NOERROR) s = copyAcl(hSrcDB, hDstDB);
  standin::extensionEvent(EM_NSFDBCOPYACL, s, hSrcDB, hDstDB);
  return s;
}

// ---- Copying a note between databases ----

namespace {

// The copy keeps its UNID and OID; one of that UNID in the destination is overwritten in
// place (same note ID), otherwise the copy takes a new note ID.
STATUS copyNote(DHANDLE hSrcDB, NOTEID srcNoteID, DHANDLE hDstDB, NOTEID* retDstNoteID,
                WORD* retNoteClass) {
  DatabasePtr src = store::database(hSrcDB);
  DatabasePtr dst = store::database(hDstDB);
  if (!src || !dst) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(store::mutex());
  const store::Note* from = store::findNote(*src, srcNoteID);
  if (from == nullptr) return ERR_NOTE_NOT_FOUND;
  if (from->deleted) return ERR_NOTE_DELETED;
  store::Note copy = *from;
  UNIVERSALNOTEID unid{copy.oid.File, copy.oid.Note};
  store::Note* existing = standin::byUnid(*dst, unid);
  // Attachment objects travel with the note under new object IDs.
  for (auto& item : copy.items) {
    if (item.type != TYPE_OBJECT || item.data.size() < 8) continue;
    DWORD objectId;
    std::memcpy(&objectId, item.data.data(), 4);
    auto it = src->state.objects.find(objectId);
    if (it == src->state.objects.end()) continue;
    DWORD newId = dst->state.nextObjectId++;
    dst->state.objects[newId] = it->second;
    std::memcpy(&item.data[0], &newId, 4);
  }
  if (existing != nullptr) {
    copy.id = existing->id;
  } else {
    copy.id = dst->state.nextNoteId;
    dst->state.nextNoteId += 4;
    copy.added = standin::clockTick();
  }
  copy.modified = store::touchData(*dst);
  dst->state.notes[copy.id] = copy;
  if (retDstNoteID != nullptr) *retDstNoteID = copy.id;
  if (retNoteClass != nullptr) *retNoteClass = copy.noteClass;
  return NOERROR;
}

}  // namespace

// The DBID and replica ID arguments are not used: the handles name the databases.
STATUS NSFDbCopyNote(DHANDLE hSrcDB, DBID* srcDbID, DBID* srcReplicaID, NOTEID srcNoteID,
                     DHANDLE hDstDB, DBID* dstDbID, DBID* dstReplicaID, NOTEID* retDstNoteID,
                     WORD* retNoteClass) {
  Call call("NSFDbCopyNote");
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
  if (standin::unannounced(s)) return s;
  if (s == NOERROR) s = copyNote(hSrcDB, srcNoteID, hDstDB, retDstNoteID, retNoteClass);
  standin::extensionEvent(EM_NSFDBCOPYNOTE, s, hSrcDB, srcDbID, srcReplicaID, srcNoteID, hDstDB,
                          dstDbID, dstReplicaID, retDstNoteID, retNoteClass);
  return s;
}

// ---- Objects: the attachments' file data ----

STATUS NSFDbGetObjectSize(DHANDLE hDB, DWORD objectID, WORD objectType, DWORD* retSize,
                          WORD* retClass, WORD* retPrivileges) {
  Call call("NSFDbGetObjectSize");
  call.handle("hDB", hDB)
      .arg("objectID", objectID)
      .arg("objectType", objectType)
      .ptr("retSize", retSize)
      .ptr("retClass", retClass)
      .ptr("retPrivileges", retPrivileges);
  if (STATUS s = call.begin()) return s;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(store::mutex());
  auto it = db->state.objects.find(objectID);
  if (it == db->state.objects.end()) return ERR_OBJECT_NOT_FOUND;
  if (retSize != nullptr) *retSize = static_cast<DWORD>(it->second.data.size());
  if (retClass != nullptr) *retClass = it->second.noteClass;
  if (retPrivileges != nullptr) *retPrivileges = 0;
  return NOERROR;
}

// A range beyond the object's end is an invalid argument; the buffer is a new memory
// handle of exactly `length` bytes.
STATUS NSFDbReadObject(DHANDLE hDB, DWORD objectID, DWORD offset, DWORD length,
                       DHANDLE* rethBuffer) {
  Call call("NSFDbReadObject");
  call.handle("hDB", hDB)
      .arg("objectID", objectID)
      .arg("offset", offset)
      .arg("length", length)
      .ptr("rethBuffer", rethBuffer);
  if (STATUS s = call.begin()) return s;
  if (rethBuffer == nullptr) return ERR_INVALID_ARGUMENT;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::string part;
  {
    std::lock_guard<std::mutex> lock(store::mutex());
    auto it = db->state.objects.find(objectID);
    if (it == db->state.objects.end()) return ERR_OBJECT_NOT_FOUND;
    const std::string& data = it->second.data;
    if (offset > data.size() || length > data.size() - offset) return ERR_INVALID_ARGUMENT;
    part = data.substr(offset, length);
  }
  DHANDLE h = standin::memoryCopy(part.data(), part.size());
  if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  *rethBuffer = h;
  return NOERROR;
}

// ---- Names lists and changed databases ----

// A memory handle: NAMES_LIST (NumNames, License zero, Authenticated 1), then NumNames
// zero-terminated names. A null or empty name stands for the runtime's user.
STATUS NSFBuildNamesList(const char* userName, DWORD flags, DHANDLE* rethNamesList) {
  Call call("NSFBuildNamesList");
  call.text("userName", userName).arg("flags", flags).ptr("rethNamesList", rethNamesList);
  if (STATUS s = call.begin()) return s;
  if (rethNamesList == nullptr) return ERR_INVALID_ARGUMENT;
  std::string name = userName != nullptr && *userName ? userName : store::userName();
  auto names = standin::nameVariants(name);
  NAMES_LIST head{};
  head.NumNames = static_cast<WORD>(names.size());
  head.Authenticated = 1;
  std::string out(reinterpret_cast<const char*>(&head), sizeof head);
  for (const auto& n : names) out.append(n.c_str(), n.size() + 1);
  DHANDLE h = standin::memoryCopy(out.data(), out.size());
  if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  *rethNamesList = h;
  return NOERROR;
}

// The local store's databases whose data or other parts changed after *sinceTime (all
// when null), as a memory handle of zero-terminated canonical paths one after another,
// sorted; *retSummaryBufferSize its size. Nothing changed: success, handle 0, size 0.
// The server name is not used.
STATUS NSFGetChangedDBs(const char* serverName, TIMEDATE* sinceTime, DWORD* retSummaryBufferSize,
                        DHANDLE* rethChanges, TIMEDATE* retNextSinceTime) {
  Call call("NSFGetChangedDBs");
  call.text("serverName", serverName)
      .ptr("sinceTime", sinceTime)
      .ptr("retSummaryBufferSize", retSummaryBufferSize)
      .ptr("rethChanges", rethChanges)
      .ptr("retNextSinceTime", retNextSinceTime);
  if (STATUS s = call.begin()) return s;
  if (rethChanges == nullptr) return ERR_INVALID_ARGUMENT;
  uint64_t after = sinceTime != nullptr ? standin::ticksOf(*sinceTime) : 0;
  std::string out;
  {
    std::lock_guard<std::mutex> lock(store::mutex());
    for (const auto& [key, db] : standin::databases())
      if (standin::ticksOf(db->state.dataModified) > after ||
          standin::ticksOf(db->state.nonDataModified) > after)
        out.append(db->canonical.c_str(), db->canonical.size() + 1);
    if (retNextSinceTime != nullptr) *retNextSinceTime = standin::clockTick();
  }
  DHANDLE h = NULLHANDLE;
  if (!out.empty()) {
    h = standin::memoryCopy(out.data(), out.size());
    if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  }
  *rethChanges = h;
  if (retSummaryBufferSize != nullptr) *retSummaryBufferSize = static_cast<DWORD>(out.size());
  return NOERROR;
}

// ---- Transactions: one per database (not per handle), not nested ----

STATUS NSFTransactionBegin(DHANDLE hDB, DWORD flags) {
  Call call("NSFTransactionBegin");
  call.handle("hDB", hDB).arg("flags", flags);
  if (STATUS s = call.begin()) return s;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(store::mutex());
  if (db->saved) return ERR_TRANSACTION_ACTIVE;
  db->saved = std::make_unique<store::DbState>(db->state);
  return NOERROR;
}

namespace {

STATUS commit(DHANDLE hDB) {
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(store::mutex());
  if (!db->saved) return ERR_NO_TRANSACTION;
  db->saved.reset();
  return NOERROR;
}

}  // namespace

STATUS NSFTransactionCommit(DHANDLE hDB, DWORD flags) {
  Call call("NSFTransactionCommit");
  call.handle("hDB", hDB).arg("flags", flags);
  STATUS s = call.begin();
  if (standin::unannounced(s)) return s;
  if (s == NOERROR) s = commit(hDB);
  standin::extensionEvent(EM_NSFTRANSACTIONCOMMIT, s, hDB, flags);
  return s;
}

// Everything the database held at begin comes back: notes, objects, options, the
// information buffer, the ACL and both modified times. Open notes keep their items.
STATUS NSFTransactionRollback(DHANDLE hDB) {
  Call call("NSFTransactionRollback");
  call.handle("hDB", hDB);
  if (STATUS s = call.begin()) return s;
  DatabasePtr db = store::database(hDB);
  if (!db) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> lock(store::mutex());
  if (!db->saved) return ERR_NO_TRANSACTION;
  db->state = std::move(*db->saved);
  db->saved.reset();
  return NOERROR;
}
