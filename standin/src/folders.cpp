// Folders: view design notes flagged 'F', whose membership the database keeps in
// DbState::folders with a log of every change (DbState::folderLog), so that "changes since
// T" is membership now against membership at T, and a rollback restores both.
//
// A folder's name is the first part of its $TITLE; nesting is by '\' in the name, so the
// subfolders of "A" are the folders named "A\...". Names are compared without regard to
// case (ASCII), against the names and aliases of every view and folder.
#include "folder_model.h"

#include <notesapi/folder.h>
#include <notesapi/nsf.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using standin::Call;
namespace store = standin::store;
namespace design = standin::design;

namespace standin {
namespace design {

namespace {

// Answers the first item whose name store::sameName accepts, so a later item of the same name is
// ignored. The pointer leads into note.items and holds only until that vector changes.
const store::Item* itemOf(const store::Note& note, const char* name) {
  for (const auto& item : note.items)
    if (store::sameName(item.name, name, std::strlen(name))) return &item;
  return nullptr;
}

// Folds the letters A to Z by hand, so the result does not depend on the locale. Other bytes stay
// as they are and the length never changes, which renameTree needs when it cuts a prefix off by
// size.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

// Reads the item's stored data directly for plain text and parses it for a text list. A list
// holding "A" and "B" gives "A|B", the same form as a plain text $TITLE, so titles() splits both
// alike.
std::string itemText(const store::Note& note, const char* name) {
  const store::Item* item = itemOf(note, name);
  if (item == nullptr) return std::string();
  if (item->type == TYPE_TEXT) return item->data;
  if (item->type == TYPE_TEXT_LIST) {
    std::vector<std::string> entries;
    // A list that cannot be parsed counts as empty, just like a missing item.
    if (!store::parseTextList(item->data, entries)) return std::string();
    std::string out;
    for (size_t i = 0; i < entries.size(); ++i) out += (i ? "|" : "") + entries[i];
    return out;
  }
  return std::string();
}

// Splits at every '|'. For "A|B" the first pass finds the bar at 1 and stores "A", then start
// becomes 2 and "B" is stored as the rest. An empty title still passes through push_back once, so
// the callers may use front() without a check.
std::vector<std::string> titles(const store::Note& note) {
  std::vector<std::string> out;
  const std::string title = itemText(note, VIEW_TITLE_ITEM);
  size_t start = 0;
  for (;;) {
    const size_t bar = title.find('|', start);
    out.push_back(title.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

bool sameText(const std::string& a, const std::string& b) { return lower(a) == lower(b); }

// The class is tested as a bit, so a note with further class bits still counts. A deletion stub
// never counts, whatever its class.
bool isView(const store::Note& note) {
  return !note.deleted && (note.noteClass & NOTE_CLASS_VIEW) != 0;
}

// Since isView is asked first, a deleted folder is not a folder any more and drops out of every
// search built on this test.
bool isFolder(const store::Note& note) {
  return isView(note) && itemText(note, DESIGN_FLAGS_ITEM).find(DESIGN_FLAG_FOLDER_VIEW) !=
                             std::string::npos;
}

// Compares the database objects behind the handles, not the handles, so two different handles to
// one database pass.
STATUS sameDatabase(DHANDLE hViewDB, DHANDLE hDataDB) {
  store::DatabasePtr view = store::database(hViewDB);
  store::DatabasePtr data = store::database(hDataDB);
  // Checked before the comparison, because two unknown handles would both give an empty pointer
  // and compare equal.
  if (!view || !data) return ERR_INVALID_HANDLE;
  return view == data ? NOERROR : ERR_FOLDER_SPLIT_DB;
}

// Leaves `out` untouched on failure. The note it gives belongs to the database and may be used
// only while the store mutex is held.
STATUS folderAt(store::Database& db, NOTEID id, store::Note*& out) {
  store::Note* note = store::findNote(db, id);
  if (note == nullptr) return ERR_NOTE_NOT_FOUND;
  // Has to come before the folder test: isFolder is false for a deleted note too, and the caller
  // would be told ERR_NOT_A_FOLDER instead.
  if (note->deleted) return ERR_NOTE_DELETED;
  if (!isFolder(*note)) return ERR_NOT_A_FOLDER;
  out = note;
  return NOERROR;
}

// Changes only the first item of that name and does not stamp the note; the caller does that once
// its edits are done.
void setText(store::Note& note, const char* name, const std::string& value) {
  for (auto& item : note.items) {
    if (store::sameName(item.name, name, std::strlen(name))) {
      // The type is set along with the data because the item may have been a text list, whose data
      // has another layout than plain text.
      item.type = TYPE_TEXT;
      item.data = value;
      return;
    }
  }
  note.items.push_back(store::Item{name, ITEM_SUMMARY, TYPE_TEXT, value});
}

}  // namespace design

namespace {

// A name refused before anything changes: empty, or with a zero byte inside.
bool validName(const char* name, WORD length) {
  // The null and length tests must stand before memchr, which may not be given a null pointer. The
  // name is counted by `length` and needs no terminating zero.
  return name != nullptr && length > 0 && std::memchr(name, 0, length) == nullptr;
}

// Whether a live view or folder other than those in `except` has `name` as its name or
// an alias.
bool nameTaken(store::Database& db, const std::string& name, const std::set<NOTEID>& except) {
  for (auto& [id, note] : db.state.notes) {
    // Views count as well as folders, since both share one set of names. Stubs are passed over, so
    // the name of a deleted folder can be used again.
    if (!design::isView(note) || except.count(id)) continue;
    for (const auto& title : design::titles(note))
      if (design::sameText(title, name)) return true;
  }
  return false;
}

// The subfolders of a folder named `name`, deepest names included.
std::vector<NOTEID> subfolders(store::Database& db, const std::string& name) {
  std::vector<NOTEID> out;
  // The backslash belongs to the prefix so that "AB" is not taken for a subfolder of "A", while
  // "A\B" and "A\B\C" both match "A\".
  const std::string prefix = name + "\\";
  for (auto& [id, note] : db.state.notes) {
    if (!design::isFolder(note)) continue;
    const std::string own = design::titles(note).front();
    // The strict size test keeps out a folder named just "A\", which has nothing after the
    // separator. Only the first title part is looked at; an alias never makes a folder a
    // subfolder.
    if (own.size() > prefix.size() && design::sameText(own.substr(0, prefix.size()), prefix))
      out.push_back(id);
  }
  return out;
}

// $TITLE with the name replaced and the aliases kept.
std::string retitled(const store::Note& note, const std::string& name) {
  const std::string title = design::itemText(note, VIEW_TITLE_ITEM);
  const size_t bar = title.find('|');
  // The tail is taken from the bar onwards, bar included: "Old|x|y" renamed to "New" becomes
  // "New|x|y".
  return bar == std::string::npos ? name : name + title.substr(bar);
}

// Gives the folder (and its subfolders, whose names start with its own) the name
// `name`. ERR_FOLDER_EXISTS when a name is taken by another view or folder.
STATUS renameTree(store::Database& db, store::Note& folder, const std::string& name) {
  const std::string old = design::titles(folder).front();
  // The tree is found by the old name, so it must be collected before the first title is changed.
  std::vector<NOTEID> tree = subfolders(db, old);
  std::set<NOTEID> moving(tree.begin(), tree.end());
  // The notes being renamed are left out of the name check. Without this, a change of case only,
  // such as "a" to "A", would collide with the folder itself.
  moving.insert(folder.id);
  std::vector<std::pair<store::Note*, std::string>> renames{{&folder, name}};
  for (NOTEID id : tree) {
    store::Note* sub = store::findNote(db, id);
    // Keeps what follows the old name, separator included. Renaming "A" to "X" turns "A\B\C" into
    // "X" plus "\B\C". Cutting by size also works when the subfolder spells the parent's name in
    // another case.
    renames.emplace_back(sub, name + design::titles(*sub).front().substr(old.size()));
  }
  // All new names are checked before any is written, so a clash deep in the tree leaves every
  // folder with its old name.
  for (const auto& [note, newName] : renames)
    if (nameTaken(db, newName, moving)) return ERR_FOLDER_EXISTS;
  for (const auto& [note, newName] : renames) {
    design::setText(*note, VIEW_TITLE_ITEM, retitled(*note, newName));
    store::stampUpdate(db, *note);
  }
  return NOERROR;
}

// Records one change at the current tick but does not touch the membership, which the caller
// changes itself. Log only real changes: membersAt undoes each entry blindly, so an "added" entry
// for a note that was already a member would wrongly take it out of the past membership.
void logChange(store::Database& db, NOTEID folder, NOTEID note, bool added) {
  db.state.folderLog.push_back({ticksOf(clockTick()), folder, note, added});
}

// A new stored folder note with `title`, the columns of `format` (when given), and no
// members. Answers its note ID.
NOTEID newFolder(store::Database& db, const std::string& title, const store::Note* format) {
  store::Note note;
  note.noteClass = NOTE_CLASS_VIEW;
  note.oid.File = db.replica.ID;
  note.oid.Note = clockTick();
  note.items.push_back(store::Item{VIEW_TITLE_ITEM, ITEM_SUMMARY, TYPE_TEXT, title});
  std::string flags(1, DESIGN_FLAG_FOLDER_VIEW);
  if (format != nullptr) {
    // Title and flags are skipped here because this function supplies its own. Copying them too
    // would give the note two items of one name, and lookups stop at the first. The aliases of the
    // format note are therefore not inherited.
    for (const auto& item : format->items)
      if (!store::sameName(item.name, VIEW_TITLE_ITEM, std::strlen(VIEW_TITLE_ITEM)) &&
          !store::sameName(item.name, DESIGN_FLAGS_ITEM, std::strlen(DESIGN_FLAGS_ITEM)))
        note.items.push_back(item);
    flags = design::itemText(*format, DESIGN_FLAGS_ITEM);
    // A format note that is a plain view lacks the folder flag, and without it the new note would
    // not pass isFolder.
    if (flags.find(DESIGN_FLAG_FOLDER_VIEW) == std::string::npos) flags += DESIGN_FLAG_FOLDER_VIEW;
  }
  note.items.push_back(store::Item{DESIGN_FLAGS_ITEM, ITEM_SUMMARY, TYPE_TEXT, flags});
  store::stampUpdate(db, note);
  // Read after stampUpdate, as nothing above sets the note's ID, and before the note is moved into
  // the map.
  const NOTEID id = note.id;
  db.state.notes[id] = std::move(note);
  // The lookup alone creates an empty member set for the new folder.
  db.state.folders[id];
  return id;
}

// Membership of `folder` at tick `since`: the members now, with every later change
// undone, newest first.
std::set<NOTEID> membersAt(const store::Database& db, NOTEID folder, uint64_t since) {
  // Works on a copy, so the stored membership is not changed. Example: members now are {5, 7}, and
  // the log holds 5 added at tick 10, 7 added at 20 and 9 removed at 30. For `since` 15, undoing
  // 30 puts 9 back, undoing 20 takes 7 out, and tick 10 ends the loop with {5, 9}.
  std::set<NOTEID> members;
  auto it = db.state.folders.find(folder);
  if (it != db.state.folders.end()) members = it->second;
  // The direction matters when one note changed twice. For a note added at 20 and removed at 30,
  // undoing 30 first and then 20 leaves it out, as it was; the other order would leave it in.
  for (auto change = db.state.folderLog.rbegin(); change != db.state.folderLog.rend(); ++change) {
    // A change at exactly `since` counts as already known to the caller. Stopping here instead of
    // going on relies on the log being in tick order.
    if (change->tick <= since) break;
    if (change->folder != folder) continue;
    if (change->added)
      members.erase(change->note);
    else
      members.insert(change->note);
  }
  return members;
}

// The difference between two memberships, not a list of events: a note added and removed again
// within the period is in neither vector.
struct NetChange {
  std::vector<NOTEID> added;
  std::vector<NOTEID> removed;
};

// Without a `since` the earlier membership is taken as empty, so all present members are reported
// as added and none as removed.
NetChange changeSince(const store::Database& db, NOTEID folder, const TIMEDATE* since) {
  NetChange out;
  const std::set<NOTEID> now = db.state.folders.count(folder) ? db.state.folders.at(folder)
                                                              : std::set<NOTEID>();
  const std::set<NOTEID> then = since != nullptr ? membersAt(db, folder, ticksOf(*since))
                                                 : std::set<NOTEID>();
  // set_difference needs both ranges sorted the same way, which std::set guarantees. With {5, 7}
  // now and {5, 9} then, this gives 7 as added and the next call gives 9 as removed.
  std::set_difference(now.begin(), now.end(), then.begin(), then.end(),
                      std::back_inserter(out.added));
  std::set_difference(then.begin(), then.end(), now.begin(), now.end(),
                      std::back_inserter(out.removed));
  return out;
}

// Both tables or neither: a half-made pair is given back.
STATUS makeTables(const NetChange& change, DHANDLE* added, DHANDLE* removed) {
  // A null output pointer means that table is not wanted, and none is made for it.
  DHANDLE a = added != nullptr ? idTableNew(change.added) : NULLHANDLE;
  DHANDLE r = removed != nullptr ? idTableNew(change.removed) : NULLHANDLE;
  // A null handle is a failure only for a table that was asked for. The outputs are written after
  // this test, so on failure the caller's variables keep their values.
  if ((added != nullptr && a == NULLHANDLE) || (removed != nullptr && r == NULLHANDLE)) {
    if (a != NULLHANDLE) idTableDestroy(a);
    if (r != NULLHANDLE) idTableDestroy(r);
    return ERR_INSUFFICIENT_MEMORY;
  }
  if (added != nullptr) *added = a;
  if (removed != nullptr) *removed = r;
  return NOERROR;
}

// Runs body(Database&, Note& folder) under the store mutex for a folder of a database
// given as data and folder handles.
template <class F>
STATUS withFolder(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID folderID, F&& body) {
  // Done before withDatabase takes the store mutex. Once both handles are known to reach one
  // database, the data handle alone is enough to open it.
  if (STATUS s = design::sameDatabase(hFolderDB, hDataDB)) return s;
  return store::withDatabase(hDataDB, [&](store::Database& db) -> STATUS {
    store::Note* folder = nullptr;
    if (STATUS s = design::folderAt(db, folderID, folder)) return s;
    return body(db, *folder);
  });
}

}  // namespace

namespace store {

// Keeps the memberships in step when a note goes away. The note's own member set is dropped first,
// in case it was a folder; then it is taken out of every other folder, with a logged removal where
// it really was a member, so that "changes since" reports it as removed.
void folderNoteDeleted(Database& db, NOTEID id) {
  db.state.folders.erase(id);
  for (auto& [folder, members] : db.state.folders)
    if (members.erase(id)) logChange(db, folder, id, false);
}

}  // namespace store
}  // namespace standin

using standin::NetChange;

STATUS FolderCreate(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID formatNoteID, DHANDLE hFormatDB,
                    const char* name, WORD nameLength, DWORD folderType, DWORD flags,
                    NOTEID* retNoteID) {
  Call call(__func__);
  call.handle("hDataDB", hDataDB).handle("hFolderDB", hFolderDB).arg("formatNoteID", formatNoteID)
      .handle("hFormatDB", hFormatDB).text("name", name, nameLength).arg("nameLength", nameLength)
      .arg("folderType", folderType).arg("flags", flags).ptr("retNoteID", retNoteID);
  if (STATUS s = call.begin()) return s;
  if (retNoteID == nullptr || !standin::validName(name, nameLength)) return ERR_INVALID_ARGUMENT;
  if (STATUS s = design::sameDatabase(hFolderDB, hDataDB)) return s;
  // The format handle is checked only when a format note is given. A null handle with a note ID
  // means the note is looked up in the data database.
  if (formatNoteID != 0 && hFormatDB != NULLHANDLE)
    if (STATUS s = design::sameDatabase(hFormatDB, hDataDB)) return s;
  const std::string title(name, nameLength);
  return store::withDatabase(hDataDB, [&](store::Database& db) -> STATUS {
    const store::Note* format = nullptr;
    if (formatNoteID != 0) {
      format = store::findNote(db, formatNoteID);
      if (format == nullptr) return ERR_NOTE_NOT_FOUND;
      // Any live view will do as a format, not only a folder. A deleted note is refused here as
      // well, since isView is false for it.
      if (!design::isView(*format)) return ERR_NOT_A_VIEW;
    }
    if (standin::nameTaken(db, title, {})) return ERR_FOLDER_EXISTS;
    *retNoteID = standin::newFolder(db, title, format);
    return NOERROR;
  });
}

// Copies one folder with its columns and members, under a title that is only the new name, without
// the source's aliases. Subfolders are not copied.
STATUS FolderCopy(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID folderNoteID, const char* name,
                  WORD nameLength, DWORD flags, NOTEID* retNoteID) {
  Call call(__func__);
  call.handle("hDataDB", hDataDB).handle("hFolderDB", hFolderDB).arg("folderNoteID", folderNoteID)
      .text("name", name, nameLength).arg("nameLength", nameLength).arg("flags", flags)
      .ptr("retNoteID", retNoteID);
  if (STATUS s = call.begin()) return s;
  if (retNoteID == nullptr || !standin::validName(name, nameLength)) return ERR_INVALID_ARGUMENT;
  const std::string title(name, nameLength);
  return standin::withFolder(hDataDB, hFolderDB, folderNoteID,
                             [&](store::Database& db, store::Note& folder) -> STATUS {
    // Nothing is exempt from the check, so the source's own name and aliases are refused too.
    if (standin::nameTaken(db, title, {})) return ERR_FOLDER_EXISTS;
    const NOTEID id = standin::newFolder(db, title, &folder);
    // Taken by value, so that adding to the new folder's set cannot disturb the loop. Each member
    // is also logged as added, which makes the copy show up as a change of the new folder.
    const std::set<NOTEID> members = db.state.folders[folderNoteID];
    for (NOTEID member : members) {
      db.state.folders[id].insert(member);
      standin::logChange(db, id, member, true);
    }
    *retNoteID = id;
    return NOERROR;
  });
}

// The name given is the full one, not just the last part: renaming "A\B" to "C" brings the folder
// to the top level, and "A\B\D" becomes "C\D".
STATUS FolderRename(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID folderNoteID, const char* name,
                    WORD nameLength, DWORD flags) {
  Call call(__func__);
  call.handle("hDataDB", hDataDB).handle("hFolderDB", hFolderDB).arg("folderNoteID", folderNoteID)
      .text("name", name, nameLength).arg("nameLength", nameLength).arg("flags", flags);
  if (STATUS s = call.begin()) return s;
  if (!standin::validName(name, nameLength)) return ERR_INVALID_ARGUMENT;
  const std::string title(name, nameLength);
  return standin::withFolder(hDataDB, hFolderDB, folderNoteID,
                             [&](store::Database& db, store::Note& folder) {
    return standin::renameTree(db, folder, title);
  });
}

// A move is a rename, because nesting exists only in the names. The last part of the name is kept
// and put behind the parent's name; parent ID 0 moves the folder to the top level. Moving "A\B"
// under "X" gives "X\B".
STATUS FolderMove(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID folderNoteID, DHANDLE hParentDB,
                  NOTEID parentNoteID, DWORD flags) {
  Call call(__func__);
  call.handle("hDataDB", hDataDB).handle("hFolderDB", hFolderDB).arg("folderNoteID", folderNoteID)
      .handle("hParentDB", hParentDB).arg("parentNoteID", parentNoteID).arg("flags", flags);
  if (STATUS s = call.begin()) return s;
  if (parentNoteID != 0 && hParentDB != NULLHANDLE)
    if (STATUS s = design::sameDatabase(hParentDB, hDataDB)) return s;
  return standin::withFolder(hDataDB, hFolderDB, folderNoteID,
                             [&](store::Database& db, store::Note& folder) -> STATUS {
    const std::string own = design::titles(folder).front();
    const size_t slash = own.rfind('\\');
    const std::string leaf = slash == std::string::npos ? own : own.substr(slash + 1);
    std::string name = leaf;
    if (parentNoteID != 0) {
      store::Note* parent = nullptr;
      if (STATUS s = design::folderAt(db, parentNoteID, parent)) return s;
      const std::string parentName = design::titles(*parent).front();
      // Needs its own test, as subfolders() does not include the folder itself.
      if (parentNoteID == folderNoteID) return ERR_FOLDER_INTO_ITSELF;
      // A parent inside the moved tree would be renamed along with it, and the folder would end up
      // beneath its own descendant.
      const std::vector<NOTEID> tree = standin::subfolders(db, own);
      if (std::find(tree.begin(), tree.end(), parentNoteID) != tree.end())
        return ERR_FOLDER_INTO_ITSELF;
      name = parentName + "\\" + leaf;
    }
    // The folder is already where it should go, so it is not stamped as updated.
    if (design::sameText(name, own)) return NOERROR;
    return standin::renameTree(db, folder, name);
  });
}

STATUS FolderDelete(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID folderNoteID, DWORD flags) {
  Call call(__func__);
  call.handle("hDataDB", hDataDB).handle("hFolderDB", hFolderDB).arg("folderNoteID", folderNoteID)
      .arg("flags", flags);
  if (STATUS s = call.begin()) return s;
  return standin::withFolder(hDataDB, hFolderDB, folderNoteID,
                             [&](store::Database& db, store::Note& folder) -> STATUS {
    // The whole list is made before the first stub, while the folder's title can still be read and
    // its subfolders are still live. It holds IDs, and each note is looked up again when its turn
    // comes.
    std::vector<NOTEID> doomed = standin::subfolders(db, design::titles(folder).front());
    doomed.push_back(folderNoteID);
    for (NOTEID id : doomed) store::makeStub(db, *store::findNote(db, id));
    return NOERROR;
  });
}

STATUS FolderDocAdd(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID folderNoteID, DHANDLE hTable,
                    DWORD flags) {
  Call call(__func__);
  call.handle("hDataDB", hDataDB).handle("hFolderDB", hFolderDB).arg("folderNoteID", folderNoteID)
      .handle("hTable", hTable).arg("flags", flags);
  if (STATUS s = call.begin()) return s;
  std::vector<NOTEID> ids;
  if (!standin::idTableIds(hTable, ids)) return ERR_INVALID_HANDLE;
  return standin::withFolder(hDataDB, hFolderDB, folderNoteID,
                             [&](store::Database& db, store::Note&) -> STATUS {
    // A pass of its own before anything is inserted: one missing or deleted note refuses the whole
    // table and leaves the folder unchanged.
    for (NOTEID id : ids) {
      const store::Note* note = store::findNote(db, id);
      if (note == nullptr || note->deleted) return ERR_FOLDER_NOTE_MISSING;
    }
    auto& members = db.state.folders[folderNoteID];
    // Insertion reports whether the note was new, and only then is a change logged. Adding a
    // member again is accepted without effect.
    for (NOTEID id : ids)
      if (members.insert(id).second) standin::logChange(db, folderNoteID, id, true);
    return NOERROR;
  });
}

// IDs that are not members, or not even notes, are passed over without an error, and only real
// removals are logged.
STATUS FolderDocRemove(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID folderNoteID, DHANDLE hTable,
                       DWORD flags) {
  Call call(__func__);
  call.handle("hDataDB", hDataDB).handle("hFolderDB", hFolderDB).arg("folderNoteID", folderNoteID)
      .handle("hTable", hTable).arg("flags", flags);
  if (STATUS s = call.begin()) return s;
  std::vector<NOTEID> ids;
  if (!standin::idTableIds(hTable, ids)) return ERR_INVALID_HANDLE;
  return standin::withFolder(hDataDB, hFolderDB, folderNoteID,
                             [&](store::Database& db, store::Note&) {
    auto& members = db.state.folders[folderNoteID];
    for (NOTEID id : ids)
      if (members.erase(id)) standin::logChange(db, folderNoteID, id, false);
    return NOERROR;
  });
}

STATUS FolderDocRemoveAll(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID folderNoteID, DWORD flags) {
  Call call(__func__);
  call.handle("hDataDB", hDataDB).handle("hFolderDB", hFolderDB).arg("folderNoteID", folderNoteID)
      .arg("flags", flags);
  if (STATUS s = call.begin()) return s;
  return standin::withFolder(hDataDB, hFolderDB, folderNoteID,
                             [&](store::Database& db, store::Note&) {
    auto& members = db.state.folders[folderNoteID];
    // The log entries are made from the set, so they must be written before it is cleared.
    for (NOTEID id : members) standin::logChange(db, folderNoteID, id, false);
    members.clear();
    return NOERROR;
  });
}

// Counts the folder's own members; those of its subfolders are not included.
STATUS FolderDocCount(DHANDLE hDataDB, DHANDLE hFolderDB, NOTEID folderNoteID, DWORD flags,
                      DWORD* retCount) {
  Call call(__func__);
  call.handle("hDataDB", hDataDB).handle("hFolderDB", hFolderDB).arg("folderNoteID", folderNoteID)
      .arg("flags", flags).ptr("retCount", retCount);
  if (STATUS s = call.begin()) return s;
  if (retCount == nullptr) return ERR_INVALID_ARGUMENT;
  return standin::withFolder(hDataDB, hFolderDB, folderNoteID,
                             [&](store::Database& db, store::Note&) {
    *retCount = static_cast<DWORD>(db.state.folders[folderNoteID].size());
    return NOERROR;
  });
}

STATUS NSFFolderGetIDTable(DHANDLE hViewDB, DHANDLE hDataDB, NOTEID folderNoteID, DWORD flags,
                           DHANDLE* rethTable) {
  Call call(__func__);
  call.handle("hViewDB", hViewDB).handle("hDataDB", hDataDB).arg("folderNoteID", folderNoteID)
      .arg("flags", flags).ptr("rethTable", rethTable);
  if (STATUS s = call.begin()) return s;
  if (rethTable == nullptr) return ERR_INVALID_ARGUMENT;
  std::vector<NOTEID> members;
  STATUS s = standin::withFolder(hDataDB, hViewDB, folderNoteID,
                                 [&](store::Database& db, store::Note&) {
    // The members are copied out under the store mutex, and the table is built after it is
    // released.
    const auto& set = db.state.folders[folderNoteID];
    members.assign(set.begin(), set.end());
    return NOERROR;
  });
  if (s != NOERROR) return s;
  DHANDLE table = standin::idTableNew(members);
  if (table == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  *rethTable = table;
  return NOERROR;
}

// Gives the net difference as two tables, either of which may be declined with a null pointer. A
// null `since` reports the whole membership as added.
STATUS NSFGetFolderChanges(DHANDLE hViewDB, DHANDLE hDataDB, NOTEID folderNoteID,
                           const TIMEDATE* since, DWORD flags, DHANDLE* rethAddedTable,
                           DHANDLE* rethRemovedTable) {
  Call call(__func__);
  call.handle("hViewDB", hViewDB).handle("hDataDB", hDataDB).arg("folderNoteID", folderNoteID)
      .ptr("since", since).arg("flags", flags).ptr("rethAddedTable", rethAddedTable)
      .ptr("rethRemovedTable", rethRemovedTable);
  if (STATUS s = call.begin()) return s;
  NetChange change;
  STATUS s = standin::withFolder(hDataDB, hViewDB, folderNoteID,
                                 [&](store::Database& db, store::Note&) {
    change = standin::changeSince(db, folderNoteID, since);
    return NOERROR;
  });
  if (s != NOERROR) return s;
  return standin::makeTables(change, rethAddedTable, rethRemovedTable);
}

// Works in two stages: the changes of all folders are collected under the store mutex, then
// reported one by one after it is released. The callback thus sees the state of a single moment,
// even if folders change while it runs. Deleted folders are not reported.
STATUS NSFGetAllFolderChanges(DHANDLE hViewDB, DHANDLE hDataDB, const TIMEDATE* since,
                              DWORD flags, NSFGETALLFOLDERCHANGESCALLBACK callback, void* context,
                              TIMEDATE* until) {
  Call call(__func__);
  call.handle("hViewDB", hViewDB).handle("hDataDB", hDataDB).ptr("since", since)
      .arg("flags", flags).ptr("callback", callback).ptr("context", context).ptr("until", until);
  if (STATUS s = call.begin()) return s;
  if (callback == nullptr) return ERR_INVALID_ARGUMENT;
  if (STATUS s = design::sameDatabase(hViewDB, hDataDB)) return s;
  struct Folder {
    UNIVERSALNOTEID unid;
    NetChange change;
  };
  std::vector<Folder> changed;
  TIMEDATE now{};
  STATUS s = store::withDatabase(hDataDB, [&](store::Database& db) {
    for (auto& [id, note] : db.state.notes) {
      if (!design::isFolder(note)) continue;
      NetChange change = standin::changeSince(db, id, since);
      // Folders whose changes cancel out, such as a note added and taken out again, cause no
      // callback.
      if (change.added.empty() && change.removed.empty()) continue;
      changed.push_back({{note.oid.File, note.oid.Note}, std::move(change)});
    }
    // Taken while the mutex is still held, so no folder change can slip in between the comparison
    // and this tick. Passed as `since` next time, it makes membersAt stop at the changes reported
    // here and undo only later ones.
    now = standin::clockTick();
    return NOERROR;
  });
  if (s != NOERROR) return s;
  // Both tables are always made, so the callback gets two handles even when one side has no
  // changes.
  for (auto& folder : changed) {
    DHANDLE added = NULLHANDLE;
    DHANDLE removed = NULLHANDLE;
    if (STATUS made = standin::makeTables(folder.change, &added, &removed)) return made;
    const STATUS answer = callback(context, &folder.unid, added, removed);
    // The tables are destroyed whatever the callback answered, so it must copy the IDs it wants to
    // keep. The ID it is pointed to also lives only as long as this function runs.
    standin::idTableDestroy(added);
    standin::idTableDestroy(removed);
    // Any answer other than NOERROR ends the run and becomes the result. Folders reported so far
    // are not taken back.
    if (answer != NOERROR) return answer;
  }
  // Written only after every folder was reported. After a stop or failure the caller still has its
  // old time, and starting from it again repeats folders but misses none.
  if (until != nullptr) *until = now;
  return NOERROR;
}
