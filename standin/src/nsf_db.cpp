// Databases of the in-memory document store: paths, opening, creating, deleting, names
// lists, changed-database lists and transactions. What a database holds besides its
// notes is in nsf_db_properties.cpp, its notes and objects in nsf_db_notes.cpp.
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

// Under the store mutex: every database, by key.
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
  size_t bang = p.rfind("!!");  // "port!!!server!!path" as well as "server!!path"
  if (bang != std::string::npos) p = p.substr(bang + 2);
  p = slashes(p);
  std::string dir = dataDirectory() + "/";
  if (p.size() > dir.size() && lower(p.substr(0, dir.size())) == lower(dir)) p = p.substr(dir.size());
  while (p.size() > 2 && p.compare(0, 2, "./") == 0) p = p.substr(2);
  return p;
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

namespace store {

DatabasePtr findDatabase(const char* path) {
  if (path == nullptr || *path == '\0') return nullptr;
  auto it = databases().find(lower(canonicalPath(path)));
  return it == databases().end() ? nullptr : it->second;
}

// Rooted, or on Windows on a drive ("C:/data"): not under the data directory.
bool absolutePath(const std::string& p) {
#ifdef _WIN32
  if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') return true;
#endif
  return !p.empty() && p[0] == '/';
}

std::string expandedPath(const std::string& canonical) {
  return absolutePath(canonical) ? canonical : dataDirectory() + "/" + canonical;
}

std::string nativeSeparators(std::string path) {
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '/', '\\');
#endif
  return path;
}

}  // namespace store
}  // namespace standin

using standin::store::Database;

// ---- Opening, creating, deleting ----

namespace {

STATUS openDb(const char* path, DHANDLE* rethDB, TIMEDATE* retDataModified,
              TIMEDATE* retNonDataModified) {
  if (rethDB == nullptr) return ERR_INVALID_ARGUMENT;
  return store::withDatabaseAt(path, [&](Database& db) {
    *rethDB = store::openDatabase(db.shared_from_this());
    if (retDataModified != nullptr) *retDataModified = db.state.dataModified;
    if (retNonDataModified != nullptr) *retNonDataModified = db.state.nonDataModified;
  });
}

STATUS deleteDb(const char* path) {
  return store::withDatabaseAt(path, [](Database& db) {
    if (db.openHandles > 0) return ERR_DB_IN_USE;
    db.removed = true;
    standin::databases().erase(db.key);
    return NOERROR;
  });
}

}  // namespace

STATUS NSFDbOpen(const char* path, DHANDLE* rethDB) {
  Call call(__func__);
  call.text("path", path).ptr("rethDB", rethDB);
  if (STATUS s = call.begin()) return s;
  return openDb(path, rethDB, nullptr, nullptr);
}

// The names list and the options are accepted and not used: every user may do anything.
STATUS NSFDbOpenExtended(const char* path, WORD options, DHANDLE hNames, TIMEDATE* modifiedTime,
                         DHANDLE* rethDB, TIMEDATE* retDataModified,
                         TIMEDATE* retNonDataModified) {
  Call call(__func__);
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
  Call call(__func__);
  call.handle("hDB", hDB);
  if (STATUS s = call.begin()) return s;
  return store::closeDatabase(hDB) ? NOERROR : ERR_INVALID_HANDLE;
}

STATUS NSFDbReopen(DHANDLE hDB, DHANDLE* rethDB) {
  Call call(__func__);
  call.handle("hDB", hDB).ptr("rethDB", rethDB);
  if (STATUS s = call.begin()) return s;
  if (rethDB == nullptr) return ERR_INVALID_ARGUMENT;
  return store::withDatabase(hDB, [&](Database& db) {
    if (db.removed) return ERR_FILE_NOT_FOUND;
    *rethDB = store::openDatabase(db.shared_from_this());
    return NOERROR;
  });
}

STATUS NSFDbCreate(const char* path, WORD dbClass, BOOL forceCreation) {
  Call call(__func__);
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
  db->state.acl = standin::AclList::initial(store::userName());
  all.emplace(key, std::move(db));
  return NOERROR;
}

STATUS NSFDbDelete(const char* path) {
  Call call(__func__);
  call.text("path", path);
  if (STATUS s = call.begin()) return s;
  return deleteDb(path);
}

STATUS NSFDbDeleteExtended(const char* path, DWORD flags) {
  Call call(__func__);
  call.text("path", path).arg("flags", flags);
  if (STATUS s = call.begin()) return s;
  return deleteDb(path);
}

// ---- Names lists and changed databases ----

// A memory handle: NAMES_LIST (NumNames, License zero, Authenticated 1), then NumNames
// zero-terminated names. A null or empty name stands for the runtime's user.
STATUS NSFBuildNamesList(const char* userName, DWORD flags, DHANDLE* rethNamesList) {
  Call call(__func__);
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
  Call call(__func__);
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
        out.append(store::nativeSeparators(db->canonical).c_str(), db->canonical.size() + 1);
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
  Call call(__func__);
  call.handle("hDB", hDB).arg("flags", flags);
  if (STATUS s = call.begin()) return s;
  return store::withDatabase(hDB, [&](Database& db) {
    if (db.saved) return ERR_TRANSACTION_ACTIVE;
    db.saved = std::make_unique<store::DbState>(db.state);
    return NOERROR;
  });
}

namespace {

STATUS commit(DHANDLE hDB) {
  return store::withDatabase(hDB, [](Database& db) {
    if (!db.saved) return ERR_NO_TRANSACTION;
    db.saved.reset();
    return NOERROR;
  });
}

}  // namespace

STATUS NSFTransactionCommit(DHANDLE hDB, DWORD flags) {
  Call call(__func__);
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
  Call call(__func__);
  call.handle("hDB", hDB);
  if (STATUS s = call.begin()) return s;
  return store::withDatabase(hDB, [](Database& db) {
    if (!db.saved) return ERR_NO_TRANSACTION;
    db.state = std::move(*db.saved);
    db.saved.reset();
    return NOERROR;
  });
}
