// ID files and keys (kfm.h): key-file contexts, the ID vault and IDs kept in profile
// notes. The file format and its cryptography are in idfile.cpp; this file finds the
// bytes (a file, a vault note, a profile note) and keeps the open contexts.
//
// Passwords are never recorded: a call's record shows "***" for any password given (null
// stays null), and the stand-in keeps no copy of one beyond the key derivation.
#include "idfile.h"
#include "nsf_store.h"

#include <notesapi/kfm.h>
#include <notesapi/profile.h>
#include <notesapi/standin_control.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

using standin::Call;
namespace idfile = standin::idfile;
namespace store = standin::store;

namespace standin {
namespace {

// ---- Settings ----

// The vault database; the items of a user's vault note.
constexpr const char* kVaultSetting = "StandinIdVault";
constexpr const char* kVaultDefault = "IDVault.nsf";
constexpr const char* kVaultUserItem = "IDVaultUser";          // text: whose ID it is
constexpr const char* kVaultFileItem = "$FILE";                // the ID file, attached
constexpr const char* kVaultEscrowItem = "$IDVaultEscrow";     // the vault's seal of the key
constexpr const char* kVaultDownloadsItem = "IDVaultDownloads";  // number, after a reset


// The key derivation's rounds for IDs sealed from now on. The default is what a real
// deployment would want; tests set a small count so that each seal takes microseconds.
constexpr uint32_t kDefaultIterations = 200'000;

uint32_t iterations() {
  const std::string text = store::setting("StandinIdFileIterations", "");
  char* end = nullptr;
  const unsigned long long n = std::strtoull(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || n == 0 || n > idfile::kMaxIterations) return kDefaultIterations;
  return static_cast<uint32_t>(n);
}

// What a call records for a password: never its bytes.
const char* masked(const char* password) { return password != nullptr ? "***" : nullptr; }

// ---- Key-file contexts ----

// Pointer-sized, never dereferenced: a counter under a tag in the top bits, so a caller
// that cuts a context to 32 bits hands back a value that names none, and a closed one is
// never handed out again.
constexpr uint64_t kContextTag = 0x4B46000000000000ull;

struct Context {
  std::string userName;
  std::string publicKey;
  idfile::Secret privateKey;
};

class Contexts {
 public:
  KFHANDLE add(idfile::Identity id) {
    uint64_t value;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      value = kContextTag | ++counter_;
      open_.emplace(value, Context{std::move(id.userName), std::move(id.publicKey),
                                   std::move(id.privateKey)});
    }
    kind_.opened();
    return reinterpret_cast<KFHANDLE>(static_cast<uintptr_t>(value));
  }

  // False for a context that is not open.
  bool close(KFHANDLE h) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (open_.erase(reinterpret_cast<uintptr_t>(h)) == 0) return false;
    }
    kind_.closed();
    return true;
  }

  // The user of the newest open context: the ID in use. Nothing when none is open.
  std::optional<std::string> currentUser() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (open_.empty()) return std::nullopt;
    return open_.rbegin()->second.userName;
  }

 private:
  HandleKind kind_{"keyfile"};
  std::mutex mutex_;
  std::map<uint64_t, Context> open_;  // in order of opening
  uint64_t counter_ = 0;
};

Contexts& contexts() {
  static auto* c = new Contexts;
  return *c;
}

// ---- Notes that carry an ID ----

const store::Item* itemOf(const store::Note& note, const char* name) {
  for (const auto& item : note.items)
    if (store::sameName(item.name, name, std::strlen(name))) return &item;
  return nullptr;
}

bool textIs(const store::Note& note, const char* name, const std::string& value) {
  const store::Item* item = itemOf(note, name);
  return item != nullptr && item->type == TYPE_TEXT && store::sameName(item->data, value.data(), value.size());
}

// The object ID of the note's first attachment (the layout NSFNoteAttachFile stores:
// DWORD object ID first); nothing when it has none.
std::optional<DWORD> firstAttachment(const store::Note& note) {
  for (const auto& item : note.items) {
    if (item.type != TYPE_OBJECT || item.data.size() < 12) continue;
    DWORD id;
    std::memcpy(&id, item.data.data(), sizeof id);
    return id;
  }
  return std::nullopt;
}

