#include "core/ZvPresetArchive.h"
#include "core/BoundedFileReader.h"
#include "core/PluginStateXml.h"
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
    constexpr juce::uint32 centralHeaderSignature = 0x02014b50;
    constexpr size_t centralHeaderBytes = 46;
    constexpr size_t localHeaderBytes = 30;
    // One entry's directory record, with a file name and the extra fields archivers add.
    constexpr size_t maxCentralDirectoryBytes = 4096;
    // The end of an archive that holds the directory of one entry, whatever comment follows.
    constexpr size_t tailBytes = maxCentralDirectoryBytes + endOfDirectoryBytes + maxArchiveCommentBytes;
    // Far above any file name, which file systems keep to 255 bytes.
    constexpr size_t maxEntryNameBytes = 1024;
    constexpr int storedMethod = 0, deflatedMethod = 8;
    constexpr int encryptedFlag = 1;

    // Where the fields stand in the end-of-directory record and in a directory record, as the
    // ZIP format (PKWARE's APPNOTE) lays them out.
    namespace endField
    {
        constexpr size_t disk = 4, directoryDisk = 6, entriesOnDisk = 8, entries = 10, directoryBytes = 12,
                         directoryStart = 16, commentBytes = 20;
    }

    namespace directoryField
    {
        constexpr size_t flags = 8, method = 10, compressedBytes = 20, inflatedBytes = 24, nameBytes = 28,
                         extraBytes = 30, commentBytes = 32, startDisk = 34, localHeaderStart = 42;
    }
    constexpr int inflateChunkBytes = 32 * 1024;
    constexpr int maxTemporaryNameAttempts = 16;
    constexpr mode_t newFileMode = 0644; // the process's umask applies as well

    /** True when the `numBytes` bytes at `text` are longer than the ASCII `suffix` and end with
        it, ASCII letters compared ignoring case. Bytes, not characters: the end of a name may
        fall inside a character. */
    bool endsWithIgnoringAsciiCase (const char* text, size_t numBytes, const char* suffix)
    {
        const auto lower = [] (char c) { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; };
        const auto suffixBytes = std::strlen (suffix);
        if (numBytes <= suffixBytes)
            return false;

        for (size_t i = 0; i < suffixBytes; ++i)
            if (lower (text[numBytes - suffixBytes + i]) != lower (suffix[i]))
                return false;

        return true;
    }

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

ZvPresetArchive::Directory ZvPresetArchive::inspect (const juce::File& archive)
{
    Directory result;

    juce::MemoryBlock tail;
    juce::int64 fileBytes = 0;
    switch (BoundedFileReader::readTail (archive, (juce::int64) maxArchiveBytes, tailBytes, tail, fileBytes))
    {
        case BoundedFileReader::Outcome::ok: return inspectTail (tail.getData(), tail.getSize(), fileBytes);
        case BoundedFileReader::Outcome::tooLarge: result.status = Status::tooLarge; break;
        case BoundedFileReader::Outcome::cannotRead: result.status = Status::cannotRead; break;
    }

    return result;
}

