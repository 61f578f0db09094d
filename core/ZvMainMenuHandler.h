#pragma once

#include "core/ZvPresetArchive.h"
#include "core/ZvPresetArrowList.h"
#include "lookandfeel/ZvCLAF_SlicerMain.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** Preset lists and the menu hook: a base class of the editor.

    It turns the preset folder into pop-up menu items (the presets of every sub-folder, at any
    depth, as sub-menus side by side, then the folder's own presets), keeps the flat list of the
    listed preset files so that an item id leads back to a file (id N is entry N - 1), steps to
    the previous or next preset, and sends every chosen item to menuItemSelected, which the
    editor overrides. It loads and saves nothing itself.

    A preset file is a file whose name matches presetWildcard, letter case ignored. The folder
    walk (ZvPresetFolderScan) reads each folder once, however many links lead to it, and stops
    at bounds no real collection reaches; the menu then ends with a disabled item saying the
    listing was cut, and the arrows step through the same cut list. The menu lists the folder
    each time it opens; the arrows keep their listing while it is current (ZvPresetArrowList).

    The preset folder may be any folder, a downloads folder full of other ZIP files included,
    so the arrows judge a file by its ZIP directory and then by the first bytes of the entry it
    names before anything is loaded (ZvPresetArchive::judge, which takes the entry that loading
    takes and refuses only what loading refuses: the arrows step to exactly the files the menu
    loads), remember the files that failed, and bound what one press reads.

    Message thread only. */
class ZvMainMenuHandler
{
public:
    /** `wildcard` names preset files; the three addresses are those the main menu's web-link
        items open. */
    ZvMainMenuHandler (const juce::String& wildcard, const juce::URL& homePage, const juce::URL& manualPage,
                       const juce::URL& bugReportPage);
    virtual ~ZvMainMenuHandler();

    /** Receives every menu result above 0. Does nothing here. */
    virtual void menuItemSelected (int itemId);

    /** Appends the presets below `folder` to `menu` and their full paths to presetPaths (which
        the caller empties first, so ids start at 1). `folder` is rewritten to its absolute path
        with a trailing separator; the item whose full path is exactly that of the file `current`
        names (letter case included) is ticked. A folder text that is not an absolute path lists
        nothing and stays as it is. */
    void addFilesToMenu (juce::PopupMenu* menu, juce::String& folder, juce::String& current);

    /** Brings the arrows' listing of `folder` up to date and returns the id (1-based) of the
        preset after (`next`) or before `current`, wrapping round at both ends; 0 when `current`
        is empty or nothing is listed. `folder` is rewritten as addFilesToMenu does. */
    int presetSelectArrow (bool next, juce::String& current, juce::String& folder);

    /** What one arrow press may spend: archives it judges by their directory and the first
        bytes of their entry (a few microseconds each), and bytes that the loads it starts read
        and inflate (an archive's size plus its entry's declared size, past which loading
        inflates nothing). A press that would go further ends without loading; what it learned
        stays, so the next press goes further. */
    static constexpr int maxInspectionsPerPress = 4096;
    static constexpr juce::int64 maxLoadBytesPerPress = (juce::int64) (ZvPresetArchive::maxArchiveBytes
                                                                       + ZvPresetArchive::maxEntryBytes);

    /** What the arrows do: brings the listing of `folder` up to date and steps through the ids
        that presetSelectArrow would give press after press, handing `load` those that may be
        presets, until one loads. Returns that id, or 0 when nothing loads within one round of
        the list or within the press's bounds; the round ends on coming back to `current`
        (which is never loaded again), and currentPresetIndex is then as it was.

        A file is handed to `load` only when its ZIP directory reads as a preset's and the
        first bytes of its entry may begin a preset's text; a file refused there or by `load` is
        remembered and not tried again until it changes. The first `load` of a press always
        runs; a later one only within maxLoadBytesPerPress. */
    int stepToLoadablePreset (bool next, juce::String& current, juce::String& folder,
                              const std::function<bool (int itemId)>& load);

    /** Lists `folder` into a new menu and shows it at the mouse, sized for an editor of
        `editorBounds`; a chosen item goes to menuItemSelected. Nothing when `folder` is empty. */
    void openMyPresetMenu (const juce::Rectangle<int>& editorBounds, juce::Button* button,
                           juce::String& folder, juce::String& current);

    /** Builds the main menu (ZvPluginMenuItems, the corner-resizer and OpenGL items ticked by
        the switches given) and shows it at the mouse, attached to `button` and sized for an
        editor of `editorBounds`; a chosen item goes to menuItemSelected. */
    void openMyPluginMenu (const juce::Rectangle<int>& editorBounds, juce::Button* button, bool cornerResizerOn,
                           bool openGLOn);

    /** Shows `menu` without blocking; a result above 0 goes to menuItemSelected if this handler
        still exists by then, 0 (dismissed) does nothing. */
    void showMenu (juce::PopupMenu& menu, const juce::PopupMenu::Options& options);

    /** What a menu's result does: above 0 it goes to menuItemSelected. */
    void handleMenuResult (int result);

    /** The framework's mouse position, rounded to whole pixels, as a zero-size screen area. */
    static juce::Rectangle<int> getMouseScreenArea();

    /** The look of the main menu, its "Resize" sub-menu and the preset menu. */
    const ZvCLAF_SlicerMain& getMenuLookAndFeel() const noexcept { return menuLookAndFeel; }

    /** The position in presetPaths that the arrows chose last; -1 before the first press. The
        arrows step on from here when the current preset is not in the list. */
    int getCurrentPresetIndex() const noexcept { return currentPresetIndex; }
    void setCurrentPresetIndex (int index) noexcept { currentPresetIndex = index; }

    //==============================================================================
    // The full paths of the latest listing's presets: item id N stands for entry N - 1.
    juce::StringArray presetPaths;

    // What the main menu's web-link items open.
    const juce::URL homePage, manualPage, bugReportPage;

private:
    /** Brings the arrows' listing of `folder` up to date, copies it to presetPaths and finds
        `current` in it (see presetSelectArrow); false when there is no current preset or nothing
        is listed. */
    bool listForArrows (juce::String& current, juce::String& folder);

    /** Moves currentPresetIndex one entry on in the present list, wrapping; its new id. */
    int stepListedPreset (bool next);

    void addPresetItems (juce::PopupMenu& menu, const juce::Array<juce::File>& files, const juce::String& tickedPath);

    ZvCLAF_SlicerMain menuLookAndFeel;
    int currentPresetIndex = -1;
    const juce::String presetWildcard;
    ZvPresetArrowList arrowList;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ZvMainMenuHandler)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvMainMenuHandler)
};
