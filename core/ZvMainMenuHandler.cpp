#include "core/ZvMainMenuHandler.h"
#include "core/ZvPluginMenuItems.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <dirent.h>
 #include <sys/stat.h>
#endif

namespace
{
    constexpr float presetMenuWidthFactor = 0.2f;
    constexpr int presetMenuMinimumWidth = 20;
    constexpr float presetMenuItemHeightFactor = 0.051f;
    constexpr int presetMenuMinimumItemHeight = 10;
    constexpr int presetMenuMaximumColumns = 8;

    /** One entry of a folder: a folder or a regular file (links count as what they lead to). */
    struct FolderEntry
    {
        juce::String name;
        bool isFolder = false;
        bool isHidden = false;
    };

   #if JUCE_LINUX || JUCE_BSD
    /** The folder's entries straight from the directory stream: most entries need no stat(),
        which keeps a folder of thousands of presets quick to list. Hidden means a name that
        starts with a dot, the framework's rule here. */
    std::vector<FolderEntry> readFolder (const juce::File& folder)
    {
        std::vector<FolderEntry> entries;
        const auto path = juce::File::addTrailingSeparator (folder.getFullPathName());

        auto* dir = opendir (path.toRawUTF8());
        if (dir == nullptr)
            return entries;

        while (auto* e = readdir (dir))
        {
            const auto name = juce::String::fromUTF8 (e->d_name);
            if (name == "." || name == "..")
                continue;

            auto type = e->d_type;
            if (type == DT_LNK || type == DT_UNKNOWN)
            {
                struct stat info {};
                if (stat ((path + name).toRawUTF8(), &info) != 0)
                    continue; // a dangling link
                type = S_ISDIR (info.st_mode) ? DT_DIR : (S_ISREG (info.st_mode) ? DT_REG : DT_UNKNOWN);
            }

            // FIFOs, sockets and devices are neither presets nor folders.
            if (type == DT_DIR || type == DT_REG)
                entries.push_back ({ name, type == DT_DIR, name.startsWithChar ('.') });
        }

        closedir (dir);
        return entries;
    }
   #else
    std::vector<FolderEntry> readFolder (const juce::File& folder)
    {
        std::vector<FolderEntry> entries;
        for (const auto& e : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            entries.push_back ({ e.getFile().getFileName(), e.isDirectory(), e.isHidden() });
        return entries;
    }
   #endif

    juce::File childOf (const juce::File& folder, const juce::String& name)
    {
        return juce::File::createFileWithoutCheckingPath (juce::File::addTrailingSeparator (folder.getFullPathName()) + name);
    }

    /** Orders names by their upper-cased characters. */
    struct NameOrderIgnoringCase
    {
        static int compareElements (const juce::String& a, const juce::String& b) { return a.compareIgnoreCase (b); }
    };

    /** Orders files by full path, comparing the upper-cased characters. */
    struct PathOrderIgnoringCase
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            return a.getFullPathName().compareIgnoreCase (b.getFullPathName());
        }
    };

    /** What makes a folder the same folder whatever path reaches it: device and inode where the
        system has them, else the path with its links resolved. */
    struct FolderIdentity
    {
        juce::uint64 device = 0, inode = 0;
        juce::String resolvedPath;

        bool operator== (const FolderIdentity& other) const
        {
            return device == other.device && inode == other.inode && resolvedPath == other.resolvedPath;
        }
    };

    bool getFolderIdentity (const juce::File& folder, FolderIdentity& identity)
    {
       #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        struct stat info {};
        if (stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
            return false;
        identity.device = (juce::uint64) info.st_dev;
        identity.inode = (juce::uint64) info.st_ino;
       #else
        identity.resolvedPath = folder.getLinkedTarget().getFullPathName();
       #endif
        return true;
    }

    /** Depth-first walk below `folder`; `chain` holds the folders the walk is inside. */
    void collectSubFolders (const juce::File& folder, std::vector<FolderIdentity>& chain, juce::Array<juce::File>& found)
    {
        for (const auto& entry : readFolder (folder))
        {
            if (! entry.isFolder || entry.isHidden)
                continue;

            const auto child = childOf (folder, entry.name);
            FolderIdentity identity;
            if (! getFolderIdentity (child, identity))
                continue;

            // A link back to a folder the walk is inside would list the same presets again and
            // again without end.
            if (std::find (chain.begin(), chain.end(), identity) != chain.end())
                continue;

            found.add (child);
            chain.push_back (identity);
            collectSubFolders (child, chain, found);
            chain.pop_back();
        }
    }
}

ZvMainMenuHandler::ZvMainMenuHandler (const juce::String& wildcard, const juce::URL& homePage,
                                      const juce::URL& manualPage, const juce::URL& bugReportPage)
    : presetWildcard (wildcard),
      homePageLink ({}, homePage),
      manualPageLink ({}, manualPage),
      bugReportLink ({}, bugReportPage)
{
}

ZvMainMenuHandler::~ZvMainMenuHandler() = default;

void ZvMainMenuHandler::menuItemSelected (int)
{
}

//==============================================================================
juce::Array<juce::File> ZvMainMenuHandler::findSubFolders (const juce::File& folder)
{
    juce::Array<juce::File> found;
    std::vector<FolderIdentity> chain;

    FolderIdentity root;
    if (! folder.isDirectory() || ! getFolderIdentity (folder, root))
        return found;

    chain.push_back (root);
    collectSubFolders (folder, chain, found);

    PathOrderIgnoringCase order;
    found.sort (order, true);
    return found;
}

