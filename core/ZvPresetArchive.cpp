#include "core/ZvPresetArchive.h"
#include "core/BoundedFileReader.h"
#include "core/BoundedXmlReader.h"
#include "core/Utf8Text.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
    constexpr juce::uint32 endOfDirectorySignature = 0x06054b50;
    constexpr size_t endOfDirectoryBytes = 22;
    // The end record sits at most a full-length archive comment before the end of the file.
    constexpr size_t maxArchiveCommentBytes = 0xffff;
    constexpr int inflateChunkBytes = 32 * 1024;
    constexpr int maxTemporaryNameAttempts = 16;
    constexpr mode_t newFileMode = 0644; // the process's umask applies as well

    /** True when the bytes hold a ZIP end-of-directory record where one can stand. */
    bool hasEndOfDirectory (const juce::uint8* data, size_t numBytes)
    {
        if (numBytes < endOfDirectoryBytes)
            return false;

        const auto lastStart = numBytes - endOfDirectoryBytes;
        const auto firstStart = lastStart > maxArchiveCommentBytes ? lastStart - maxArchiveCommentBytes : 0;

        for (auto start = lastStart + 1; start-- > firstStart;)
            if (juce::ByteOrder::littleEndianInt (data + start) == endOfDirectorySignature)
                return true;

        return false;
    }
}

ZvPresetArchive::Contents ZvPresetArchive::read (const juce::File& archive, const juce::String& stateTag)
{
    Contents result;

    // Only regular files: a FIFO or a device would block the message thread or never end.
    juce::MemoryBlock bytes;
    switch (BoundedFileReader::readWhole (archive, maxArchiveBytes, bytes))
    {
        case BoundedFileReader::Outcome::ok: return read (bytes.getData(), bytes.getSize(), stateTag);
        case BoundedFileReader::Outcome::tooLarge: result.status = Status::tooLarge; break;
        case BoundedFileReader::Outcome::cannotRead: result.status = Status::cannotRead; break;
    }

    return result;
}

ZvPresetArchive::Contents ZvPresetArchive::read (const void* data, size_t numBytes, const juce::String& stateTag)
{
    Contents result;

    if (numBytes > maxArchiveBytes)
    {
        result.status = Status::tooLarge;
        return result;
    }

    // The framework's reader finds no entries both in an empty ZIP and in something that is no
    // ZIP at all; the end record tells the two apart.
    if (data == nullptr || ! hasEndOfDirectory (static_cast<const juce::uint8*> (data), numBytes))
    {
        result.status = Status::notAZip;
        return result;
    }

    juce::MemoryInputStream source (data, numBytes, false);
    juce::ZipFile zip (source);

    const auto* entry = zip.getEntry (0);
    if (entry == nullptr)
    {
        result.status = Status::noEntry;
        return result;
    }

    result.entryName = entry->filename;

    // A ZIP bomb declares its real size or lies about it: refuse the declared size before
    // inflating anything, and stop inflating once the cap is passed whatever it declared.
    if (entry->uncompressedSize > (juce::int64) maxEntryBytes)
    {
        result.status = Status::entryTooLarge;
        return result;
    }

    juce::MemoryBlock text;
    {
        std::unique_ptr<juce::InputStream> entryStream (zip.createStreamForEntry (0));
        if (entryStream == nullptr)
        {
            result.status = Status::damaged;
            return result;
        }

        juce::HeapBlock<char> chunk (inflateChunkBytes);
        while (text.getSize() <= maxEntryBytes)
        {
            const auto numRead = entryStream->read (chunk, inflateChunkBytes);
            if (numRead <= 0)
                break;
            text.append (chunk, (size_t) numRead);
        }
    }

    if (text.getSize() > maxEntryBytes)
    {
        result.status = Status::entryTooLarge;
        return result;
    }

    // Fewer bytes than declared: the data ends early or does not inflate; more: it lied.
    if ((juce::int64) text.getSize() != entry->uncompressedSize)
    {
        result.status = Status::damaged;
        return result;
    }

    auto parsed = parseStateText (text.getData(), text.getSize(), stateTag);
    parsed.entryName = result.entryName;
    return parsed;
}

ZvPresetArchive::Contents ZvPresetArchive::parseStateText (const void* data, size_t numBytes, const juce::String& stateTag)
{
    Contents result;
    result.status = Status::notAPreset;

    if (numBytes > maxEntryBytes || (data == nullptr && numBytes > 0))
        return result;

    const auto* chars = static_cast<const char*> (data);
    if (! Utf8Text::isValid (chars, numBytes))
    {
        result.status = Status::notUtf8;
        return result;
    }

    // XML holds no zero character: text with one is damaged, not a preset that ends there.
    if (numBytes > 0 && std::memchr (chars, 0, numBytes) != nullptr)
        return result;

    auto xml = BoundedXmlReader::parse (chars, numBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateTag))
        return result;

    result.status = Status::ok;
    result.state = std::move (xml);
    return result;
}

juce::MemoryBlock ZvPresetArchive::build (const juce::XmlElement& state, const juce::String& entryName, juce::Time entryTime)
{
    const auto text = state.toString();
    juce::MemoryBlock entry (text.toRawUTF8(), text.getNumBytesAsUTF8());

    // ZIP times start in 1980; a clock set earlier would not fit the field.
    const juce::Time earliestZipTime (1980, 0, 1, 0, 0);
    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (entry, false), compressionLevel, entryName,
                      juce::jmax (entryTime, earliestZipTime));

    juce::MemoryBlock archive;
    {
        juce::MemoryOutputStream out (archive, false);
        builder.writeToStream (out, nullptr);
    }
    return archive;
}

juce::File ZvPresetArchive::getTemporaryFileFor (const juce::File& target)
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

juce::Result ZvPresetArchive::writeFile (const juce::File& target, const juce::MemoryBlock& bytes)
{
    const auto temporary = getTemporaryFileFor (target);
    if (const auto written = writeNewFile (temporary, bytes); written.failed())
        return written;

    // Renaming within one folder replaces the target in one step: readers see the old file or
    // the new one, never a part.
    if (! temporary.replaceFileIn (target))
    {
        temporary.deleteFile();
        return juce::Result::fail ("could not replace " + target.getFullPathName());
    }

    return juce::Result::ok();
}

juce::Result ZvPresetArchive::writeNewFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    const auto fail = [] (const juce::String& what) { return juce::Result::fail (what + ": " + juce::String (std::strerror (errno))); };

    // A new file only: a name that exists (a link planted there included) is not written through.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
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

juce::String ZvPresetArchive::describe (Status status)
{
    switch (status)
    {
        case Status::ok: return "ok";
        case Status::cannotRead: return "cannot read";
        case Status::tooLarge: return "archive too large";
        case Status::notAZip: return "not a ZIP archive";
        case Status::noEntry: return "no entry";
        case Status::entryTooLarge: return "entry too large";
        case Status::damaged: return "damaged entry";
        case Status::notUtf8: return "not UTF-8";
        case Status::notAPreset: return "not a preset";
    }
    return {};
}
