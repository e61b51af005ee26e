// Profiles: notes found by profile name and user rather than by note ID. A profile is an
// ordinary document that carries its name in $ProfileName and its user, if any, in
// $ProfileUser (both compared without regard to case); at most one live note holds a
// name and user. Profiles are stored by these functions directly: they announce nothing
// to extensions.
#include <notesapi/profile.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "formula.h"

using standin::Call;
namespace store = standin::store;

namespace standin {
namespace {

using formula::sameName;

constexpr size_t kMaxNameLength = 255;

struct Key {
  std::string name;
  std::string user;  // empty: the database-wide profile
};

// False for a missing profile name.
bool keyOf(const char* name, WORD nameLength, const char* user, WORD userLength, Key& out) {
  if (name == nullptr || nameLength == 0) return false;
  out.name.assign(name, nameLength);
  if (user != nullptr) out.user.assign(user, userLength);
  return true;
}

const store::Item* textItem(const std::vector<store::Item>& items, const char* name) {
  for (const auto& item : items)
    if (item.type == TYPE_TEXT && sameName(item.name, name)) return &item;
  return nullptr;
}

// The profile key a stored note carries; nothing for a stub or an ordinary note.
std::optional<Key> keyOfNote(const store::Note& note) {
  if (note.deleted) return std::nullopt;
  const store::Item* name = textItem(note.items, PROFILE_NAME_ITEM);
  if (name == nullptr || name->data.empty()) return std::nullopt;
  const store::Item* user = textItem(note.items, PROFILE_USER_ITEM);
  return Key{name->data, user != nullptr ? user->data : std::string()};
}

// Under the store mutex: the live profile of the key, or null.
store::Note* findProfile(store::Database& db, const Key& key) { return store::findProfile(db, key.name, key.user); }

std::vector<store::Item> keyItems(const Key& key) {
  std::vector<store::Item> out{{PROFILE_NAME_ITEM, ITEM_SUMMARY, TYPE_TEXT, key.name}};
  if (!key.user.empty()) out.push_back({PROFILE_USER_ITEM, ITEM_SUMMARY, TYPE_TEXT, key.user});
  return out;
}

// Replaces every item of the name with `item`, where the first of them stood.
void replaceItem(std::vector<store::Item>& items, store::Item item) {
  size_t position = items.size();
  for (size_t i = items.size(); i-- > 0;) {
    if (!sameName(items[i].name, item.name)) continue;
    items.erase(items.begin() + static_cast<long>(i));
    position = i;
  }
  items.insert(items.begin() + static_cast<long>(position), std::move(item));
}

// Under the store mutex: pools the items into an open note; false (nothing pooled) when
// memory runs out.
bool pool(store::OpenNote& note, const std::vector<store::Item>& items) {
  for (const auto& item : items) {
    if (store::addItem(note, item, note.items.size())) continue;
    for (auto& i : note.items) poolFree(i.pool);
    note.items.clear();
    return false;
  }
  return true;
}

store::Note newProfile(const store::Database& db, const Key& key) {
  store::Note note;
  note.oid.File = db.replica.ID;
  note.oid.Note = clockTick();
  note.items = keyItems(key);
  return note;
}

}  // namespace
}  // namespace standin

using standin::Key;

STATUS NSFProfileOpen(DHANDLE hDB, const char* profileName, WORD profileNameLength,
                      const char* userName, WORD userNameLength, BOOL copyProfile,
                      DHANDLE* rethProfileNote) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .text("profileName", profileName, profileNameLength)
      .arg("profileNameLength", profileNameLength)
      .text("userName", userName, userNameLength)
      .arg("userNameLength", userNameLength)
      .arg("copyProfile", copyProfile)
      .ptr("rethProfileNote", rethProfileNote);
  if (STATUS s = call.begin()) return s;
  Key key;
  if (rethProfileNote == nullptr || !standin::keyOf(profileName, profileNameLength, userName, userNameLength, key))
    return ERR_INVALID_ARGUMENT;
  auto note = std::make_shared<store::OpenNote>();
  note->hDB = hDB;
  const STATUS s = store::withDatabase(hDB, [&](store::Database& db) {
    note->db = db.shared_from_this();
    const store::Note* stored = standin::findProfile(db, key);
    const store::Note profile = stored != nullptr ? *stored : standin::newProfile(db, key);
    note->header = profile;
    note->header.items.clear();
    return standin::pool(*note, profile.items) ? NOERROR : ERR_INSUFFICIENT_MEMORY;
  });
  if (s != NOERROR) return s;
  *rethProfileNote = store::openNote(std::move(note));
  return standin::afterWork("NSFProfileOpen.after");
}