// Under the store mutex: the bytes of the note's attached ID file.
STATUS attachedId(const store::Database& db, const store::Note& note, std::string& data) {
  const std::optional<DWORD> object = firstAttachment(note);
  if (!object) return ERR_NO_ID_ATTACHED;
  auto it = db.state.objects.find(*object);
  if (it == db.state.objects.end()) return ERR_OBJECT_NOT_FOUND;
  data = it->second.data;
  return NOERROR;
}

// Under the store mutex: the live vault note of the user (a vault entry has its file and
// its escrow); null when there is none.
store::Note* vaultNote(store::Database& vault, const std::string& user) {
  for (auto& [id, note] : vault.state.notes) {
    if (note.deleted || !textIs(note, kVaultUserItem, user)) continue;
    const store::Item* escrow = itemOf(note, kVaultEscrowItem);
    if (escrow != nullptr && firstAttachment(note)) return &note;
  }
  return nullptr;
}

std::string vaultPath() { return store::setting(kVaultSetting, kVaultDefault); }

store::Item attachmentItem(DWORD objectId, size_t size, const std::string& fileName) {
  store::Item item;
  item.name = kVaultFileItem;
  item.type = TYPE_OBJECT;
  const DWORD size32 = static_cast<DWORD>(size);
  const WORD encoding = 0;
  const WORD nameLength = static_cast<WORD>(fileName.size());
  item.data.append(reinterpret_cast<const char*>(&objectId), 4);
  item.data.append(reinterpret_cast<const char*>(&size32), 4);
  item.data.append(reinterpret_cast<const char*>(&encoding), 2);
  item.data.append(reinterpret_cast<const char*>(&nameLength), 2);
  item.data += fileName;
  return item;
}

// Replaces every item of the item's name by it (or adds it at the end).
void setItem(store::Note& note, store::Item item) {
  for (auto it = note.items.begin(); it != note.items.end();) {
    if (store::sameName(it->name, item.name.data(), item.name.size())) {
      it = note.items.erase(it);
    } else {
      ++it;
    }
  }
  note.items.push_back(std::move(item));
}

store::Item numberItem(const char* name, double value) {
  store::Item item;
  item.name = name;
  item.type = TYPE_NUMBER;
  item.flags = ITEM_SUMMARY;
  item.data.assign(reinterpret_cast<const char*>(&value), sizeof value);
  return item;
}

// A copy of the attachment object of a vault note replaced by `file`.
void replaceVaultFile(store::Database& db, store::Note& note, const std::string& file) {
  const DWORD objectId = *firstAttachment(note);
  db.state.objects[objectId].data = file;
  for (auto& item : note.items) {
    if (item.type != TYPE_OBJECT || item.data.size() < 12) continue;
    const DWORD size = static_cast<DWORD>(file.size());
    std::memcpy(item.data.data() + 4, &size, sizeof size);
    break;
  }
}

}  // namespace
}  // namespace standin

using standin::contexts;

// ---------------------------------------------------------------------------------------
// The API.

STATUS SECKFMOpen(KFHANDLE* phKFC, const char* pIDFileName, const char* pPassword, DWORD dwFlags,
                  DWORD dwReservedFlags, void* pReserved) {
  Call call(__func__);
  call.ptr("phKFC", phKFC)
      .text("pIDFileName", pIDFileName)
      .text("pPassword", standin::masked(pPassword))
      .arg("dwFlags", dwFlags)
      .arg("dwReservedFlags", dwReservedFlags)
      .ptr("pReserved", pReserved);
  if (STATUS s = call.begin()) return s;
  if (phKFC == nullptr || pPassword == nullptr) return ERR_INVALID_ARGUMENT;
  const std::string path = pIDFileName != nullptr && *pIDFileName != '\0'
                               ? std::string(pIDFileName)
                               : store::setting("KeyFilename", "");
  std::string data;
  if (STATUS s = idfile::readFile(path.c_str(), data)) return s;
  idfile::Identity id;
  if (STATUS s = idfile::open(data, pPassword, id)) return s;
  *phKFC = contexts().add(std::move(id));
  return standin::afterWork("SECKFMOpen.after");
}

STATUS SECKFMClose(KFHANDLE* phKFC, DWORD dwFlags, DWORD dwReservedFlags, void* pReserved) {
  Call call(__func__);
  call.ptr("phKFC", phKFC);
  if (phKFC != nullptr) call.arg("hKFC", reinterpret_cast<uintptr_t>(*phKFC));
  call.arg("dwFlags", dwFlags).arg("dwReservedFlags", dwReservedFlags).ptr("pReserved", pReserved);
  if (STATUS s = call.begin()) return s;
  if (phKFC == nullptr) return ERR_INVALID_ARGUMENT;
  if (!contexts().close(*phKFC)) return ERR_INVALID_HANDLE;
  *phKFC = nullptr;
  return NOERROR;
}

