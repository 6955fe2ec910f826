// Access ACLs in the layout of their extended attribute.
#include "platform/files/access_acl.h"

#include <endian.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/xattr.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The largest value an extended attribute may have (XATTR_SIZE_MAX).
constexpr size_t kMaxAttributeBytes = 65536;
// Read and write.
constexpr uint16_t kReadWrite = ACL_READ | ACL_WRITE;

// One entry in the host's byte order.
struct AclEntry {
    uint16_t tag;
    uint16_t perm;
    uint32_t id;
};

// Adds the entry to the attribute's bytes in their little-endian layout.
void put_entry(std::string& acl, const AclEntry& entry) {
    posix_acl_xattr_entry raw{};
    raw.e_tag = htole16(entry.tag);
    raw.e_perm = htole16(entry.perm);
    raw.e_id = htole32(entry.id);
    acl.append(reinterpret_cast<const char*>(&raw), sizeof raw);
}

}  // namespace

std::string access_acl_of(const std::string& path) {
    std::string value(kMaxAttributeBytes, '\0');
    const ssize_t length = lgetxattr(path.c_str(), kAccessAclAttribute, value.data(), value.size());
    value.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return value;
}

namespace {

// The entries of the attribute's bytes, with the mask's permissions (read
// and write without one); none when the bytes are no ACL.
std::vector<AclEntry> entries_of(const std::string& acl, uint16_t& mask) {
    std::vector<AclEntry> entries;
    mask = kReadWrite;
    posix_acl_xattr_header header{};
    if (acl.size() < sizeof header || (acl.size() - sizeof header) % sizeof(posix_acl_xattr_entry))
        return entries;
    std::memcpy(&header, acl.data(), sizeof header);
    if (le32toh(header.a_version) != POSIX_ACL_XATTR_VERSION)
        return entries;
    for (size_t at = sizeof header; at < acl.size(); at += sizeof(posix_acl_xattr_entry)) {
        posix_acl_xattr_entry raw;
        std::memcpy(&raw, acl.data() + at, sizeof raw);
        const AclEntry entry{le16toh(raw.e_tag), le16toh(raw.e_perm), le32toh(raw.e_id)};
        if (entry.tag == ACL_MASK)
            mask = entry.perm;
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace

bool access_acl_group_writes(const std::string& acl, unsigned mode) {
    uint16_t mask = 0;
    for (const AclEntry& entry : entries_of(acl, mask)) {
        if (entry.tag == ACL_GROUP_OBJ)
            return (entry.perm & mask & ACL_WRITE) != 0;
    }
    return (mode & 020) != 0;
}

std::string access_acl_for_writers(const std::string& acl, bool group) {
    uint16_t mask = 0;
    // The writers among the named users, then among the named groups, in
    // the order the kernel keeps (and wants) them.
    std::vector<AclEntry> users;
    std::vector<AclEntry> groups;
    for (const AclEntry& entry : entries_of(acl, mask)) {
        if ((entry.perm & mask & ACL_WRITE) == 0)
            continue;
        if (entry.tag == ACL_USER)
            users.push_back({ACL_USER, kReadWrite, entry.id});
        else if (entry.tag == ACL_GROUP)
            groups.push_back({ACL_GROUP, kReadWrite, entry.id});
    }
    if (users.empty() && groups.empty())
        return {};
    const uint32_t none = static_cast<uint32_t>(ACL_UNDEFINED_ID);
    posix_acl_xattr_header header{};
    header.a_version = htole32(POSIX_ACL_XATTR_VERSION);
    std::string lock_acl(reinterpret_cast<const char*>(&header), sizeof header);
    put_entry(lock_acl, {ACL_USER_OBJ, kReadWrite, none});
    for (const AclEntry& entry : users)
        put_entry(lock_acl, entry);
    put_entry(lock_acl, {ACL_GROUP_OBJ, static_cast<uint16_t>(group ? kReadWrite : 0), none});
    for (const AclEntry& entry : groups)
        put_entry(lock_acl, entry);
    put_entry(lock_acl, {ACL_MASK, kReadWrite, none});
    put_entry(lock_acl, {ACL_OTHER, 0, none});
    return lock_acl;
}
