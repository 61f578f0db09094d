/*
 * Judges and reads preset archives, and maps the outcomes of the file reader, the ZIP reader and
 * the text parser onto one Status. inspect reads only the file's tail and lets ZvZipReader find
 * the entry there. look reads from that entry's local header and judges the start of its text.
 * judge runs both, reusing the tail when it already covers the header. read loads the whole file,
 * inflates the entry and parses it.
 */
#include "core/ZvPresetArchive.h"
#include "core/ZvPresetStateText.h"
#include "platform/BoundedFileReader.h"

namespace
{
    using Status = ZvPresetArchive::Status;

    // This keeps the two size caps in step, so an entry that passes the ZIP size check is never
    // refused by the parser for its length.
    static_assert (ZvPresetArchive::maxEntryBytes == ZvPresetStateText::maxTextBytes,
                   "an entry the reader lets through is a text the parser reads");

    Status statusOf (ZvZipReader::Status status)
    {
        switch (status)
        {
            case ZvZipReader::Status::ok: return Status::ok;
            case ZvZipReader::Status::notAZip: return Status::notAZip;
            case ZvZipReader::Status::readsTwoWays: return Status::readsTwoWays;
            case ZvZipReader::Status::noEntry: return Status::noEntry;
            case ZvZipReader::Status::entryTooLarge: return Status::entryTooLarge;
            case ZvZipReader::Status::damaged: return Status::damaged;
        }
        // This is reached only for a value outside the enumerators, which is then treated as
        // damaged.
        return Status::damaged;
    }

    Status statusOf (ZvPresetStateText::Status status)
    {
        switch (status)
        {
            case ZvPresetStateText::Status::ok: return Status::ok;
            case ZvPresetStateText::Status::notUtf8: return Status::notUtf8;
            case ZvPresetStateText::Status::notAPreset: return Status::notAPreset;
        }
        return Status::notAPreset;
    }

    Status statusOf (BoundedFileReader::Outcome outcome)
    {
        // In the shown callers this runs only after an outcome other than ok, so every refusal
        // except tooLarge becomes cannotRead.
        return outcome == BoundedFileReader::Outcome::tooLarge ? Status::tooLarge : Status::cannotRead;
    }
}

ZvPresetArchive::Directory ZvPresetArchive::inspect (const juce::File& archive)
{
    juce::MemoryBlock tail;
    // The tail is thrown away here; only judge reuses it.
    return inspectReading (archive, tail);
}

ZvPresetArchive::Directory ZvPresetArchive::inspectReading (const juce::File& archive, juce::MemoryBlock& tail)
{
    juce::int64 fileBytes = 0;
    const auto outcome = BoundedFileReader::readTail (archive, (juce::int64) maxArchiveBytes, ZvZipReader::tailBytes,
                                                      tail, fileBytes);
    if (outcome == BoundedFileReader::Outcome::ok)
        return inspectTail (tail.getData(), tail.getSize(), fileBytes);

    Directory result;
    result.status = statusOf (outcome);
    return result;
}

ZvPresetArchive::Directory ZvPresetArchive::inspectTail (const void* tail, size_t numBytes, juce::int64 fileBytes)
{
    Directory result;
    // This check is repeated because inspectTail is public and can be given any fileBytes.
    if (fileBytes > (juce::int64) maxArchiveBytes)
    {
        result.status = Status::tooLarge;
        return result;
    }

    const auto entry = ZvZipReader::findEntry (tail, numBytes, fileBytes, (juce::int64) maxEntryBytes);
    result.status = statusOf (entry.status);
    // Only an ok directory gets its sizes and entry. A refused one keeps zeros, so no caller
    // trusts them.
    if (result.status == Status::ok)
    {
        result.archiveBytes = fileBytes;
        result.entryBytes = entry.inflatedBytes;
        result.entry = entry;
    }
    return result;
}