juce::Array<juce::File> ZvMainMenuHandler::findPresetFiles (const juce::File& folder, const juce::String& wildcard,
                                                            bool includeHidden)
{
    // Presets match in any letter case, whatever the file system's own case rule.
    juce::StringArray names;
    for (const auto& entry : readFolder (folder))
        if (! entry.isFolder && (includeHidden || ! entry.isHidden) && entry.name.matchesWildcard (wildcard, true))
            names.add (entry.name);

    // All share the folder's path, so ordering the names orders the full paths.
    NameOrderIgnoringCase order;
    names.strings.sort (order, true);

    juce::Array<juce::File> files;
    files.ensureStorageAllocated (names.size());
    for (const auto& name : names)
        files.add (childOf (folder, name));
    return files;
}

void ZvMainMenuHandler::addPresetItems (juce::PopupMenu& menu, const juce::Array<juce::File>& files,
                                        const juce::String& tickedPath)
{
    int tickedIndex = -1;
    if (tickedPath.isNotEmpty())
        for (int i = 0; i < files.size() && tickedIndex < 0; ++i)
            if (files.getReference (i).getFullPathName().equalsIgnoreCase (tickedPath))
                tickedIndex = i;

    for (int i = 0; i < files.size(); ++i)
    {
        const auto& file = files.getReference (i);
        menu.addItem (presetPaths.size() + 1, file.getFileNameWithoutExtension(), true, i == tickedIndex);
        presetPaths.add (file.getFullPathName());
    }
}

void ZvMainMenuHandler::addFilesToMenu (juce::PopupMenu* menu, juce::String& folder, juce::String& current)
{
    jassert (menu != nullptr);

    // Paths come from the settings file and from saved state: a relative one names no folder.
    if (menu == nullptr || ! juce::File::isAbsolutePath (folder))
        return;

    const juce::File root (folder);
    folder = juce::File::addTrailingSeparator (root.getFullPathName());

    const auto tickedPath = juce::File::isAbsolutePath (current) ? juce::File (current).getFullPathName()
                                                                 : juce::String();

    for (const auto& subFolder : findSubFolders (root))
    {
        juce::PopupMenu subMenu;
        addPresetItems (subMenu, findPresetFiles (subFolder, presetWildcard, true), tickedPath);

        // Added as an item of its own: the framework would disable an empty sub-menu, and a
        // folder without presets still shows, enabled.
        juce::PopupMenu::Item item (subFolder.getFileName());
        item.subMenu = std::make_unique<juce::PopupMenu> (std::move (subMenu));
        item.isEnabled = true;
        menu->addItem (std::move (item));
    }

    addPresetItems (*menu, findPresetFiles (root, presetWildcard, false), tickedPath);
}

int ZvMainMenuHandler::presetSelectArrow (bool next, juce::String& current, juce::String& folder)
{
    if (current.isEmpty())
        return 0;

    presetPaths.clear();
    {
        juce::PopupMenu unused;
        unused.setLookAndFeel (&menuLookAndFeel);
        addFilesToMenu (&unused, folder, current);
    }

    const auto n = presetPaths.size();
    if (n == 0)
        return 0;

    // The exact text, unlike the menu's tick: a path differing only in letter case is not found
    // and the arrows step on from the remembered position.
    if (const auto found = presetPaths.indexOf (current, false); found >= 0)
        currentPresetIndex = found;

    const auto a = currentPresetIndex;
    const auto b = next ? (a < n - 1 ? a + 1 : 0)
                        : (a > 0 ? a - 1 : n - 1);

    currentPresetIndex = b;
    return b + 1;
}

//==============================================================================
juce::Rectangle<int> ZvMainMenuHandler::getMouseScreenArea()
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    return { mouse.x, mouse.y, 0, 0 };
}

void ZvMainMenuHandler::openMyPluginMenu (const juce::Rectangle<int>& editorBounds, juce::Button* button,
                                          bool cornerResizerOn, bool openGLOn)
{
    auto menu = ZvPluginMenuItems::build (cornerResizerOn, openGLOn, &menuLookAndFeel);
    showMenu (menu, ZvPluginMenuItems::makeOptions (editorBounds, button, getMouseScreenArea()));
}

void ZvMainMenuHandler::openMyPresetMenu (const juce::Rectangle<int>& editorBounds, juce::Button* button,
                                          juce::String& folder, juce::String& current)
{
    if (folder.isEmpty())
        return;

    const auto mouseArea = getMouseScreenArea();

    presetPaths.clear();
    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLookAndFeel);
    addFilesToMenu (&menu, folder, current);

    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth (juce::jmax (presetMenuMinimumWidth,
                                                            (int) (presetMenuWidthFactor * (float) editorBounds.getWidth())))
                             .withStandardItemHeight (juce::jmax (presetMenuMinimumItemHeight,
                                                                  (int) (presetMenuItemHeightFactor * (float) editorBounds.getHeight())))
                             .withMaximumNumColumns (presetMenuMaximumColumns)
                             .withTargetComponent (button)
                             .withTargetScreenArea (mouseArea);

    showMenu (menu, options);
}

void ZvMainMenuHandler::showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options& options)
{
    // The menu outlives nothing it points to: the editor may close while it is open.
    menu.showMenuAsync (options, [weakThis = juce::WeakReference<ZvMainMenuHandler> (this)] (int result)
                        {
                            if (auto* handler = weakThis.get())
                                handler->handleMenuResult (result);
                        });
}

void ZvMainMenuHandler::handleMenuResult (int result)
{
    if (result > 0)
        menuItemSelected (result);
}
