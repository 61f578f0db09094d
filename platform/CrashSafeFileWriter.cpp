#include "platform/CrashSafeFileWriter.h"
#include <cerrno>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    constexpr int maxTemporaryNameAttempts = 16;
    constexpr const char* temporaryNameStart = ".";
    constexpr const char* temporaryNameMarker = ".part-";
    constexpr mode_t newFileMode = 0644; // the process's umask applies as well
    // A file whose permissions are given is readable by nobody else until it has them: it may
    // hold what its owner keeps from others (0600).
    constexpr mode_t ownerOnlyMode = 0600;
}

juce::File CrashSafeFileWriter::getTemporaryFileFor (const juce::File& target)
{
    auto& random = juce::Random::getSystemRandom();
    const auto maxNameBytes = getMaxNameBytes (target.getParentDirectory());
    juce::File temporary;

    for (int attempt = 0; attempt < maxTemporaryNameAttempts; ++attempt)
    {
        // The target's name keeps the file recognisable, but any name the folder holds must be
        // writable: where the whole name leaves no room, only its beginning is taken.
        const auto ending = juce::String (temporaryNameMarker) + juce::String::toHexString (random.nextInt());
        const auto fixedBytes = juce::String (temporaryNameStart).getNumBytesAsUTF8() + ending.getNumBytesAsUTF8();
        const auto roomForName = maxNameBytes > fixedBytes ? maxNameBytes - fixedBytes : 0;

        temporary = target.getSiblingFile (temporaryNameStart + leadingBytesOf (target.getFileName(), roomForName) + ending);
        if (! temporary.exists())
            break;
    }
    return temporary;
}

size_t CrashSafeFileWriter::getMaxNameBytes (const juce::File& folder)
{
    // A file system may hold fewer bytes in a name than the system's limit (an encrypting one
    // does); where it cannot say, the system's limit holds.
    const auto limit = ::pathconf (folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX);
    return limit > 0 ? juce::jmin ((size_t) limit, (size_t) NAME_MAX) : (size_t) NAME_MAX;
}

juce::String CrashSafeFileWriter::leadingBytesOf (const juce::String& text, size_t maxBytes)
{
    const auto start = text.getCharPointer();
    auto end = start;
    size_t bytes = 0;

    // Whole characters only: a name cut inside one would be no valid UTF-8.
    while (! end.isEmpty())
    {
        const auto characterBytes = juce::CharPointer_UTF8::getBytesRequiredFor (*end);
        if (bytes + characterBytes > maxBytes)
            break;

        bytes += characterBytes;
        ++end;
    }

    return juce::String (start, end);
}

juce::Result CrashSafeFileWriter::writeFile (const juce::File& target, const juce::MemoryBlock& bytes,
                                             Permissions permissions, const ReplaceCheck& mayReplace)
{
    // A name its folder cannot hold fails at once and says why: the shorter temporary name
    // would be written, and only the final move would fail, with a reason that gets lost.
    if (target.getFileName().getNumBytesAsUTF8() > getMaxNameBytes (target.getParentDirectory()))
        return juce::Result::fail ("could not write " + target.getFullPathName() + ": " + juce::String (std::strerror (ENAMETOOLONG)));

    const auto temporary = getTemporaryFileFor (target);
    if (const auto written = writeNewFile (temporary, bytes, permissions); written.failed())
        return written;

    // Asked as late as possible: writing and flushing the text took time in which others may
    // have changed the target.
    if (mayReplace != nullptr && ! mayReplace())
    {
        temporary.deleteFile();
        return juce::Result::fail (target.getFullPathName() + " changed while it was being replaced");
    }

    // Renaming within one folder replaces the target in one step: readers see the old file or
    // the new one, never a part.
    if (! temporary.replaceFileIn (target))
    {
        temporary.deleteFile();
        return juce::Result::fail ("could not replace " + target.getFullPathName());
    }

    return juce::Result::ok();
}

juce::Result CrashSafeFileWriter::writeNewFile (const juce::File& file, const juce::MemoryBlock& bytes,
                                                Permissions permissions)
{
    const auto fail = [] (const juce::String& what) { return juce::Result::fail (what + ": " + juce::String (std::strerror (errno))); };

    // A new file only: a name that exists (a link planted there included) is not written through.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            permissions.has_value() ? ownerOnlyMode : newFileMode);
    if (fd < 0)
        return fail ("could not create " + file.getFullPathName());

    // The framework's file stream does not report a short write, which is what a full disk
    // gives first: write in a loop until everything is out or the system says why not.
    auto result = juce::Result::ok();
    const auto* data = static_cast<const char*> (bytes.getData());
    size_t remaining = bytes.getSize();

    while (remaining > 0)
    {
        const auto numWritten = ::write (fd, data, remaining);
        if (numWritten < 0 && errno == EINTR)
            continue;

        if (numWritten <= 0)
        {
            if (numWritten == 0)
                errno = ENOSPC;
            result = fail ("could not write " + file.getFullPathName());
            break;
        }

        data += numWritten;
        remaining -= (size_t) numWritten;
    }

    // Set on the open file, which the umask does not touch; a read-only mode (0444) is no
    // hindrance, since the file is written already. Before the flush, so that they reach the
    // disk with the data.
    if (result.wasOk() && permissions.has_value() && ::fchmod (fd, (mode_t) *permissions) != 0)
        result = fail ("could not set the permissions of " + file.getFullPathName());

    // Only data that reached the disk may replace the old file.
    if (result.wasOk() && ::fsync (fd) != 0)
        result = fail ("could not write " + file.getFullPathName());

    if (::close (fd) != 0 && result.wasOk())
        result = fail ("could not write " + file.getFullPathName());

    // What this call created and could not complete goes again.
    if (result.failed())
        ::unlink (file.getFullPathName().toRawUTF8());

    return result;
}
