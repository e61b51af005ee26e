// Access control lists behind "acl" handles: ACLCreate makes an empty one, NSFDbReadACL a
// copy of a database's (nsf_db.cpp), OSMemFree releases either (memory.cpp). Every change
// made through a handle stays with the handle until NSFDbStoreACL stores it.
#include "acl_list.h"
#include "nsf_store.h"

#include <notesapi/acl.h>

#include <cctype>
#include <cstring>

using standin::AclEntry;
using standin::AclList;
using standin::Call;

namespace standin {
namespace {

// The one table of ACL handles, made on first use and never destroyed, so calls that arrive while
// the process is shutting down still find it.
HandleTable<AclList>& acls() {
  static auto* table = new HandleTable<AclList>("acl");
  return *table;
}

// Longest names in bytes; the one byte taken off is for the terminating zero in a caller's buffer
// of the full size.
constexpr size_t kNameMax = MAXUSERNAME - 1;
constexpr size_t kPrivNameMax = ACL_PRIVNAMEMAX - 1;

bool sameName(const std::string& a, const std::string& b) {
  return store::sameName(a, b.data(), b.size());
}

// Returns a pointer into the entries vector, valid until an entry is added or removed. Use it
// under the table's lock or on a private copy of the list.
AclEntry* find(AclList& list, const std::string& name) {
  for (auto& e : list.entries)
    if (sameName(e.name, name)) return &e;
  return nullptr;
}

// Newest changes go to the back and the oldest fall off the front: with 20 kept, the 21st change
// drops the first. Call it after the change has succeeded, so that refused calls leave no trace in
// the history.
void remember(AclList& list, std::string change) {
  list.history.push_back(std::move(change));
  while (list.history.size() > kAclHistoryMax) list.history.pop_front();
}

// Runs f(AclList&) -> STATUS on the list behind hACL under the table's lock.
template <class F>
STATUS withAcl(DHANDLE hACL, F&& f) {
  STATUS s = NOERROR;
  // A false answer means the handle has no list in this table, so f never ran and its status does
  // not count.
  if (!acls().with(hACL, [&](AclList& list) { s = f(list); })) return ERR_INVALID_HANDLE;
  return s;
}

// A name an entry or the administration server may carry: 0, or why not.
STATUS checkName(const char* name) {
  if (name == nullptr || *name == '\0') return ERR_INVALID_ARGUMENT;
  return std::strlen(name) > kNameMax ? ERR_ACL_NAME_TOO_LONG : NOERROR;
}

// The names of a names list: NAMES_LIST, then NumNames zero-terminated names.
std::vector<std::string> namesOf(const void* pNamesList) {
  // The head is copied out, since the caller's pointer need not be aligned for it.
  NAMES_LIST head;
  std::memcpy(&head, pNamesList, sizeof head);
  std::vector<std::string> names;
  const char* at = static_cast<const char*>(pNamesList) + sizeof head;
  for (WORD i = 0; i < head.NumNames; ++i) {
    names.emplace_back(at);
    // One more than the length steps over the terminating zero. An empty name thus still advances
    // by one byte and still counts towards NumNames.
    at += names.back().size() + 1;
  }
  return names;
}

// The entry that gives `names` their access: a plain name's, else the most specific
// wildcard's ("*/OU=Sales/O=Velkora" before "*/O=Velkora", as the names list orders
// them), else -Default-'s. Null when none applies.
const AclEntry* lookup(AclList& list, const std::vector<std::string>& names) {
  for (const auto& n : names)
    if (n.empty() || n[0] != '*')
      if (const AclEntry* e = find(list, n)) return e;
  for (const auto& n : names)
    if (n.size() > 1 && n[0] == '*' && n[1] == '/')
      if (const AclEntry* e = find(list, n)) return e;
  return find(list, ACL_DEFAULT_NAME);
}

// Privilege n is bit n % 8 of byte n / 8, lowest bit first: number 10 is in byte 1 under mask
// 0x04.
bool isSet(const ACL_PRIVILEGES& set, size_t n) { return (set.BitMask[n / 8] & (1u << (n % 8))) != 0; }

}  // namespace

AclList AclList::initial(const std::string& user) {
  AclList list;
  list.entries.push_back({ACL_DEFAULT_NAME, ACL_LEVEL_MANAGER, {}, 0});
  list.entries.push_back({user, ACL_LEVEL_MANAGER, {}, 0});
  return list;
}

// The list is taken by value and moved into the table, so later changes through the handle do not
// reach the caller's own list.
DHANDLE aclNew(AclList list) { return acls().add(std::move(list)); }

bool aclGet(DHANDLE hACL, AclList& out) {
  return acls().with(hACL, [&](AclList& list) { out = list; });
}

// Taking the list out of the table destroys it together with any changes not yet stored. False
// tells the caller that the handle is of another kind or already gone.
bool aclRelease(DHANDLE h) { return acls().take(h).has_value(); }

}  // namespace standin

