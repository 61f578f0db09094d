/*
 * A row is built from one entry of its parent's listing or for the hidden root folder. A folder
 * row makes its own listing on first opening, and each listing that arrives replaces its sub-rows
 * through the tree's rebuildRows. Painting, clicks and selection changes go to the tree, which
 * holds the filter, thread and icon image the rows share.
 */
#include "views/ZvFileTreeItem.h"
#include "views/ZvFileTree.h"

ZvFileTreeItem::ZvFileTreeItem (ZvFileTree& tree, const ZvFolderContents::Entry& entry, int index)
    : file (entry.file), owner (tree), name (entry.name), isDirectory (entry.isDirectory), indexInFolder (index),
      size (entry.size), modified (entry.modified)
{
}

ZvFileTreeItem::ZvFileTreeItem (ZvFileTree& tree, const juce::File& folder)
    : file (folder), owner (tree), name (folder.getFileName()), isDirectory (true), indexInFolder (0), size (0)
{
}

ZvFileTreeItem::~ZvFileTreeItem()
{
    // Rows below first, then the listing that feeds them.
    clearSubItems();
    contents.reset();
}

int ZvFileTreeItem::getItemHeight() const
{
    return ZvFileTree::rowHeight;
}

void ZvFileTreeItem::itemOpennessChanged (bool isNowOpen)
{
    // Closing a folder keeps its listing and rows; only opening starts a read.
    if (! isNowOpen || ! isDirectory)
        return;

    // Each opening reads the folder afresh; the rows listed before stay until the new listing
    // arrives.
    if (contents == nullptr)
    {
        contents = std::make_unique<ZvFolderContents> (owner.fileFilter, owner.thread);
        // Capturing this is valid because the row owns the listing, which is destroyed with it.
        contents->onChange = [this] { rebuildFromContents(); };
    }

    contents->setDirectory (file);
}

void ZvFileTreeItem::rebuildFromContents()
{
    owner.rebuildRows ([this]
    {
        // Every sub-row is replaced, so open sub-folders close and the listings they own are
        // dropped with them.
        clearSubItems();

        for (int i = 0; i < contents->getNumEntries(); ++i)
            addSubItem (new ZvFileTreeItem (owner, contents->getEntry (i), i));
    });
}

void ZvFileTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    // Only file rows get size and time text; folders pass them empty.
    if (! isDirectory && sizeText.isEmpty())
    {
        sizeText = juce::File::descriptionOfSizeInBytes (size);
        timeText = modified.formatted ("%d %b '%y %H:%M");
    }

    owner.getLookAndFeel().drawFileBrowserRow (g, width, height, file, name, &owner.iconMarker, sizeText, timeText,
                                               isDirectory, isSelected(), indexInFolder, owner);
}

void ZvFileTreeItem::itemClicked (const juce::MouseEvent& e)
{
    owner.itemClicked (file, e);
}

void ZvFileTreeItem::itemDoubleClicked (const juce::MouseEvent& e)
{
    juce::TreeViewItem::itemDoubleClicked (e); // opens or closes a folder
    owner.itemDoubleClicked (file);
}

void ZvFileTreeItem::itemSelectionChanged (bool)
{
    owner.itemSelectionChanged();
}
