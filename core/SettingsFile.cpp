#include "core/SettingsFile.h"
#include "platform/BoundedFileReader.h"
#include "platform/CrashSafeFileWriter.h"
#include "platform/FileEntry.h"
#include "platform/LinkTarget.h"
#include "platform/NoReplaceMove.h"

namespace
{
    constexpr const char* unreadableSuffix = ".unreadable";
}

/** Where a save goes, judged from what the file system says now, before anything is touched. */
struct SettingsFile::Destination
{
    juce::File target;          // the file the text replaces: the path, or the end of its links
    FileEntry::Status atTarget; // what is there now

    /** Nothing when the path cannot be judged (links leading round in a circle, a folder that
        cannot be searched). */
    static std::optional<Destination> find (const juce::File& path)
    {
        const auto atPath = FileEntry::of (path);
        if (atPath.kind == FileEntry::Kind::unknown)
            return {};

        if (atPath.kind != FileEntry::Kind::symbolicLink)
            return Destination { path, atPath };

        const auto end = LinkTarget::resolve (path);
        if (end == juce::File())
            return {};

        const auto atEnd = FileEntry::of (end);
        switch (atEnd.kind)
        {
            case FileEntry::Kind::missing:
            case FileEntry::Kind::regularFile:
                return Destination { end, atEnd };
            case FileEntry::Kind::unknown:
                return {};
            case FileEntry::Kind::symbolicLink: // put there since the links were followed
            case FileEntry::Kind::other:
                break;
        }

        // A folder, a FIFO, a device or a socket is someone else's (a link made by mistake to
        // a music folder, to /dev/null): it is never moved or written. The link is the
        // unreadable settings file: it is moved aside, and a new file takes its place.
        return Destination { path, atPath };
    }
};

SettingsFile::SettingsFile (const juce::File& f)
    : file (f)
{
    auto contents = readFile (file);
    if (! contents.has_value())
        return;

    getAllProperties() = contents->values;
    markupValues = std::move (contents->markupValues);
    changes.startFrom (contents->values, contents->values.getAllKeys());
    read = true;
}

juce::File SettingsFile::getUnreadableCopy (const juce::File& f, int n)
{
    const auto name = f.getFileName() + unreadableSuffix;
    return f.getSiblingFile (n <= 1 ? name : name + "-" + juce::String (n));
}

void SettingsFile::takeValuesAsUnchanged()
{
    const juce::ScopedLock sl (getLock());
    changes.takeAsUnchanged (getAllProperties());
}

std::optional<SettingsDocument::Contents> SettingsFile::readFile (const juce::File& f)
{
    juce::MemoryBlock bytes;
    if (BoundedFileReader::readWhole (f, SettingsDocument::maxBytes, bytes) != BoundedFileReader::Outcome::ok)
        return {};

    return SettingsDocument::read (bytes.getData(), bytes.getSize());
}

bool SettingsFile::moveAside (const juce::File& path)
{
    for (int n = 1; n <= maxUnreadableCopies; ++n)
    {
        switch (NoReplaceMove::move (path, getUnreadableCopy (path, n)))
        {
            case NoReplaceMove::Outcome::moved:     return true;
            case NoReplaceMove::Outcome::nameTaken: break;
            case NoReplaceMove::Outcome::failed:    return false;
        }
    }

    return false;
}

SettingsFile::SaveResult SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock sl (getLock());
    const auto& values = getAllProperties();

    if (! changes.needWriting (values))
        return SaveResult::saved;

    if (refusedAsTheyStand)
        return SaveResult::refused;

    if (file == juce::File())
        return SaveResult::notWritten;

    const auto destination = Destination::find (file);
    if (! destination.has_value())
        return SaveResult::notWritten;

    // Read now, since another instance or program may have written the file since this one read
    // it: their values stay, and only this instance's changes go over them.
    std::optional<SettingsDocument::Contents> onDisk;
    if (destination->atTarget.kind == FileEntry::Kind::regularFile)
        onDisk = readFile (destination->target);

    const auto contents = onDisk.has_value() ? changes.applyTo (*onDisk, values, markupValues)
                                             : SettingsDocument::Contents { values, markupValues };

    if (onDisk.has_value() && contents.values == onDisk->values)
    {
        changes.startFrom (values, contents.values.getAllKeys());
        return SaveResult::saved;
    }

    // A text the next start would refuse (over the reader's bounds) is never written: the file
    // as it is (for one at the bound, lacking a key set since) holds more than a refused one.
    const auto text = SettingsDocument::write (contents.values, contents.markupValues);
    if (! text.has_value())
    {
        refusedAsTheyStand = true;
        return SaveResult::refused;
    }

    // A file this plug-in cannot read is never overwritten: it may be another tool's, edited by
    // hand, or hold more than the bounds let through. Nor is an older copy of one.
    const auto& target = destination->target;
    const bool keptAside = destination->atTarget.kind != FileEntry::Kind::missing && ! onDisk.has_value();
    if (keptAside && ! moveAside (target))
        return SaveResult::notWritten;

    // The file a link leads to is the one written, in its own folder: the link stays. The file
    // replaced keeps its permissions (a user may keep it from others, or read-only); a new one
    // takes the defaults.
    const auto permissions = onDisk.has_value() ? CrashSafeFileWriter::Permissions (destination->atTarget.permissions)
                                                : CrashSafeFileWriter::Permissions();
    if (! target.getParentDirectory().createDirectory()
        || CrashSafeFileWriter::writeFile (target, *text, permissions).failed())
        return SaveResult::notWritten;

    changes.startFrom (values, contents.values.getAllKeys());
    return SaveResult::saved;
}