ZvPresetArchive::Directory ZvPresetArchive::inspectTail (const void* tailData, size_t numBytes, juce::int64 fileBytes)
{
    Directory result;
    result.status = fileBytes > (juce::int64) maxArchiveBytes ? Status::tooLarge : Status::notAZip;

    if (result.status == Status::tooLarge || tailData == nullptr || (juce::int64) numBytes > fileBytes)
        return result;

    const auto* data = static_cast<const juce::uint8*> (tailData);
    const auto n = numBytes;
    const auto tailStart = fileBytes - (juce::int64) n; // the file position of data[0]
    const auto u16 = [data] (size_t at) { return (juce::uint32) juce::ByteOrder::littleEndianShort (data + at); };
    const auto u32 = [data] (size_t at) { return juce::ByteOrder::littleEndianInt (data + at); };

    // The end record whose comment reaches exactly to the end of the file.
    size_t end = n;
    if (n >= endOfDirectoryBytes)
    {
        const auto lastStart = n - endOfDirectoryBytes;
        const auto firstStart = lastStart > maxArchiveCommentBytes ? lastStart - maxArchiveCommentBytes : 0;

        for (auto start = lastStart + 1; start-- > firstStart && end == n;)
        {
            const auto commentBytes = (size_t) u16 (start + endField::commentBytes);
            if (u32 (start) == endOfDirectorySignature && start + endOfDirectoryBytes + commentBytes == n)
                end = start;
        }
    }

    if (end == n)
    {
        result.status = Status::notAZip;
        return result;
    }

    // Split archives, and directories that do not end where the end record starts, are none
    // that the framework's builder writes.
    const auto entriesHere = u16 (end + endField::entriesOnDisk), entries = u16 (end + endField::entries);
    const auto directoryBytes = (juce::int64) u32 (end + endField::directoryBytes);
    const auto directoryStart = (juce::int64) u32 (end + endField::directoryStart);
    result.status = Status::damaged;

    if (u16 (end + endField::disk) != 0 || u16 (end + endField::directoryDisk) != 0 || entriesHere != entries)
        return result;

    if (entries != 1)
    {
        result.status = entries == 0 ? Status::noEntry : Status::notAPreset;
        return result;
    }

    if (directoryBytes < (juce::int64) centralHeaderBytes || directoryBytes > (juce::int64) maxCentralDirectoryBytes
        || directoryStart + directoryBytes != tailStart + (juce::int64) end || directoryStart < tailStart)
        return result;

    const auto header = (size_t) (directoryStart - tailStart);
    const auto nameBytes = (size_t) u16 (header + directoryField::nameBytes);
    const auto recordBytes = centralHeaderBytes + nameBytes + u16 (header + directoryField::extraBytes)
                             + u16 (header + directoryField::commentBytes);
    const auto method = (int) u16 (header + directoryField::method);
    const auto compressed = (juce::int64) u32 (header + directoryField::compressedBytes);
    const auto inflated = (juce::int64) u32 (header + directoryField::inflatedBytes);
    const auto localHeader = (juce::int64) u32 (header + directoryField::localHeaderStart);

    if (u32 (header) != centralHeaderSignature || (juce::int64) recordBytes != directoryBytes
        || u16 (header + directoryField::startDisk) != 0 || (u16 (header + directoryField::flags) & encryptedFlag) != 0
        || (method != storedMethod && method != deflatedMethod) || (method == storedMethod && compressed != inflated))
        return result;

    // The entry's data must fit between its local header and the directory.
    if (localHeader + (juce::int64) (localHeaderBytes + nameBytes) + compressed > directoryStart)
        return result;

    const auto* name = reinterpret_cast<const char*> (data + header + centralHeaderBytes);
    if (nameBytes > maxEntryNameBytes || ! endsWithIgnoringAsciiCase (name, nameBytes, entryExtension)
        || ! Utf8Text::isValid (name, nameBytes) || std::memchr (name, '/', nameBytes) != nullptr
        || std::memchr (name, '\\', nameBytes) != nullptr || std::memchr (name, 0, nameBytes) != nullptr)
    {
        result.status = Status::notAPreset;
        return result;
    }

    if (inflated > (juce::int64) maxEntryBytes)
    {
        result.status = Status::entryTooLarge;
        return result;
    }

    result.status = Status::ok;
    result.archiveBytes = fileBytes;
    result.entryBytes = inflated;
    return result;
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
    // inflating anything, and stop inflating one byte past what it declared, so what one
    // entry costs follows from its declared size (which the arrows budget by).
    if (entry->uncompressedSize > (juce::int64) maxEntryBytes)
    {
        result.status = Status::entryTooLarge;
        return result;
    }

    const auto inflateLimit = (size_t) entry->uncompressedSize + 1;
    juce::MemoryBlock text;
    {
        std::unique_ptr<juce::InputStream> entryStream (zip.createStreamForEntry (0));
        if (entryStream == nullptr)
        {
            result.status = Status::damaged;
            return result;
        }

        juce::HeapBlock<char> chunk (inflateChunkBytes);
        while (text.getSize() < inflateLimit)
        {
            const auto wanted = (int) juce::jmin ((size_t) inflateChunkBytes, inflateLimit - text.getSize());
            const auto numRead = entryStream->read (chunk, wanted);
            if (numRead <= 0)
                break;
            text.append (chunk, (size_t) numRead);
        }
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

    auto xml = PluginStateXml::parseText (chars, numBytes);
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
