#include "core/ZvPresetFolderScan.h"
#include "platform/ZvFolderReader.h"
#include "platform/ZvVisitedFolders.h"
#include <deque>

namespace
{
    /** Orders by the upper-cased characters. Texts equal but for letter case (Keeper and
        keeper, both files) are ordered by their exact characters, so they stand in one order
        whatever order the file system hands them out in. */
    int compareIgnoringCaseFirst (const juce::String& a, const juce::String& b)
    {
        const auto ignoringCase = a.compareIgnoreCase (b);
        return ignoringCase != 0 ? ignoringCase : a.compare (b);
    }

    struct NameOrderIgnoringCase
    {
        static int compareElements (const juce::String& a, const juce::String& b) { return compareIgnoringCaseFirst (a, b); }
    };

    /** Orders sub-folders by full path, as NameOrderIgnoringCase orders names. */
    struct PathOrderIgnoringCase
    {
        bool operator() (const ZvPresetFolderScan::SubFolder& a, const ZvPresetFolderScan::SubFolder& b) const
        {
            return compareIgnoringCaseFirst (a.folder.getFullPathName(), b.folder.getFullPathName()) < 0;
        }
    };

    juce::File childOf (const juce::File& folder, const juce::String& name)
    {
        return juce::File::createFileWithoutCheckingPath (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
    }

    juce::Array<juce::File> filesOf (const juce::File& folder, juce::StringArray names)
    {
        // All share the folder's path, so ordering the names orders the full paths.
        NameOrderIgnoringCase order;
        names.strings.sort (order, true);

        juce::Array<juce::File> files;
        files.ensureStorageAllocated (names.size());
        for (const auto& name : names)
            files.add (childOf (folder, name));
        return files;
    }
}

/** What one folder holds, as far as the entry budget let the walk read it. */
struct ZvPresetFolderScan::Listing
{
    juce::StringArray presets, hiddenPresets;
    juce::StringArray folders; // not hidden
};

ZvPresetFolderScan::ZvPresetFolderScan (const juce::File& root, const juce::String& presetWildcard)
    : wildcard (presetWildcard)
{
    // Stamped before it is examined: a root that is no folder yet lists nothing until it is one.
    stamps.emplace_back (root, ZvFileStamp::take (root));

    ZvVisitedFolders visited;
    if (! visited.enterFirstTime (root))
        return;

    struct Pending
    {
        juce::File folder;
        int depth = 0;
    };

    std::deque<Pending> pending { { root, 0 } };

    while (! pending.empty())
    {
        const auto next = pending.front();
        pending.pop_front();

        // A folder the budget cannot open is left out, rather than shown empty.
        if (! spend (entriesPerFolder))
            break;

        // Stamped before reading: a change while it is read shows as a change afterwards.
        if (next.depth > 0)
            stamps.emplace_back (next.folder, ZvFileStamp::take (next.folder));

        auto listing = readFolder (next.folder);

        if (next.depth == 0)
        {
            topLevelPresets = filesOf (next.folder, listing.presets);
        }
        else
        {
            listing.presets.addArray (listing.hiddenPresets);
            subFolders.push_back ({ next.folder, filesOf (next.folder, listing.presets) });
        }

        if (cut == Cut::tooManyEntries)
            break;

        // Sorted, so that which path of several to one folder is listed does not depend on the
        // order in which the file system hands out names.
        NameOrderIgnoringCase order;
        listing.folders.strings.sort (order, true);

        for (const auto& name : listing.folders)
        {
            const auto child = childOf (next.folder, name);
            if (! visited.enterFirstTime (child))
                continue;

            if (next.depth >= maxFolderDepth)
            {
                cut = Cut::tooDeep;
                continue;
            }

            pending.push_back ({ child, next.depth + 1 });
        }
    }

    std::sort (subFolders.begin(), subFolders.end(), PathOrderIgnoringCase());
}

bool ZvPresetFolderScan::isUnchanged() const
{
    for (const auto& [folder, stamp] : stamps)
        if (! stamp.isSettled() || ZvFileStamp::take (folder) != stamp)
            return false;

    return true;
}

bool ZvPresetFolderScan::spend (int entries)
{
    if (entriesLeft < entries)
    {
        cut = Cut::tooManyEntries;
        return false;
    }

    entriesLeft -= entries;
    return true;
}

ZvPresetFolderScan::Listing ZvPresetFolderScan::readFolder (const juce::File& folder)
{
    Listing listing;

    // The reader holds the rules for names and kinds of entries; this walk keeps hidden presets
    // (listed in sub-folders) and leaves hidden folders out itself.
    ZvFolderReader reader (folder, ZvFolderReader::HiddenNames::keep, ZvFolderReader::Details::kindOnly, entriesLeft);
    ZvFolderReader::Entry entry;

    while (reader.next (entry))
    {
        if (entry.isDirectory)
        {
            if (! entry.isHidden)
                listing.folders.add (entry.name);
        }
        else if (entry.name.matchesWildcard (wildcard, true))
        {
            (entry.isHidden ? listing.hiddenPresets : listing.presets).add (entry.name);
        }
    }

    entriesLeft -= reader.getNumEntriesRead();
    if (reader.stoppedAtLimit())
        cut = Cut::tooManyEntries;

    return listing;
}
