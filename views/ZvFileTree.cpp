/*
 * The tree has one hidden root row for the chosen folder, and each folder row's arriving listing
 * replaces its sub-rows through rebuildRows. That swap holds back selection messages, selects the
 * earlier file again if its row is back, and then sends one message only if the selection really
 * changed. Clicks on rows reach the browser's listeners through this tree.
 */
#include "views/ZvFileTree.h"
#include "views/ZvFileTreeItem.h"

ZvFileTree::ZvFileTree (const juce::FileFilter& filter, juce::TimeSliceThread& scanThread)
    : juce::DirectoryContentsDisplayComponent (unscannedList),
      unscannedList (nullptr, scanThread),
      fileFilter (filter),
      thread (scanThread)
{
    setRootItemVisible (false);
}

ZvFileTree::~ZvFileTree()
{
    deleteRootItem();
}

void ZvFileTree::setRoot (const juce::File& folder)
{
    // The early return covers the same folder while its root row exists, and an empty folder set
    // again; the same non-empty folder with no root row still builds one.
    if (folder == root && (getRootItem() != nullptr || folder == juce::File()))
        return;

    root = folder;

    rebuildRows ([this]
    {
        deleteRootItem();

        if (root != juce::File())
            setRootItem (new ZvFileTreeItem (*this, root)); // opens it, which starts the reading
    });
}

bool ZvFileTree::isRootLoading() const
{
    auto* item = dynamic_cast<ZvFileTreeItem*> (getRootItem());
    return item != nullptr && item->isStillLoading();
}

int ZvFileTree::getNumSelectedFiles() const
{
    return getNumSelectedItems();
}

juce::File ZvFileTree::getSelectedFile (int index) const
{
    if (auto* item = dynamic_cast<const ZvFileTreeItem*> (getSelectedItem (index)))
        return item->file;

    return {};
}

void ZvFileTree::deselectAllFiles()
{
    clearSelectedItems();
}

void ZvFileTree::scrollToTop()
{
    getViewport()->getVerticalScrollBar().setCurrentRangeStart (0);
}

void ZvFileTree::setSelectedFile (const juce::File& file)
{
    if (auto* item = findItem (file))
    {
        item->setSelected (true, true);
        scrollToKeepItemVisible (item);
    }
    else
    {
        clearSelectedItems();
    }
}

ZvFileTreeItem* ZvFileTree::findItem (const juce::File& file) const
{
    if (file == juce::File())
        return nullptr;

    // The search only descends into rows whose file is an ancestor of the target, so for /a/b/c it
    // scans the root's children, then /a's, then /a/b's, and never opens other folders.
    std::function<ZvFileTreeItem* (juce::TreeViewItem&)> search = [&] (juce::TreeViewItem& parent) -> ZvFileTreeItem*
    {
        for (int i = 0; i < parent.getNumSubItems(); ++i)
        {
            auto* item = dynamic_cast<ZvFileTreeItem*> (parent.getSubItem (i));

            if (item == nullptr)
                continue;

            if (item->file == file)
                return item;

            if (file.isAChildOf (item->file))
                if (auto* found = search (*item))
                    return found;
        }

        return nullptr;
    };

    return getRootItem() != nullptr ? search (*getRootItem()) : nullptr;
}

void ZvFileTree::rebuildRows (const std::function<void()>& rebuild)
{
    const auto selected = getSelectedFile();

    {
        // While held, the itemSelectionChanged calls from rows being deleted or reselected send
        // nothing; the setter restores the earlier value when the block ends.
        const juce::ScopedValueSetter<bool> hold (holdSelectionMessages, true);
        rebuild();

        if (selected != juce::File() && getSelectedFile() != selected)
            if (auto* item = findItem (selected))
                item->setSelected (true, true);
    }

    // Compared after the hold ends: if /a/x was selected and the rebuilt rows list it again, it is
    // reselected and listeners hear nothing; if it is gone, they hear one change.
    if (getSelectedFile() != selected)
        sendSelectionChangeMessage();
}

void ZvFileTree::itemSelectionChanged()
{
    if (! holdSelectionMessages)
        sendSelectionChangeMessage();
}

void ZvFileTree::itemClicked (const juce::File& file, const juce::MouseEvent& e)
{
    // The checker stops the calls if a listener deletes this component.
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.fileClicked (file, e); });
}

void ZvFileTree::itemDoubleClicked (const juce::File& file)
{
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.fileDoubleClicked (file); });
}