// The new list has no entries at all, not even -Default-, so until one is added a lookup in it
// answers ACL_LEVEL_NOACCESS.
STATUS ACLCreate(DHANDLE* rethACL) {
  Call call(__func__);
  call.ptr("rethACL", rethACL);
  if (STATUS s = call.begin()) return s;
  if (rethACL == nullptr) return ERR_INVALID_ARGUMENT;
  *rethACL = standin::aclNew(AclList{});
  return NOERROR;
}

STATUS ACLGetFlags(DHANDLE hACL, DWORD* retFlags) {
  Call call(__func__);
  call.handle("hACL", hACL).ptr("retFlags", retFlags);
  if (STATUS s = call.begin()) return s;
  // Pointers are checked before the handle: a null pointer with a bad handle answers
  // ERR_INVALID_ARGUMENT.
  if (retFlags == nullptr) return ERR_INVALID_ARGUMENT;
  return standin::withAcl(hACL, [&](AclList& list) {
    *retFlags = list.flags;
    return NOERROR;
  });
}

STATUS ACLSetFlags(DHANDLE hACL, DWORD flags) {
  Call call(__func__);
  call.handle("hACL", hACL).arg("flags", flags);
  if (STATUS s = call.begin()) return s;
  return standin::withAcl(hACL, [&](AclList& list) {
    // Replaces the whole set of flags; to change one bit, read them first with ACLGetFlags. The
    // change is recorded even when the value stays the same.
    list.flags = flags;
    standin::remember(list, "flags set to " + std::to_string(flags));
    return NOERROR;
  });
}

STATUS ACLAddEntry(DHANDLE hACL, const char* name, WORD accessLevel, const ACL_PRIVILEGES* privileges,
                   WORD accessFlags) {
  Call call(__func__);
  call.handle("hACL", hACL)
      .text("name", name)
      .arg("accessLevel", accessLevel)
      .ptr("privileges", privileges)
      .arg("accessFlags", accessFlags);
  if (STATUS s = call.begin()) return s;
  if (STATUS s = standin::checkName(name)) return s;
  // Rejects levels above manager before the list is touched, so no entry gets a level outside the
  // range through this call.
  if (accessLevel > ACL_LEVEL_MANAGER) return ERR_INVALID_ARGUMENT;
  return standin::withAcl(hACL, [&](AclList& list) {
    // Names are matched without regard to case, so "sales" is refused when "Sales" exists.
    // Lookups, updates and deletions rely on a name having one entry.
    if (standin::find(list, name) != nullptr) return ERR_ACL_ENTRY_EXISTS;
    AclEntry e{name, accessLevel, {}, accessFlags};
    // Null privileges are allowed and leave the entry with none set.
    if (privileges != nullptr) e.privileges = *privileges;
    list.entries.push_back(std::move(e));
    standin::remember(list, std::string("added ") + name);
    return NOERROR;
  });
}

// Everything is checked before anything changes: a refused update leaves the entry whole.
STATUS ACLUpdateEntry(DHANDLE hACL, const char* name, WORD updateFlags, const char* newName,
                      WORD newAccessLevel, const ACL_PRIVILEGES* newPrivileges, WORD newAccessFlags) {
  Call call(__func__);
  call.handle("hACL", hACL)
      .text("name", name)
      .arg("updateFlags", updateFlags)
      .text("newName", newName)
      .arg("newAccessLevel", newAccessLevel)
      .ptr("newPrivileges", newPrivileges)
      .arg("newAccessFlags", newAccessFlags);
  if (STATUS s = call.begin()) return s;
  if (name == nullptr || *name == '\0') return ERR_INVALID_ARGUMENT;
  // The new name matters only if its update flag is set; otherwise it may be null.
  if (updateFlags & ACL_UPDATE_NAME)
    if (STATUS s = standin::checkName(newName)) return s;
  if ((updateFlags & ACL_UPDATE_LEVEL) && newAccessLevel > ACL_LEVEL_MANAGER) return ERR_INVALID_ARGUMENT;
  return standin::withAcl(hACL, [&](AclList& list) {
    AclEntry* e = standin::find(list, name);
    if (e == nullptr) return ERR_ACL_ENTRY_NOT_FOUND;
    if (updateFlags & ACL_UPDATE_NAME) {
      const AclEntry* other = standin::find(list, newName);
      // Finding the entry itself is no clash, which allows a rename that only changes case, such
      // as "sales" to "Sales".
      if (other != nullptr && other != e) return ERR_ACL_ENTRY_EXISTS;
      e->name = newName;
    }
    // Nothing from here on can be refused. The rename comes first because its clash test is the
    // last check that can fail.
    if (updateFlags & ACL_UPDATE_LEVEL) e->level = newAccessLevel;
    // With the flag set, null privileges clear all of them; without the flag, the old ones stay.
    if (updateFlags & ACL_UPDATE_PRIVILEGES) e->privileges = newPrivileges != nullptr ? *newPrivileges : ACL_PRIVILEGES{};
    if (updateFlags & ACL_UPDATE_FLAGS) e->flags = newAccessFlags;
    // After a rename this records the new name. A call with no update flags changes nothing, but
    // is still recorded and succeeds.
    standin::remember(list, "updated " + e->name);
    return NOERROR;
  });
}