ZvPresetArchive::Directory ZvPresetArchive::judge (const juce::File& archive, const juce::String& stateTag)
{
    juce::MemoryBlock tail;
    auto directory = inspectReading (archive, tail);
    if (directory.status != Status::ok)
        return directory;

    // What look would read from the file: the same bytes, from the local header on.
    const auto entryStart = directory.entry.localHeaderStart;
    // tailStart is the file position of the tail's first byte. For a 5000-byte file with a
    // 2000-byte tail, tailStart is 3000, and an entry at 0 lies before it, so look reads the file
    // again. For a 1500-byte file held wholly in the tail, tailStart is 0 and the offset is the
    // entry start itself.
    const auto tailStart = directory.archiveBytes - (juce::int64) tail.getSize();
    if (entryStart < tailStart)
    {
        directory.status = look (archive, directory, stateTag);
        return directory;
    }

    const auto offset = (size_t) (entryStart - tailStart);
    // The slice is capped at lookReadBytes, so lookAt sees no more than look would have read from
    // the file.
    directory.status = lookAt (static_cast<const char*> (tail.getData()) + offset,
                               juce::jmin (lookReadBytes, tail.getSize() - offset), entryStart, directory, stateTag);
    return directory;
}

ZvPresetArchive::Status ZvPresetArchive::look (const juce::File& archive, const Directory& directory,
                                               const juce::String& stateTag)
{
    // A refused directory is passed back as it is, without opening the file.
    if (directory.status != Status::ok)
        return directory.status;

    juce::MemoryBlock bytes;
    const auto entryStart = directory.entry.localHeaderStart;
    const auto outcome = BoundedFileReader::readRange (archive, (juce::int64) maxArchiveBytes, entryStart,
                                                       lookReadBytes, bytes);
    if (outcome != BoundedFileReader::Outcome::ok)
        return statusOf (outcome);

    return lookAt (bytes.getData(), bytes.getSize(), entryStart, directory, stateTag);
}

ZvPresetArchive::Status ZvPresetArchive::lookAt (const void* bytes, size_t numBytes, juce::int64 position,
                                                 const Directory& directory, const juce::String& stateTag)
{
    if (directory.status != Status::ok)
        return directory.status;

    juce::MemoryBlock text;
    // Only the first lookTextBytes of the text are inflated, however large the entry declares
    // itself.
    const auto status = statusOf (ZvZipReader::readEntryStart (bytes, numBytes, position, directory.entry,
                                                               lookTextBytes, text));
    if (status != Status::ok)
        return status;

    // A small entry is all there: its text is judged whole, as loading reads it (its first bytes
    // alone may not tell, e.g. a word that has not ended yet).
    if ((juce::int64) text.getSize() == directory.entryBytes)
        return statusOf (ZvPresetStateText::parse (text.getData(), text.getSize(), stateTag).status);

    // The text is only a prefix here, so judgeStart answers ok when the prefix cannot decide.
    return statusOf (ZvPresetStateText::judgeStart (text.getData(), text.getSize(), stateTag));
}

ZvPresetArchive::Contents ZvPresetArchive::read (const juce::File& archive, const juce::String& stateTag)
{
    // Only regular files: a FIFO or a device would block the message thread or never end.
    juce::MemoryBlock bytes;
    const auto outcome = BoundedFileReader::readWhole (archive, maxArchiveBytes, bytes);
    if (outcome == BoundedFileReader::Outcome::ok)
        return read (bytes.getData(), bytes.getSize(), stateTag);

    Contents result;
    result.status = statusOf (outcome);
    return result;
}

ZvPresetArchive::Contents ZvPresetArchive::read (const void* data, size_t numBytes, const juce::String& stateTag)
{
    Contents result;
    // Memory callers are held to the same cap as files.
    if (numBytes > maxArchiveBytes)
    {
        result.status = Status::tooLarge;
        return result;
    }

    juce::MemoryBlock text;
    ZvZipReader::Entry entry;
    result.status = statusOf (ZvZipReader::readEntry (data, numBytes, (juce::int64) maxEntryBytes, text, entry));
    // This tests entry.status and not the returned status. The entry's position and size are
    // therefore recorded once the directory has been read, even when the data then proves damaged.
    if (entry.status == ZvZipReader::Status::ok)
    {
        result.entryStart = entry.localHeaderStart;
        result.entryBytes = entry.inflatedBytes;
    }

    if (result.status != Status::ok)
        return result;

    auto parsed = ZvPresetStateText::parse (text.getData(), text.getSize(), stateTag);
    result.status = statusOf (parsed.status);
    // The state is moved out of the parse result and not copied.
    result.state = std::move (parsed.state);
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
        case Status::readsTwoWays: return "reads two ways";
        case Status::noEntry: return "no entry";
        case Status::entryTooLarge: return "entry too large";
        case Status::damaged: return "damaged entry";
        case Status::notUtf8: return "not UTF-8";
        case Status::notAPreset: return "not a preset";
    }
    // This returns an empty text for a value outside the enumerators.
    return {};
}
