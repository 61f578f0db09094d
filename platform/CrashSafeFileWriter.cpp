#include "platform/CrashSafeFileWriter.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    constexpr int maxTemporaryNameAttempts = 16;
    constexpr mode_t newFileMode = 0644; // the process's umask applies as well
    // A file whose permissions are given is readable by nobody else until it has them: it may
    // hold what its owner keeps from others (0600).
    constexpr mode_t ownerOnlyMode = 0600;
}

juce::File CrashSafeFileWriter::getTemporaryFileFor (const juce::File& target)
{
    auto& random = juce::Random::getSystemRandom();
    juce::File temporary;

    for (int attempt = 0; attempt < maxTemporaryNameAttempts; ++attempt)
    {
        temporary = target.getSiblingFile ("." + target.getFileName() + ".part-"
                                           + juce::String::toHexString (random.nextInt()));
        if (! temporary.exists())
            break;
    }
    return temporary;
}

juce::Result CrashSafeFileWriter::writeFile (const juce::File& target, const juce::MemoryBlock& bytes,
                                             Permissions permissions, const ReplaceCheck& mayReplace)
{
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