STATUS ACLDeleteEntry(DHANDLE hACL, const char* name) {
  Call call(__func__);
  call.handle("hACL", hACL).text("name", name);
  if (STATUS s = call.begin()) return s;
  if (name == nullptr || *name == '\0') return ERR_INVALID_ARGUMENT;
  return standin::withAcl(hACL, [&](AclList& list) {
    AclEntry* e = standin::find(list, name);
    if (e == nullptr) return ERR_ACL_ENTRY_NOT_FOUND;
    // Copied first, because erasing destroys or overwrites the string that e points to, and the
    // history still needs it.
    std::string gone = e->name;
    // The entries are contiguous, so the pointer difference is the entry's index.
    list.entries.erase(list.entries.begin() + (e - list.entries.data()));
    standin::remember(list, "deleted " + gone);
    return NOERROR;
  });
}

// Visits a copy taken at the start (no lock is held while the routine runs); each call's
// privileges are a copy that lives for that call.
STATUS ACLEnumEntries(DHANDLE hACL, ACLEnumFunc routine, void* context) {
  Call call(__func__);
  call.handle("hACL", hACL).ptr("routine", routine).ptr("context", context);
  if (STATUS s = call.begin()) return s;
  if (routine == nullptr) return ERR_INVALID_ARGUMENT;
  AclList list;
  // Working on a copy lets the routine add or delete entries through the same handle. Such changes
  // do not alter the visit in progress.
  if (!standin::aclGet(hACL, list)) return ERR_INVALID_HANDLE;
  for (const AclEntry& e : list.entries) {
    ACL_PRIVILEGES privileges = e.privileges;
    routine(context, e.name.c_str(), e.level, &privileges, e.flags);
  }
  return NOERROR;
}

// Every out-pointer but the privilege names' is required; nothing is written on failure.
STATUS ACLLookupAccess(DHANDLE hACL, const void* pNamesList, WORD* retAccessLevel,
                       ACL_PRIVILEGES* retPrivileges, WORD* retAccessFlags, DHANDLE* rethPrivNames) {
  Call call(__func__);
  call.handle("hACL", hACL)
      .ptr("pNamesList", pNamesList)
      .ptr("retAccessLevel", retAccessLevel)
      .ptr("retPrivileges", retPrivileges)
      .ptr("retAccessFlags", retAccessFlags)
      .ptr("rethPrivNames", rethPrivNames);
  if (STATUS s = call.begin()) return s;
  if (pNamesList == nullptr || retAccessLevel == nullptr || retPrivileges == nullptr ||
      retAccessFlags == nullptr)
    return ERR_INVALID_ARGUMENT;
  AclList list;
  if (!standin::aclGet(hACL, list)) return ERR_INVALID_HANDLE;
  // Stands in when no entry applies, not even -Default-: no access, no privileges and no flags.
  const AclEntry none;
  const AclEntry* found = standin::lookup(list, standin::namesOf(pNamesList));
  if (found == nullptr) found = &none;
  // Built before the other results are written, since allocating the name list is the last step
  // that can fail.
  if (rethPrivNames != nullptr) {
    std::vector<std::string> named;
    // Privileges that are set but unnamed are left out: with 0 and 3 set and only 3 named, the
    // list holds one name. With none named, the caller still gets a handle, to an empty text list.
    for (size_t n = 0; n < ACL_PRIVCOUNT; ++n)
      if (standin::isSet(found->privileges, n) && !list.privNames[n].empty()) named.push_back(list.privNames[n]);
    std::string value = standin::store::textListValue(named);
    DHANDLE h = standin::memoryCopy(value.data(), value.size());
    if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
    *rethPrivNames = h;
  }
  *retAccessLevel = found->level;
  *retPrivileges = found->privileges;
  *retAccessFlags = found->flags;
  return NOERROR;
}

