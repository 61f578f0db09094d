#include "core/SettingsFile.h"
#include "platform/BoundedFileReader.h"
#include "platform/CrashSafeFileWriter.h"
#include "platform/FileEntry.h"
#include "platform/LinkTarget.h"
#include "platform/NoReplaceMove.h"
#include "platform/SharedFolderLock.h"
#include "platform/ZvFileStamp.h"

namespace
{
    constexpr const char* unreadableSuffix = ".unreadable";
    constexpr int ownerWriteBit = 0200;
}

/** Where a save goes, judged from what the file system says now, before anything is touched. */
struct SettingsFile::Destination
{
    juce::File target;          // the file the text replaces: the path, or the end of its links
    FileEntry::Status atTarget; // what is there now
    bool throughLinks = false;  // the target is where links at the path lead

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
                return Destination { end, atEnd, true };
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

    /** A regular file whose user may not write it (read-only for them, or another user's that
        a link leads to) is theirs to keep as it is: replacing it through the folder's
        permission would undo that. */
    bool isProtected() const noexcept
    {
        return atTarget.kind == FileEntry::Kind::regularFile
            && (! atTarget.ownedByThisUser || (atTarget.permissions & ownerWriteBit) == 0);
    }

    /** True when the target's folder is there, made now where it is the settings folder itself
        (a fresh install has none). Where links lead into a folder that is missing, the folder
        is not made: a link into a folder not yet there (a drive not mounted, a synchronised
        folder not yet fetched) waits for it. */
    bool makeFolder() const
    {
        const auto folder = target.getParentDirectory();
        return throughLinks ? folder.isDirectory() : folder.createDirectory().wasOk();
    }
};

/** A regular settings file as it stands at a save, read under the lock. */
struct SettingsFile::Reading
{
    enum class Verdict
    {
        readable,
        refused, // read whole and refused, by a file left alone for a while
        notNow   // not read (an open or read error), or written meanwhile: the next try judges it
    };

    Verdict verdict = Verdict::notNow;
    std::optional<SettingsDocument::Contents> contents;
    ZvFileStamp stamp; // the file as it was read

    static Reading of (const juce::File& file, FileLeftAloneWatch& leftAloneWatch)
    {
        // Stamps by the path before and after: a file replaced or written while it was read
        // holds a mix of two texts, or none of what is there now.
        const auto before = ZvFileStamp::take (file);
        juce::MemoryBlock bytes;
        const auto outcome = BoundedFileReader::readWhole (file, SettingsDocument::maxBytes, bytes);
        const auto after = ZvFileStamp::take (file);

        if (before != after || ! after.exists() || outcome == BoundedFileReader::Outcome::cannotRead)
            return { Verdict::notNow, {}, after };

        auto contents = outcome == BoundedFileReader::Outcome::ok ? SettingsDocument::read (bytes.getData(), bytes.getSize())
                                                                   : std::nullopt;
        if (contents.has_value())
            return { Verdict::readable, std::move (contents), after };

        // A program that writes the file in place (truncating it, then writing) leaves it
        // unreadable for a moment: only a file left alone for a while counts as refused, for good.
        return { leftAloneWatch.isLeftAlone (after) ? Verdict::refused : Verdict::notNow, {}, after };
    }

    bool isStill (const juce::File& file) const { return ZvFileStamp::take (file) == stamp; }
};

SettingsFile::SettingsFile (const juce::File& f)
    : file (f)
{
    auto contents = readFile (file);
    if (! contents.has_value())
        return;

    getAllProperties() = contents->values;
    elements = std::move (contents->elements);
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

    if (! changes.needWriting (getAllProperties()))
        return SaveResult::saved;

    if (refusedAsTheyStand)
        return SaveResult::refused;

    if (file == juce::File())
        return SaveResult::notWritten;

    const auto destination = Destination::find (file);
    if (! destination.has_value() || ! destination->makeFolder())
        return SaveResult::notWritten;

    // Read, merge and replace with no other process's save in between, or the later replace
    // drops the other's change (which that process then never writes again: it saved).
    // The lock is only tried: this runs on the host's UI thread, and a process that holds it (a
    // host stopped in a debugger in the middle of its save) must not freeze this one's window.
    const auto folder = destination->target.getParentDirectory();
    const SharedFolderLock folderLock (folder);
    if (folderLock.getState() == SharedFolderLock::State::busy)
        return SaveResult::notWritten;

    // Judged again now that no other save runs: the file may have been replaced meanwhile.
    const auto lockedDestination = Destination::find (file);
    if (! lockedDestination.has_value() || lockedDestination->target.getParentDirectory() != folder)
        return SaveResult::notWritten;

    return saveTo (*lockedDestination);
}

SettingsFile::SaveResult SettingsFile::saveTo (const Destination& destination)
{
    const auto& values = getAllProperties();
    const auto& target = destination.target;

    if (destination.isProtected())
        return SaveResult::notWritten;

    // Read now, since another instance or program may have written the file since this one read
    // it: their values stay, and only this instance's changes go over them.
    std::optional<Reading> reading;
    if (destination.atTarget.kind == FileEntry::Kind::regularFile)
    {
        reading = Reading::of (target, refusedFileWatch);
        if (reading->verdict == Reading::Verdict::notNow)
            return SaveResult::notWritten;
    }

    const auto* onDisk = reading.has_value() && reading->contents.has_value() ? &*reading->contents : nullptr;
    const auto contents = onDisk != nullptr ? changes.applyTo (*onDisk, values, elements)
                                            : SettingsDocument::Contents { values, elements };

    if (onDisk != nullptr && contents.values == onDisk->values)
    {
        changes.takeAsSaved (values);
        return SaveResult::saved;
    }

    // A text the next start would refuse (over the reader's bounds) is never written: the file
    // as it is (for one at the bound, lacking a key set since) holds more than a refused one.
    const auto text = SettingsDocument::write (contents.values, contents.elements);
    if (! text.has_value())
    {
        refusedAsTheyStand = true;
        return SaveResult::refused;
    }

    // A file this plug-in cannot read is never overwritten: it may be another tool's, edited by
    // hand, or hold more than the bounds let through. Nor is an older copy of one. It is moved
    // only as it was judged: a file written since waits for the next try.
    if (destination.atTarget.kind != FileEntry::Kind::missing && onDisk == nullptr)
    {
        if (reading.has_value() && ! reading->isStill (target))
            return SaveResult::notWritten;

        if (! moveAside (target))
            return SaveResult::notWritten;
    }

    // The file a link leads to is the one written, in its own folder: the link stays. The file
    // replaced keeps its permissions (a user may keep it from others); a new one takes the
    // defaults. A program that writes the file without the lock meanwhile keeps what it wrote:
    // the text replaces only the file as read, and the save is made again over what is there.
    const auto permissions = onDisk != nullptr ? CrashSafeFileWriter::Permissions (destination.atTarget.permissions)
                                               : CrashSafeFileWriter::Permissions();
    const auto stillAsRead = [&]
    {
        return onDisk != nullptr ? reading->isStill (target) : FileEntry::of (target).kind == FileEntry::Kind::missing;
    };

    if (CrashSafeFileWriter::writeFile (target, *text, permissions, stillAsRead).failed())
        return SaveResult::notWritten;

    changes.takeAsSaved (values);
    return SaveResult::saved;
}