// Saves the open note as the profile of the name and user. A new note takes the place
// (note ID and UNID) of a stored profile of the same name and user; a stored note
// renamed onto another profile's name and user turns that one into a deletion stub.
STATUS NSFProfileUpdate(DHANDLE hProfile, const char* profileName, WORD profileNameLength,
                        const char* userName, WORD userNameLength) {
  Call call(__func__);
  call.handle("hProfile", hProfile)
      .text("profileName", profileName, profileNameLength)
      .arg("profileNameLength", profileNameLength)
      .text("userName", userName, userNameLength)
      .arg("userNameLength", userNameLength);
  if (STATUS s = call.begin()) return s;
  Key key;
  if (!standin::keyOf(profileName, profileNameLength, userName, userNameLength, key))
    return ERR_INVALID_ARGUMENT;
  return store::withNote(hProfile, [&](store::OpenNote& note) {
    store::Database& db = *note.db;
    if (db.removed) return ERR_FILE_NOT_FOUND;
    store::Note& header = note.header;
    const store::Note* stored = header.id != 0 ? store::findNote(db, header.id) : nullptr;
    if (stored != nullptr && stored->deleted) return ERR_NOTE_DELETED;
    // The open note carries its key from now on, whatever it carried before.
    for (size_t i = note.items.size(); i-- > 0;) {
      const std::string& name = note.items[i].item.name;
      if (standin::sameName(name, PROFILE_NAME_ITEM) || standin::sameName(name, PROFILE_USER_ITEM))
        store::retireItem(note, i);
    }
    size_t position = 0;
    for (auto& item : standin::keyItems(key))
      if (!store::addItem(note, std::move(item), position++)) return ERR_INSUFFICIENT_MEMORY;
    if (store::Note* other = standin::findProfile(db, key); other != nullptr && other->id != header.id) {
      if (header.id == 0) {
        header.id = other->id;
        header.oid = other->oid;
        header.added = other->added;
      } else {
        store::makeStub(db, *other);
      }
    }
    store::stampUpdate(db, header);
    store::Note copy = header;
    for (const auto& item : note.items) copy.items.push_back(item.item);
    db.state.notes[header.id] = std::move(copy);
    return NOERROR;
  });
}

// The profile becomes a deletion stub.
STATUS NSFProfileDelete(DHANDLE hDB, const char* profileName, WORD profileNameLength,
                        const char* userName, WORD userNameLength) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .text("profileName", profileName, profileNameLength)
      .arg("profileNameLength", profileNameLength)
      .text("userName", userName, userNameLength)
      .arg("userNameLength", userNameLength);
  if (STATUS s = call.begin()) return s;
  Key key;
  if (!standin::keyOf(profileName, profileNameLength, userName, userNameLength, key))
    return ERR_INVALID_ARGUMENT;
  return store::withDatabase(hDB, [&](store::Database& db) {
    store::Note* profile = standin::findProfile(db, key);
    if (profile == nullptr) return ERR_PROFILE_NOT_FOUND;
    store::makeStub(db, *profile);
    return NOERROR;
  });
}

// The names reach the callback with their lengths, each followed by '|' rather than a
// NUL; a profile without a user gives a null user name and length 0. The flags are not
// used. The first non-zero answer ends the walk and is returned.
STATUS NSFProfileEnum(DHANDLE hDB, const char* profileName, WORD profileNameLength,
                      NSFPROFILEENUMPROC callback, void* context, DWORD flags) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .text("profileName", profileName, profileNameLength)
      .arg("profileNameLength", profileNameLength)
      .ptr("callback", callback)
      .ptr("context", context)
      .arg("flags", flags);
  if (STATUS s = call.begin()) return s;
  if (callback == nullptr) return ERR_INVALID_ARGUMENT;
  const bool all = profileName == nullptr || profileNameLength == 0;
  const std::string wanted = all ? std::string() : std::string(profileName, profileNameLength);
  std::vector<std::pair<NOTEID, Key>> profiles;
  const STATUS s = store::withDatabase(hDB, [&](store::Database& db) {
    for (const auto& [id, note] : db.state.notes) {
      auto key = standin::keyOfNote(note);
      if (key && (all || standin::sameName(key->name, wanted))) profiles.emplace_back(id, *key);
    }
  });
  if (s != NOERROR) return s;
  for (const auto& [id, key] : profiles) {
    const std::string name = key.name + "|";
    const std::string user = key.user + "|";
    const bool hasUser = !key.user.empty();
    if (STATUS s = callback(hDB, context, name.data(), static_cast<WORD>(key.name.size()),
                            hasUser ? user.data() : nullptr,
                            hasUser ? static_cast<WORD>(key.user.size()) : 0, id))
      return s;
  }
  return NOERROR;
}