STATUS SECKFMGetUserName(char* retUserName) {
  Call call(__func__);
  call.ptr("retUserName", retUserName);
  if (STATUS s = call.begin()) return s;
  if (retUserName == nullptr) return ERR_INVALID_ARGUMENT;
  const std::optional<std::string> user = contexts().currentUser();
  store::copyText(user ? *user : store::userName(), retUserName, MAXUSERNAME + 1);
  return NOERROR;
}

STATUS SECidfGet(const char* pUserName, const char* pPassword, const char* pPutIDFileHere,
                 KFHANDLE* phKFC, const char* pServerName, DWORD dwReservedFlags,
                 WORD wReservedType, void* pReserved) {
  Call call(__func__);
  call.text("pUserName", pUserName)
      .text("pPassword", standin::masked(pPassword))
      .text("pPutIDFileHere", pPutIDFileHere)
      .ptr("phKFC", phKFC)
      .text("pServerName", pServerName)
      .arg("dwReservedFlags", dwReservedFlags)
      .arg("wReservedType", wReservedType)
      .ptr("pReserved", pReserved);
  if (STATUS s = call.begin()) return s;
  if (pUserName == nullptr || *pUserName == '\0' || pPassword == nullptr) return ERR_INVALID_ARGUMENT;
  const std::string vaultPath = standin::vaultPath();
  std::string data;
  STATUS s = store::withDatabaseAt(vaultPath.c_str(), [&](store::Database& vault) {
    const store::Note* note = standin::vaultNote(vault, pUserName);
    return note != nullptr ? standin::attachedId(vault, *note, data) : ERR_ID_NOT_IN_VAULT;
  });
  if (s != NOERROR) return s;
  // The key derivation runs without the store's lock: it is slow by design.
  idfile::Identity id;
  if (STATUS s = idfile::open(data, pPassword, id)) return s;
  if (pPutIDFileHere != nullptr && *pPutIDFileHere != '\0') {
    if (STATUS s = idfile::writePrivateFile(pPutIDFileHere, data)) return s;
  }
  if (phKFC == nullptr) return NOERROR;
  *phKFC = contexts().add(std::move(id));
  return standin::afterWork("SECidfGet.after");
}

STATUS SECidvResetUserPassword(const char* pServer, const char* pUserName, const char* pPassword,
                               WORD wDownloadCount, DWORD dwReservedFlags, void* pReserved) {
  Call call(__func__);
  call.text("pServer", pServer)
      .text("pUserName", pUserName)
      .text("pPassword", standin::masked(pPassword))
      .arg("wDownloadCount", wDownloadCount)
      .arg("dwReservedFlags", dwReservedFlags)
      .ptr("pReserved", pReserved);
  if (STATUS s = call.begin()) return s;
  if (pUserName == nullptr || pPassword == nullptr) return ERR_INVALID_ARGUMENT;
  const std::string vaultPath = standin::vaultPath();
  const std::string user = pUserName;
  std::string escrow;
  NOTEID noteId = 0;
  STATUS s = store::withDatabaseAt(vaultPath.c_str(), [&](store::Database& vault) {
    const store::Note* note = standin::vaultNote(vault, user);
    if (note == nullptr) return ERR_ID_NOT_IN_VAULT;
    escrow = standin::itemOf(*note, standin::kVaultEscrowItem)->data;
    noteId = note->id;
    return NOERROR;
  });
  if (s != NOERROR) return s;
  // Unsealed and sealed again without the store's lock, as in a fetch.
  idfile::Identity id;
  if ((s = idfile::unescrow(escrow, user, id))) return s;
  std::string file;
  if ((s = idfile::seal(id, pPassword, standin::iterations(), file))) return s;

  return store::withDatabaseAt(vaultPath.c_str(), [&](store::Database& vault) {
    store::Note* note = store::findNote(vault, noteId);
    // Deleted or replaced meanwhile: the entry this reset was for is gone.
    if (note == nullptr || standin::vaultNote(vault, user) != note) return ERR_ID_NOT_IN_VAULT;
    standin::replaceVaultFile(vault, *note, file);
    standin::setItem(*note, standin::numberItem(standin::kVaultDownloadsItem, wDownloadCount));
    store::stampUpdate(vault, *note);
    return NOERROR;
  });
}

