#pragma once

#include "platform/ZvFileStamp.h"
#include <juce_core/juce_core.h>
#include <vector>

/** The preset files below a preset folder, as the preset menu and the arrows list them, read in
    one walk with bounds.

    The user may point the preset folder anywhere, their home or a whole drive included, and the
    listing runs on the message thread at every click on the preset name and at every arrow
    press that finds the arrows' listing out of date (isUnchanged). So the walk stops once it
    has spent its entry budget or would go deeper than maxFolderDepth folders below the preset
    folder, and says so; it keeps what it found. Both bounds lie far
    beyond any real collection of presets (a listing of 9,000 presets in 41 folders spends about
    9,700 of the 50,000 entries). Each folder is read once, however many symbolic links lead to
    it.

    The walk is breadth first, each folder's sub-folders in name order (ignoring case), so a
    folder reached by several paths is listed under the shortest and, among those, the first
    in that order, and a cut keeps the folders nearest the top. Wherever this listing orders
    ignoring case, names or paths equal but for letter case follow in the order of their exact
    characters (Keeper before keeper), never in the order the file system gives.

    Folders are read with ZvFolderReader, so its rules hold here: names that are not
    well-formed UTF-8 are skipped, links are followed, and only folders and regular files are
    listed. Hidden folders (a name starting with a dot) are not entered.

    Any thread, one scan per object. */
class ZvPresetFolderScan
{
public:
    /** What the walk may read: each entry of a folder (file, folder or anything else) costs
        one, and opening a folder costs entriesPerFolder. */
    static constexpr int entryBudget = 50000;
    /** Opening and reading a folder takes about as long as taking this many names from an open
        one, so a tree of many small folders is bounded in time like one of large folders. */
    static constexpr int entriesPerFolder = 16;
    /** Levels of sub-folders below the preset folder that are entered. */
    static constexpr int maxFolderDepth = 32;

    enum class Cut
    {
        none,
        tooManyEntries,
        tooDeep
    };

    struct SubFolder
    {
        juce::File folder;
        juce::Array<juce::File> presets; // hidden ones included, sorted by name ignoring case
    };

    /** Walks below `root`; preset files are those whose names match `wildcard`, letter case
        ignored. A root that is not a folder gives an empty listing. */
    ZvPresetFolderScan (const juce::File& root, const juce::String& wildcard);

    /** Every sub-folder read, at any depth, sorted by full path ignoring case; those with no
        presets too. */
    const std::vector<SubFolder>& getSubFolders() const noexcept { return subFolders; }

    /** The root's own presets, hidden ones left out, sorted by name ignoring case. */
    const juce::Array<juce::File>& getTopLevelPresets() const noexcept { return topLevelPresets; }

    /** Why the walk stopped early, if it did. When both bounds are met, the entry budget. */
    Cut getCut() const noexcept { return cut; }

    /** True while a walk now would list the same: the root and every folder read are as they
        were when the walk read them, and were so long enough before it (ZvFileStamp) that a
        later change shows. Costs one stat per folder read. */
    bool isUnchanged() const;

private:
    struct Listing;
    Listing readFolder (const juce::File& folder);

    /** Takes `entries` from the budget; false (and the walk is cut) when too few are left. */
    bool spend (int entries);

    const juce::String wildcard;
    // The root, and every folder read, as they stood just before the walk read them.
    std::vector<std::pair<juce::File, ZvFileStamp>> stamps;
    std::vector<SubFolder> subFolders;
    juce::Array<juce::File> topLevelPresets;
    Cut cut = Cut::none;
    int entriesLeft = entryBudget;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvPresetFolderScan)
};
