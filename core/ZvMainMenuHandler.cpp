#include "core/ZvMainMenuHandler.h"
#include "core/PluginStateXml.h"
#include "core/ZvPluginMenuItems.h"
#include "core/ZvPresetFolderScan.h"
#include "views/WindowFocusReturn.h"

namespace
{
    constexpr float presetMenuWidthFactor = 0.2f;
    constexpr int presetMenuMinimumWidth = 20;
    constexpr float presetMenuItemHeightFactor = 0.051f;
    constexpr int presetMenuMinimumItemHeight = 10;
    constexpr int presetMenuMaximumColumns = 8;

    constexpr int listingCutItemId = -1; // disabled, never chosen; negative ids load nothing
    constexpr const char* tooManyEntriesText = "Listing cut: too many files";
    constexpr const char* tooDeepText = "Listing cut: folders nested too deep";
}

ZvMainMenuHandler::ZvMainMenuHandler (const juce::String& wildcard, const juce::URL& homePageAddress,
                                      const juce::URL& manualPageAddress, const juce::URL& bugReportAddress)
    : homePage (homePageAddress),
      manualPage (manualPageAddress),
      bugReportPage (bugReportAddress),
      presetWildcard (wildcard),
      arrowList (wildcard)
{
}

ZvMainMenuHandler::~ZvMainMenuHandler() = default;

void ZvMainMenuHandler::menuItemSelected (int)
{
}

//==============================================================================
void ZvMainMenuHandler::addPresetItems (juce::PopupMenu& menu, const juce::Array<juce::File>& files,
                                        const juce::String& tickedPath)
{
    // The exact text, as the file system compares names: of keeper.zip and Keeper.zip, only the
    // current one is ticked.
    int tickedIndex = -1;
    if (tickedPath.isNotEmpty())
        for (int i = 0; i < files.size() && tickedIndex < 0; ++i)
            if (files.getReference (i).getFullPathName() == tickedPath)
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

    const ZvPresetFolderScan scan (root, presetWildcard);

    for (const auto& subFolder : scan.getSubFolders())
    {
        juce::PopupMenu subMenu;
        addPresetItems (subMenu, subFolder.presets, tickedPath);

        // Added as an item of its own: the framework would disable an empty sub-menu, and a
        // folder without presets still shows, enabled.
        juce::PopupMenu::Item item (subFolder.folder.getFileName());
        item.subMenu = std::make_unique<juce::PopupMenu> (std::move (subMenu));
        item.isEnabled = true;
        menu->addItem (std::move (item));
    }

    addPresetItems (*menu, scan.getTopLevelPresets(), tickedPath);

    if (scan.getCut() != ZvPresetFolderScan::Cut::none)
        menu->addItem (listingCutItemId,
                       scan.getCut() == ZvPresetFolderScan::Cut::tooDeep ? tooDeepText : tooManyEntriesText,
                       false, false);
}

int ZvMainMenuHandler::presetSelectArrow (bool next, juce::String& current, juce::String& folder)
{
    if (! listForArrows (current, folder))
        return 0;

    return stepListedPreset (next);
}

int ZvMainMenuHandler::stepToLoadablePreset (bool next, juce::String& current, juce::String& folder,
                                             const std::function<bool (int itemId)>& load)
{
    if (! listForArrows (current, folder))
        return 0;

    const auto start = currentPresetIndex;
    const auto currentIndex = arrowList.indexOf (current);

    // A position remembered from a longer list steps back onto the last entry, not past it.
    currentPresetIndex = juce::jmin (currentPresetIndex, presetPaths.size());

    auto inspectionsLeft = maxInspectionsPerPress;
    auto loadBytesLeft = maxLoadBytesPerPress;
    auto loadsStarted = 0;

    // At most one round: a folder where nothing else loads must not hold the window in an
    // endless loop. Coming back to the current preset ends the round without loading it again
    // over the user's edits, also on the first step, when it is the only preset listed.
    for (int attempt = 0; attempt < presetPaths.size(); ++attempt)
    {
        const auto id = stepListedPreset (next);
        const auto index = id - 1;

        if (index == currentIndex)
            break;

        if (arrowList.hasFailed (index))
            continue;

        // A folder of thousands of other archives is judged over several presses, each one
        // quick, and each remembering what it found for the next.
        if (inspectionsLeft-- == 0)
            break;

        // Stamped before it is read: a change made while it is tried shows as a change later.
        const juce::File file (presetPaths.getReference (index));
        const auto stamp = ZvFileStamp::take (file);
        // The directory, then the first bytes of the entry's text: a ZIP file of any other kind
        // may have a first entry of a preset's size, and those bytes tell it from a preset
        // before it is loaded whole. Both are this one judgement, counted once.
        const auto directory = ZvPresetArchive::judge (file, PluginStateXml::stateTag);
        if (directory.status != ZvPresetArchive::Status::ok)
        {
            arrowList.rememberFailure (index, stamp);
            continue;
        }

        // A load reads the archive whole and inflates the entry judged here, no further than
        // the size it declares; the first load of a press always runs, so the largest preset
        // loads too.
        const auto cost = directory.archiveBytes + directory.entryBytes;
        if (loadsStarted > 0 && cost > loadBytesLeft)
            break;

        loadBytesLeft -= cost;
        ++loadsStarted;

        if (load (id))
            return id;

        arrowList.rememberFailure (index, stamp);
    }

    currentPresetIndex = start;
    return 0;
}

bool ZvMainMenuHandler::listForArrows (juce::String& current, juce::String& folder)
{
    if (current.isEmpty())
        return false;

    presetPaths.clear();

    // As addFilesToMenu: paths come from the settings file and from saved state, and a
    // relative one names no folder.
    if (! juce::File::isAbsolutePath (folder))
        return false;

    const juce::File root (folder);
    folder = juce::File::addTrailingSeparator (root.getFullPathName());

    arrowList.update (root);
    presetPaths = arrowList.getPaths();

    if (presetPaths.isEmpty())
        return false;

    // The exact text, as for the menu's tick: a path differing only in letter case is not found
    // and the arrows step on from the remembered position.
    if (const auto found = arrowList.indexOf (current); found >= 0)
        currentPresetIndex = found;

    return true;
}

int ZvMainMenuHandler::stepListedPreset (bool next)
{
    const auto n = presetPaths.size();
    if (n == 0)
        return 0;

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
    // The menu outlives nothing it points to: the editor may close while it is open. The focus is
    // back before an item opens a dialog, which takes it from there.
    auto focusReturn = std::make_shared<WindowFocusReturn> (options.getTargetComponent());
    menu.showMenuAsync (options, [weakThis = juce::WeakReference<ZvMainMenuHandler> (this), focusReturn] (int result)
                        {
                            focusReturn->handBack();

                            if (auto* handler = weakThis.get())
                                handler->handleMenuResult (result);
                        });
}

void ZvMainMenuHandler::handleMenuResult (int result)
{
    if (result > 0)
        menuItemSelected (result);
}
