#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class ZvFileTreeItem;

/** The file browser's tree of folders and files under a root folder. Message thread.

    It plays the part of the framework's file tree (the same listener calls, the look-and-feel's
    drawFileBrowserRow for each row) on folder listings of our own (ZvFolderContents), which read
    folders on the given time-slice thread and hand each listing over whole; see there for why.
    Each folder is read when its row is opened, and read again each time it is opened.

    The rows hand the look-and-feel a placeholder icon image: this platform has no file icons, and
    with one the rows take the list's text colour, as they do where the system's icons load. */
class ZvFileTree : public juce::TreeView,
                   public juce::DirectoryContentsDisplayComponent
{
public:
    static constexpr int rowHeight = 22;

    /** The filter and the thread must outlive the tree. */
    ZvFileTree (const juce::FileFilter& filter, juce::TimeSliceThread& thread);
    ~ZvFileTree() override;

    /** Lists `folder` (an empty File: nothing). Setting the folder already shown does nothing;
        another one drops the rows at once and reads the new folder. */
    void setRoot (const juce::File& folder);
    const juce::File& getRoot() const noexcept { return root; }

    /** True while the root folder's listing has not fully arrived. */
    bool isRootLoading() const;

    //==============================================================================
    int getNumSelectedFiles() const override;
    juce::File getSelectedFile (int index = 0) const override;
    void deselectAllFiles() override;
    void scrollToTop() override;
    /** Selects the row of `file` among the rows listed so far, or clears the selection. */
    void setSelectedFile (const juce::File& file) override;

private:
    friend class ZvFileTreeItem;

    /** Runs `rebuild` (which replaces rows) so that the selected file stays selected when it is
        still listed; listeners hear of the selection only when it has changed. */
    void rebuildRows (const std::function<void()>& rebuild);
    void itemSelectionChanged();
    void itemClicked (const juce::File& file, const juce::MouseEvent& e);
    void itemDoubleClicked (const juce::File& file);
    ZvFileTreeItem* findItem (const juce::File& file) const;

    // The framework's display base wants a contents list; this one is never given a folder, so
    // it never reads one. Bound before it is built: the base only keeps the reference.
    juce::DirectoryContentsList unscannedList;
    const juce::FileFilter& fileFilter;
    juce::TimeSliceThread& thread;
    juce::File root;
    juce::Image iconMarker { juce::Image::ARGB, 1, 1, true };
    bool holdSelectionMessages = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvFileTree)
};
