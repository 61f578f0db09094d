#include "core/ZvPresetArrowList.h"

ZvPresetArrowList::ZvPresetArrowList (const juce::String& presetWildcard) : wildcard (presetWildcard) {}

ZvPresetArrowList::~ZvPresetArrowList() = default;

// Keeps the preset folder's listing between arrow presses and rebuilds it only when the root
// changes or the scan reports a change. update refills paths, indexOfPath and failures together,
// so one index means the same file in all three. indexOf, hasFailed and rememberFailure read and
// write by that index.
void ZvPresetArrowList::update (const juce::File& root)
{
    if (scan != nullptr && root.getFullPathName() == rootPath && scan->isUnchanged())
        return;

    // Failures are collected by path before the listing is replaced, because a file's index can
    // change when the listing is rebuilt.
    std::unordered_map<juce::String, ZvFileStamp> failed;
    for (size_t i = 0; i < failures.size(); ++i)
        if (failures[i].has_value())
            failed.emplace (paths[(int) i], *failures[i]);

    scan = std::make_unique<ZvPresetFolderScan> (root, wildcard);
    rootPath = root.getFullPathName();

    // The preset menu's order, so that an id means the same in the menu and to the arrows.
    paths.clearQuick();
    for (const auto& subFolder : scan->getSubFolders())
        for (const auto& file : subFolder.presets)
            paths.add (file.getFullPathName());

    for (const auto& file : scan->getTopLevelPresets())
        paths.add (file.getFullPathName());

    failures.assign ((size_t) paths.size(), std::nullopt);

    indexOfPath.clear();
    indexOfPath.reserve ((size_t) paths.size());
    // If two paths had the same text, emplace would keep the first index.
    for (int i = 0; i < paths.size(); ++i)
        indexOfPath.emplace (paths[i], i);

    // One stat for each file that failed before and is listed again.
    if (! failed.empty())
    {
        for (int i = 0; i < paths.size(); ++i)
        {
            const auto found = failed.find (paths[i]);
            // A failure carries over only if the file's stamp is unchanged. A file rewritten with
            // a new size or time is tried again.
            if (found != failed.end() && ZvFileStamp::take (juce::File (paths[i])) == found->second)
                failures[(size_t) i] = found->second;
        }
    }
}

int ZvPresetArrowList::indexOf (const juce::String& path) const
{
    const auto found = indexOfPath.find (path);
    return found != indexOfPath.end() ? found->second : -1;
}

bool ZvPresetArrowList::hasFailed (int index) const noexcept
{
    // This rejects the -1 that indexOf gives for an unlisted path, and any index beyond the
    // listing.
    return juce::isPositiveAndBelow (index, (int) failures.size()) && failures[(size_t) index].has_value();
}

void ZvPresetArrowList::rememberFailure (int index, const ZvFileStamp& stampBeforeTrying)
{
    if (juce::isPositiveAndBelow (index, (int) failures.size()))
        failures[(size_t) index] = stampBeforeTrying;
}
