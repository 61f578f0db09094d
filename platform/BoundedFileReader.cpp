#include "platform/BoundedFileReader.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    /** A regular file opened for reading, closed on leaving scope. */
    class OpenRegularFile
    {
    public:
        explicit OpenRegularFile (const juce::File& file)
        {
            if (file.getFullPathName().isEmpty())
                return;

            // Nothing but a regular file is opened: opening a device may act on it (a tape
            // rewinds, a modem line is taken).
            struct stat byPath {};
            if (::stat (file.getFullPathName().toRawUTF8(), &byPath) != 0 || ! S_ISREG (byPath.st_mode))
                return;

            // Without blocking: opening a FIFO for reading would otherwise wait for a writer.
            // What is opened is then checked, so a file swapped for a FIFO after the check by
            // path is caught as well.
            fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0)
                return;

            struct stat info {};
            if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
            {
                ::close (fd);
                fd = -1;
                return;
            }

            size = (juce::int64) info.st_size;
        }

        ~OpenRegularFile()
        {
            if (fd >= 0)
                ::close (fd);
        }

        bool isOpen() const noexcept { return fd >= 0; }
        juce::int64 getSize() const noexcept { return size; }

        /** Reads up to `numBytes` from `position` into `destination`; the count read (short
            only at the end of the file), or -1 on an error. */
        juce::int64 readAt (juce::int64 position, void* destination, size_t numBytes) const
        {
            size_t done = 0;
            while (done < numBytes)
            {
                const auto n = ::pread (fd, static_cast<char*> (destination) + done, numBytes - done,
                                        (off_t) (position + (juce::int64) done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    return -1;
                if (n == 0)
                    break;
                done += (size_t) n;
            }
            return (juce::int64) done;
        }

    private:
        int fd = -1;
        juce::int64 size = 0;

        JUCE_DECLARE_NON_COPYABLE (OpenRegularFile)
    };
}

bool BoundedFileReader::isRegularFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return false;

    struct stat info {};
    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    return S_ISREG (info.st_mode);
}

BoundedFileReader::Outcome BoundedFileReader::readWhole (const juce::File& file, size_t maxBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();

    const OpenRegularFile in (file);
    if (! in.isOpen())
        return Outcome::cannotRead;

    if (in.getSize() > (juce::int64) maxBytes)
        return Outcome::tooLarge;

    // One byte more than allowed, so a file that grew since its size was asked is caught.
    bytes.setSize ((size_t) in.getSize() + 1);
    juce::int64 total = 0;

    for (;;)
    {
        const auto numRead = in.readAt (total, static_cast<char*> (bytes.getData()) + total,
                                        bytes.getSize() - (size_t) total);
        if (numRead < 0)
        {
            bytes.reset();
            return Outcome::cannotRead;
        }

        total += numRead;

        if (total > (juce::int64) maxBytes)
        {
            bytes.reset();
            return Outcome::tooLarge;
        }

        if ((size_t) total < bytes.getSize())
            break; // the end of the file

        bytes.setSize (juce::jmin (bytes.getSize() * 2, maxBytes + 1));
    }

    bytes.setSize ((size_t) total);
    return Outcome::ok;
}

BoundedFileReader::Outcome BoundedFileReader::readTail (const juce::File& file, juce::int64 maxFileBytes,
                                                        size_t maxTailBytes, juce::MemoryBlock& tail,
                                                        juce::int64& fileBytes)
{
    tail.reset();
    fileBytes = 0;

    const OpenRegularFile in (file);
    if (! in.isOpen())
        return Outcome::cannotRead;

    fileBytes = in.getSize();
    if (fileBytes > maxFileBytes)
        return Outcome::tooLarge;

    const auto numBytes = (size_t) juce::jmin ((juce::int64) maxTailBytes, fileBytes);
    tail.setSize (numBytes);

    // A file cut short since its size was asked gives fewer bytes than expected: unreadable.
    if (in.readAt (fileBytes - (juce::int64) numBytes, tail.getData(), numBytes) != (juce::int64) numBytes)
    {
        tail.reset();
        return Outcome::cannotRead;
    }

    return Outcome::ok;
}

BoundedFileReader::Outcome BoundedFileReader::readRange (const juce::File& file, juce::int64 maxFileBytes,
                                                         juce::int64 position, size_t maxRangeBytes,
                                                         juce::MemoryBlock& range)
{
    range.reset();

    const OpenRegularFile in (file);
    if (! in.isOpen() || position < 0)
        return Outcome::cannotRead;

    if (in.getSize() > maxFileBytes)
        return Outcome::tooLarge;

    const auto numBytes = (size_t) juce::jlimit ((juce::int64) 0, (juce::int64) maxRangeBytes, in.getSize() - position);
    range.setSize (numBytes);

    // The range ends early where the file does, also when it was cut short since its size was
    // asked: the caller gets what the file holds.
    const auto numRead = in.readAt (position, range.getData(), numBytes);
    if (numRead < 0)
    {
        range.reset();
        return Outcome::cannotRead;
    }

    range.setSize ((size_t) numRead);
    return Outcome::ok;
}
