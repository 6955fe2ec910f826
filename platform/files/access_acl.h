// A file's access ACL as the kernel keeps it in the extended attribute
// system.posix_acl_access (the layout of <linux/posix_acl_xattr.h>: a
// version, then entries of tag, permissions and id, in the kernel's order),
// and the ACL that gives the users and groups who may write one file the
// use of another, the lock file beside it.
#pragma once

#include <string>
#include <vector>

// The extended attribute that holds a file's access ACL.
inline constexpr char kAccessAclAttribute[] = "system.posix_acl_access";

// The access ACL of the file at path, not followed if it is a link, as the
// attribute's bytes; empty when it has none or it cannot be read.
std::string access_acl_of(const std::string& path);

// True when the file's owning group may write it: by its ACL's entry for
// that group (and the mask) where it has an ACL, else by the group's
// permission bits of mode (which with an ACL are the mask's).
bool access_acl_group_writes(const std::string& acl, unsigned mode);

// From a file's access ACL, one for a file of its owner's that the same
// named users and groups may read and write, those whose entries let them
// write the file (the mask allowing it too); the owner may read and write,
// the owning group too when group is true, others nothing. Empty when the
// ACL names no such user or group, or is no ACL.
std::string access_acl_for_writers(const std::string& acl, bool group);
