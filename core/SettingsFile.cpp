#include "core/SettingsFile.h"
#include "platform/BoundedFileReader.h"
#include "platform/CrashSafeFileWriter.h"
#include "platform/LinkTarget.h"
#include "platform/NoReplaceMove.h"

namespace
{
    constexpr const char* unreadableSuffix = ".unreadable";
}

SettingsFile::SettingsFile (const juce::File& f)
    : file (f)
{
    auto contents = readFile (file);
    if (! contents.has_value())
        return;

    getAllProperties() = contents->values;
    markupValues = std::move (contents->markupValues);
    read = true;
}

juce::File SettingsFile::getUnreadableCopy (const juce::File& f, int n)
{
    const auto name = f.getFileName() + unreadableSuffix;
    return f.getSiblingFile (n <= 1 ? name : name + "-" + juce::String (n));
}

std::optional<SettingsDocument::Contents> SettingsFile::readFile (const juce::File& f)
{
    juce::MemoryBlock bytes;
    if (BoundedFileReader::readWhole (f, SettingsDocument::maxBytes, bytes) != BoundedFileReader::Outcome::ok)
        return {};

    return SettingsDocument::read (bytes.getData(), bytes.getSize());
}

bool SettingsFile::moveUnreadableAside (const juce::File& target)
{
    // Judged now, since another instance may have written the file since this one read it. A
    // file this plug-in cannot read is never overwritten: it may be another tool's, edited by
    // hand, or hold more than the bounds let through. Nor is an older copy of one.
    if (! target.exists() || readFile (target).has_value())
        return true;

    for (int n = 1; n <= maxUnreadableCopies; ++n)
    {
        switch (NoReplaceMove::move (target, getUnreadableCopy (target, n)))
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

    if (! needsWriting)
        return SaveResult::saved;

    if (refusedAsTheyStand)
        return SaveResult::refused;

    // A text the next start would refuse (over the reader's bounds) is never written: the file
    // as it is (for one at the bound, lacking a key set since) holds more than a refused one.
    const auto text = SettingsDocument::write (getAllProperties(), markupValues);
    if (! text.has_value())
    {
        refusedAsTheyStand = true;
        return SaveResult::refused;
    }

    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return SaveResult::notWritten;

    // The file a link leads to is the one written, in its own folder: the link stays.
    const auto target = LinkTarget::resolve (file);
    if (target == juce::File() || ! target.getParentDirectory().createDirectory())
        return SaveResult::notWritten;

    if (! moveUnreadableAside (target) || CrashSafeFileWriter::writeFile (target, *text).failed())
        return SaveResult::notWritten;

    needsWriting = false;
    return SaveResult::saved;
}
