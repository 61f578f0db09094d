#include "core/ZvPresetFolderScan.h"
#include "core/Utf8Text.h"
#include "core/ZvVisitedFolders.h"
#include <cstring>
#include <deque>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <dirent.h>
 #include <sys/stat.h>
#endif

namespace
{
    /** Orders names by their upper-cased characters. */
    struct NameOrderIgnoringCase
    {
        static int compareElements (const juce::String& a, const juce::String& b) { return a.compareIgnoreCase (b); }
    };

    /** Orders sub-folders by full path, comparing the upper-cased characters. */
    struct PathOrderIgnoringCase
    {
        bool operator() (const ZvPresetFolderScan::SubFolder& a, const ZvPresetFolderScan::SubFolder& b) const
        {
            return a.folder.getFullPathName().compareIgnoreCase (b.folder.getFullPathName()) < 0;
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

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC

// Straight from the directory stream: most entries need no stat(), which keeps a folder of
// thousands of presets quick to list.
ZvPresetFolderScan::Listing ZvPresetFolderScan::readFolder (const juce::File& folder)
{
    Listing listing;

    const auto path = juce::File::addTrailingSeparator (folder.getFullPathName()).toStdString();

    auto* dir = opendir (path.c_str());
    if (dir == nullptr)
        return listing;

    while (const auto* entry = readdir (dir))
    {
        const char* rawName = entry->d_name;
        if (std::strcmp (rawName, ".") == 0 || std::strcmp (rawName, "..") == 0)
            continue;

        if (! spend (1))
            break;

        if (! Utf8Text::isValid (rawName))
            continue;

        auto type = entry->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN)
        {
            struct stat info {};
            if (stat ((path + rawName).c_str(), &info) != 0)
                continue; // a dangling link
            type = S_ISDIR (info.st_mode) ? DT_DIR : (S_ISREG (info.st_mode) ? DT_REG : DT_UNKNOWN);
        }

        // Hidden means a name that starts with a dot, the framework's rule here. FIFOs, sockets
        // and devices are neither presets nor folders.
        const bool isHidden = rawName[0] == '.';

        if (type == DT_DIR)
        {
            if (! isHidden)
                listing.folders.add (juce::String::fromUTF8 (rawName));
        }
        else if (type == DT_REG)
        {
            auto name = juce::String::fromUTF8 (rawName);
            if (name.matchesWildcard (wildcard, true))
                (isHidden ? listing.hiddenPresets : listing.presets).add (std::move (name));
        }
    }

    closedir (dir);
    return listing;
}

#else

ZvPresetFolderScan::Listing ZvPresetFolderScan::readFolder (const juce::File& folder)
{
    Listing listing;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        if (! spend (1))
            break;
        const auto name = entry.getFile().getFileName();

        if (entry.isDirectory())
        {
            if (! entry.isHidden())
                listing.folders.add (name);
        }
        else if (entry.getFile().existsAsFile() && name.matchesWildcard (wildcard, true))
        {
            (entry.isHidden() ? listing.hiddenPresets : listing.presets).add (name);
        }
    }

    return listing;
}

#endif
