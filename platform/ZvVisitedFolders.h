#pragma once

#include <juce_core/juce_core.h>
#include <set>

/** The folders a walk has entered, known by what makes a folder the same folder whatever path
    reaches it: its device and inode. A walk that enters only the folders this lets through
    reads each folder once, however many links lead to it (a diamond of links would otherwise be
    walked once per path, a number that doubles with every level), and never goes round a cycle
    of links.

    One walk, one thread. */
class ZvVisitedFolders
{
public:
    ZvVisitedFolders() = default;

    /** True the first time a folder is offered; false when it was offered before under any path,
        or when it cannot be examined (gone, no permission, a dangling link). */
    bool enterFirstTime (const juce::File& folder);

private:
    std::set<std::pair<juce::uint64, juce::uint64>> devicesAndInodes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvVisitedFolders)
};