STATUS NSFProfileGetField(DHANDLE hDB, const char* profileName, WORD profileNameLength,
                          const char* userName, WORD userNameLength, const char* fieldName,
                          WORD fieldNameLength, WORD* retDatatype, BLOCKID* retbhValue,
                          DWORD* retValueLength) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .text("profileName", profileName, profileNameLength)
      .arg("profileNameLength", profileNameLength)
      .text("userName", userName, userNameLength)
      .arg("userNameLength", userNameLength)
      .text("fieldName", fieldName, fieldNameLength)
      .arg("fieldNameLength", fieldNameLength)
      .ptr("retDatatype", retDatatype)
      .ptr("retbhValue", retbhValue)
      .ptr("retValueLength", retValueLength);
  if (STATUS s = call.begin()) return s;
  Key key;
  if (!standin::keyOf(profileName, profileNameLength, userName, userNameLength, key) ||
      fieldName == nullptr || fieldNameLength == 0 || retbhValue == nullptr)
    return ERR_INVALID_ARGUMENT;
  WORD type = 0;
  std::string value;
  const STATUS s = store::withDatabase(hDB, [&](store::Database& db) {
    const store::Note* profile = standin::findProfile(db, key);
    if (profile == nullptr) return ERR_PROFILE_NOT_FOUND;
    const std::string_view field(fieldName, fieldNameLength);
    auto item = std::find_if(profile->items.begin(), profile->items.end(),
                             [&](const store::Item& i) { return standin::sameName(i.name, field); });
    if (item == profile->items.end()) return ERR_ITEM_NOT_FOUND;
    type = item->type;
    value.assign(reinterpret_cast<const char*>(&type), sizeof type);
    value += item->data;
    return NOERROR;
  });
  if (s != NOERROR) return s;
  const DHANDLE h = standin::memoryCopy(value.data(), value.size());
  if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  *retbhValue = BLOCKID{h, 0};
  if (retDatatype != nullptr) *retDatatype = type;
  if (retValueLength != nullptr) *retValueLength = static_cast<DWORD>(value.size());
  return NOERROR;
}

STATUS NSFProfileSetField(DHANDLE hDB, const char* profileName, WORD profileNameLength,
                          const char* userName, WORD userNameLength, const char* fieldName,
                          WORD fieldNameLength, WORD datatype, const void* value,
                          DWORD valueLength) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .text("profileName", profileName, profileNameLength)
      .arg("profileNameLength", profileNameLength)
      .text("userName", userName, userNameLength)
      .arg("userNameLength", userNameLength)
      .text("fieldName", fieldName, fieldNameLength)
      .arg("fieldNameLength", fieldNameLength)
      .arg("datatype", datatype)
      .ptr("value", value)
      .arg("valueLength", valueLength);
  if (STATUS s = call.begin()) return s;
  Key key;
  if (!standin::keyOf(profileName, profileNameLength, userName, userNameLength, key) ||
      fieldName == nullptr || fieldNameLength == 0 || fieldNameLength > standin::kMaxNameLength ||
      (value == nullptr && valueLength != 0))
    return ERR_INVALID_ARGUMENT;
  if (valueLength > standin::kMaxBlockSize) return ERR_INSUFFICIENT_MEMORY;
  store::Item item{std::string(fieldName, fieldNameLength), ITEM_SUMMARY, datatype,
                   value != nullptr ? std::string(static_cast<const char*>(value), valueLength)
                                    : std::string()};
  return store::withDatabase(hDB, [&](store::Database& db) {
    if (db.removed) return ERR_FILE_NOT_FOUND;
    store::Note* profile = standin::findProfile(db, key);
    store::Note created;
    if (profile == nullptr) {
      created = standin::newProfile(db, key);
      profile = &created;
    }
    standin::replaceItem(profile->items, std::move(item));
    store::stampUpdate(db, *profile);
    if (profile == &created) db.state.notes[created.id] = std::move(created);
    return NOERROR;
  });
}
