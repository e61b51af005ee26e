// The access control list as the store keeps it, with a database (so a transaction's
// rollback restores it) and behind every ACL handle (acl.cpp).
#ifndef STANDIN_SRC_ACL_LIST_H
#define STANDIN_SRC_ACL_LIST_H

#include <notesapi/acl.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace standin {

struct AclEntry {
  std::string name;  // compared without regard to case
  WORD level = ACL_LEVEL_NOACCESS;
  ACL_PRIVILEGES privileges{};
  WORD flags = 0;
};

struct AclList {
  std::vector<AclEntry> entries;  // in the order they were added
  DWORD flags = 0;
  std::string adminServer;
  std::array<std::string, ACL_PRIVCOUNT> privNames;
  std::deque<std::string> history;  // oldest first, at most kAclHistoryMax

  // What a new database starts with: -Default- and `user`, both managers.
  static AclList initial(const std::string& user);
};

constexpr size_t kAclHistoryMax = 20;

// A new handle of kind "acl" holding a copy of `list`.
DHANDLE aclNew(AclList list);
// A copy of the list behind an ACL handle; false for a handle that is no ACL.
bool aclGet(DHANDLE hACL, AclList& out);

}  // namespace standin

#endif
