#pragma once

#include "views/ZvFolderContents.h"
#include <juce_gui_basics/juce_gui_basics.h>

class ZvFileTree;

/** One row of the file browser's tree: a folder, which reads its contents each time it is
    opened, or a file. Message thread. */
class ZvFileTreeItem : public juce::TreeViewItem
{
public:
    /** A row for a listed entry; `indexInFolder` is its place in the folder's listing. */
    ZvFileTreeItem (ZvFileTree& tree, const ZvFolderContents::Entry& entry, int indexInFolder);

    /** The (hidden) row of the root folder. */
    ZvFileTreeItem (ZvFileTree& tree, const juce::File& folder);

    ~ZvFileTreeItem() override;

    const juce::File file;

    bool isStillLoading() const noexcept { return contents != nullptr && contents->isStillLoading(); }

    //==============================================================================
    bool mightContainSubItems() override { return isDirectory; }
    juce::String getUniqueName() const override { return file.getFullPathName(); }
    int getItemHeight() const override;
    juce::String getAccessibilityName() override { return name; }
    void itemOpennessChanged (bool isNowOpen) override;
    void paintItem (juce::Graphics& g, int width, int height) override;
    void itemClicked (const juce::MouseEvent& e) override;
    void itemDoubleClicked (const juce::MouseEvent& e) override;
    void itemSelectionChanged (bool isNowSelected) override;

private:
    void rebuildFromContents();

    ZvFileTree& owner;
    const juce::String name;
    const bool isDirectory;
    const int indexInFolder;
    const juce::int64 size;
    const juce::Time modified;
    // Made on first paint: most rows of a large folder are never painted.
    juce::String sizeText, timeText;
    std::unique_ptr<ZvFolderContents> contents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvFileTreeItem)
};