STATUS ACLGetAdminServer(DHANDLE hACL, char* serverName) {
  Call call(__func__);
  call.handle("hACL", hACL).ptr("serverName", serverName);
  if (STATUS s = call.begin()) return s;
  if (serverName == nullptr) return ERR_INVALID_ARGUMENT;
  return standin::withAcl(hACL, [&](AclList& list) {
    // The caller's buffer must have room for MAXUSERNAME bytes, as the function is not told its
    // real size.
    standin::store::copyText(list.adminServer, serverName, MAXUSERNAME);
    return NOERROR;
  });
}

// A null or empty name clears it.
STATUS ACLSetAdminServer(DHANDLE hACL, const char* serverName) {
  Call call(__func__);
  call.handle("hACL", hACL).text("serverName", serverName);
  if (STATUS s = call.begin()) return s;
  std::string server = serverName != nullptr ? serverName : "";
  // Checked by length alone, unlike an entry's name, because an empty one is valid here.
  if (server.size() > standin::kNameMax) return ERR_ACL_NAME_TOO_LONG;
  return standin::withAcl(hACL, [&](AclList& list) {
    list.adminServer = server;
    standin::remember(list, "administration server set to " + server);
    return NOERROR;
  });
}

// A privilege without a name answers "".
STATUS ACLGetPrivName(DHANDLE hACL, WORD privNum, char* retPrivName) {
  Call call(__func__);
  call.handle("hACL", hACL).arg("privNum", privNum).ptr("retPrivName", retPrivName);
  if (STATUS s = call.begin()) return s;
  // Tested first, as the number is used below as an index into the array of names.
  if (privNum >= ACL_PRIVCOUNT) return ERR_ACL_PRIVILEGE_RANGE;
  if (retPrivName == nullptr) return ERR_INVALID_ARGUMENT;
  return standin::withAcl(hACL, [&](AclList& list) {
    standin::store::copyText(list.privNames[privNum], retPrivName, ACL_PRIVNAMEMAX);
    return NOERROR;
  });
}

// A null or empty name clears it; one of more than 15 bytes is refused.
STATUS ACLSetPrivName(DHANDLE hACL, WORD privNum, const char* privName) {
  Call call(__func__);
  call.handle("hACL", hACL).arg("privNum", privNum).text("privName", privName);
  if (STATUS s = call.begin()) return s;
  if (privNum >= ACL_PRIVCOUNT) return ERR_ACL_PRIVILEGE_RANGE;
  std::string name = privName != nullptr ? privName : "";
  if (name.size() > standin::kPrivNameMax) return ERR_ACL_NAME_TOO_LONG;
  return standin::withAcl(hACL, [&](AclList& list) {
    // Renaming does not touch the entries: they hold privileges by number, so each keeps its bits
    // and a lookup reports the new name.
    list.privNames[privNum] = name;
    standin::remember(list, "privilege " + std::to_string(privNum) + " named " + name);
    return NOERROR;
  });
}

STATUS ACLGetHistory(DHANDLE hACL, DHANDLE* rethHistory, WORD* retHistoryCount) {
  Call call(__func__);
  call.handle("hACL", hACL).ptr("rethHistory", rethHistory).ptr("retHistoryCount", retHistoryCount);
  if (STATUS s = call.begin()) return s;
  if (rethHistory == nullptr || retHistoryCount == nullptr) return ERR_INVALID_ARGUMENT;
  AclList list;
  if (!standin::aclGet(hACL, list)) return ERR_INVALID_HANDLE;
  // An empty history is a success with no handle and a count of 0, so callers must look at the
  // count before using the handle.
  DHANDLE h = NULLHANDLE;
  if (!list.history.empty()) {
    std::string texts;
    // Size plus one includes each text's terminating zero. "added A" and "deleted A" give 8 + 10 =
    // 18 bytes and a count of 2, oldest first.
    for (const auto& change : list.history) texts.append(change.c_str(), change.size() + 1);
    h = standin::memoryCopy(texts.data(), texts.size());
    if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  }
  *rethHistory = h;
  *retHistoryCount = static_cast<WORD>(list.history.size());
  return NOERROR;
}
