#include "platform/NoReplaceMove.h"
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

NoReplaceMove::Outcome NoReplaceMove::move (const juce::File& from, const juce::File& to)
{
    const auto* source = from.getFullPathName().toRawUTF8();
    const auto* destination = to.getFullPathName().toRawUTF8();

    if (::renameat2 (AT_FDCWD, source, AT_FDCWD, destination, RENAME_NOREPLACE) == 0)
        return Outcome::moved;

    if (errno == EEXIST)
        return Outcome::nameTaken;

    if (errno != EINVAL && errno != ENOSYS)
        return Outcome::failed;

    // A file system that cannot move without replacing (some network ones): a check before an
    // ordinary move, which leaves a short race with other programs.
    struct stat existing;
    if (::lstat (destination, &existing) == 0)
        return Outcome::nameTaken;

    return errno == ENOENT && std::rename (source, destination) == 0 ? Outcome::moved : Outcome::failed;
}
