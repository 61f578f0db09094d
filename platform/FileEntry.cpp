/*
 * Describes what a path names by lstat, without opening it or following a link at it, and adds its
 * owner, group and other permission bits and whether the effective user owns it.
 */
#include "platform/FileEntry.h"
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    constexpr int permissionBits = S_IRWXU | S_IRWXG | S_IRWXO;
}

FileEntry::Status FileEntry::of (const juce::File& file)
{
    // An empty path gives the default Status: kind unknown, no permission bits.
    if (file.getFullPathName().isEmpty())
        return {};

    struct stat info {};
    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return { errno == ENOENT ? Kind::missing : Kind::unknown, 0 };

    const auto permissions = (int) (info.st_mode & permissionBits);
    const bool ownedByThisUser = info.st_uid == ::geteuid();
    if (S_ISREG (info.st_mode))
        return { Kind::regularFile, permissions, ownedByThisUser };
    if (S_ISLNK (info.st_mode))
        return { Kind::symbolicLink, permissions, ownedByThisUser };
    return { Kind::other, permissions, ownedByThisUser };
}
