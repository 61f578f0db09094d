#pragma once

#include "platform/ZvFileStamp.h"
#include "core/ZvPresetFolderScan.h"
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

/** What the preset arrows step through: the preset folder's listing (ZvPresetFolderScan), kept
    from one press to the next while it is current, and which of the listed files are known not
    to load.

    Walking a large folder, or judging again every file that failed before, on each press would
    cost the message thread far more than a press may take. So the listing is kept while it was
    read from the same root and no folder it read has changed since
    (ZvPresetFolderScan::isUnchanged), and is read again otherwise. A failure is remembered with
    the file's stamp taken before the file was tried (ZvFileStamp: which file, its size and
    modification time); it holds for as long as the listing is kept, and when the folder is
    read again it is kept for a file listed again with the same stamp and forgotten for any
    other. A file rewritten in place, which leaves its folder as it was, is tried again once
    the listing is read again (after any change to a folder of it, or in a new window).

    Message thread. */
class ZvPresetArrowList
{
public:
    /** Preset files are those whose names match `wildcard`, letter case ignored. */
    explicit ZvPresetArrowList (const juce::String& wildcard);
    ~ZvPresetArrowList();

    /** Makes the listing that of `root`, reading the folder again unless the kept listing is of
        `root` and current (see above). */
    void update (const juce::File& root);

    /** The listed presets' full paths in the preset menu's order: the sub-folders' presets
        folder by folder, then the root's own. */
    const juce::StringArray& getPaths() const noexcept { return paths; }

    /** Where `path` stands in the listing (the exact text); -1 when it is not listed. */
    int indexOf (const juce::String& path) const;

    /** True when the file at `index` of the listing is known not to load. */
    bool hasFailed (int index) const noexcept;

    /** Remembers that the file at `index` of the listing did not load; `stampBeforeTrying` is
        its stamp taken before it was tried, so a change made since is not hidden. */
    void rememberFailure (int index, const ZvFileStamp& stampBeforeTrying);

private:
    const juce::String wildcard;
    juce::String rootPath;
    std::unique_ptr<ZvPresetFolderScan> scan;
    juce::StringArray paths;
    std::unordered_map<juce::String, int> indexOfPath; // a press finds its place without a search
    std::vector<std::optional<ZvFileStamp>> failures; // one per entry of paths

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvPresetArrowList)
};