STATUS SECExtractIdFileFromDB(DHANDLE hDB, const char* pProfileNoteName,
                              WORD wProfileNoteNameLength, const char* pUserName,
                              WORD wUserNameLength, const char* pPassword,
                              const char* pPutIDFileHere, DWORD dwReservedFlags, void* pReserved) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .text("pProfileNoteName", pProfileNoteName, pProfileNoteName ? wProfileNoteNameLength : 0)
      .arg("wProfileNoteNameLength", wProfileNoteNameLength)
      .text("pUserName", pUserName, pUserName ? wUserNameLength : 0)
      .arg("wUserNameLength", wUserNameLength)
      .text("pPassword", standin::masked(pPassword))
      .text("pPutIDFileHere", pPutIDFileHere)
      .arg("dwReservedFlags", dwReservedFlags)
      .ptr("pReserved", pReserved);
  if (STATUS s = call.begin()) return s;
  if (pProfileNoteName == nullptr || wProfileNoteNameLength == 0 || pPassword == nullptr ||
      pPutIDFileHere == nullptr || *pPutIDFileHere == '\0')
    return ERR_INVALID_ARGUMENT;
  const std::string profile(pProfileNoteName, wProfileNoteNameLength);
  const std::string user = pUserName != nullptr ? std::string(pUserName, wUserNameLength) : "";
  std::string data;
  STATUS s = store::withDatabase(hDB, [&](store::Database& db) {
    const store::Note* profileNote = store::findProfile(db, profile, user);
    return profileNote != nullptr ? standin::attachedId(db, *profileNote, data) : ERR_NOTE_NOT_FOUND;
  });
  if (s != NOERROR) return s;
  idfile::Identity id;
  if (STATUS s = idfile::open(data, pPassword, id)) return s;
  return idfile::writePrivateFile(pPutIDFileHere, data);
}

// ---------------------------------------------------------------------------------------
// Test control: making IDs and filling the vault, which a server's administration does.

STATUS StandinMakeIdFile(const char* path, const char* userName, const char* password) {
  if (path == nullptr || userName == nullptr || password == nullptr) return ERR_INVALID_ARGUMENT;
  idfile::Identity id;
  if (STATUS s = idfile::generate(userName, id)) return s;
  std::string file;
  if (STATUS s = idfile::seal(id, password, standin::iterations(), file)) return s;
  return idfile::writePrivateFile(path, file);
}

STATUS StandinIdVaultDeposit(const char* idFile, const char* password) {
  if (password == nullptr) return ERR_INVALID_ARGUMENT;
  std::string data;
  if (STATUS s = idfile::readFile(idFile, data)) return s;
  idfile::Identity id;
  if (STATUS s = idfile::open(data, password, id)) return s;
  std::string escrow;
  if (STATUS s = idfile::escrow(id, escrow)) return s;

  const std::string vaultPath = standin::vaultPath();
  return store::withDatabaseAt(vaultPath.c_str(), [&](store::Database& vault) {
    store::Item escrowItem{standin::kVaultEscrowItem, 0, TYPE_INVALID_OR_UNKNOWN, escrow};
    if (store::Note* note = standin::vaultNote(vault, id.userName)) {
      standin::replaceVaultFile(vault, *note, data);
      standin::setItem(*note, std::move(escrowItem));
      store::stampUpdate(vault, *note);
      return NOERROR;
    }
    store::Note fresh;
    fresh.oid.File = vault.replica.ID;
    fresh.oid.Note = standin::clockTick();
    const DWORD objectId = vault.state.nextObjectId++;
    vault.state.objects[objectId] = store::Object{data, TYPE_OBJECT, NOTE_CLASS_DOCUMENT};
    fresh.items.push_back({standin::kVaultUserItem, ITEM_SUMMARY, TYPE_TEXT, id.userName});
    fresh.items.push_back(standin::attachmentItem(objectId, data.size(), "user.id"));
    fresh.items.push_back(std::move(escrowItem));
    store::stampUpdate(vault, fresh);
    const NOTEID noteId = fresh.id;
    vault.state.notes[noteId] = std::move(fresh);
    return NOERROR;
  });
}
