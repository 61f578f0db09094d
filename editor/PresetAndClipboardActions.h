#pragma once

#include "core/ZvPresetStore.h"
#include "platform/DesktopLauncher.h"
#include "platform/ZvFolderOpener.h"
#include "views/ZvChooser.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class KerfmillAudioProcessor;
class ZvMainMenuHandler;

/** What the main menu's items do, apart from the window's own (its sizes, renderer and corner
    resizer), together with their dialogs: "Save" with its overwrite question, "Save as..." with
    its file dialog, loading a listed preset and the previous/next arrows, "Initialize All Param
    Values", copying and pasting the state through the clipboard, the preset-folder items, the
    web links and "About". A save that fails is reported in a message box.

    The window owns it and hands it the menu results. Every dialog is asynchronous, and an answer
    that arrives after this object has gone does nothing. Message thread. */
class PresetAndClipboardActions
{
public:
    /** `window` is the editor the dialogs are placed over. `presetLists` holds the preset listing
        that preset ids point into and the web-link addresses. `stateLoadAttempted` runs after every
        preset load and paste, whether or not anything loaded, so the window can rebuild what
        follows the state. */
    PresetAndClipboardActions (KerfmillAudioProcessor& processor, juce::Component& window,
                               ZvMainMenuHandler& presetLists, std::function<void()> stateLoadAttempted);
    ~PresetAndClipboardActions();

    /** A menu result: the main menu's fixed ids (ZvPluginMenuItems), or a preset's id from the
        latest preset listing (1 .. N). Ids of 0 and above that name no listed preset load
        nothing; every preset id, loaded or not, counts as a load attempt. Negative ids and the
        window's own items do nothing here. */
    void menuItemSelected (int itemId);

    enum class SaveCommand
    {
        save,  // over the current preset
        saveAs // under a name the user gives
    };

    /** "Save" asks before it writes over the current preset, and asks for a name instead when
        there is no current preset it may write over (none, or a file that is no preset
        archive). "Save as..." asks for a name, and before it replaces an existing archive. */
    void savePreset (SaveCommand command);

    /** Which way an arrow steps through the listed presets. */
    enum class PresetStep
    {
        previous,
        next
    };

    /** Loads the previous or next preset of the preset folder that loads, stepping over those
        that do not and wrapping round; nothing without a current preset, and the current preset
        stays when no other one loads. */
    void presetArrow (PresetStep step);

    /** The overwrite question of "Save" answered: `overwrite` true for "yes". */
    void overwriteAnswered (bool overwrite);

    /** The "Save preset as..." dialog's result (an empty path when it was cancelled). */
    void saveAsFileChosen (const juce::File& chosen);

    /** The preset-folder dialog's result (an empty path when it was cancelled): a folder
        chosen becomes the preset folder and is written to the settings file at once. */
    void presetFolderChosen (const juce::File& chosen);

    /** Where the "Save preset as..." dialog starts: the folder of the last "Save as..." while
        it exists, or else the preset folder. The dialog opens inside it. */
    juce::File getSaveAsStartFolder() const;

    //==============================================================================
    /** How message boxes and file dialogs are shown, both asynchronous. */
    struct Dialogs
    {
        std::function<void (const juce::MessageBoxOptions&, std::function<void (int)>)> showMessageBox;
        std::function<void (const ZvChooser::Request&, ZvChooser::Callback)> launchFileChooser;
    };

    /** Shows the dialogs through `replacement` instead of on the screen, so that tests see what
        would be asked and give the answers themselves. */
    void replaceDialogs (Dialogs replacement) { dialogs = std::move (replacement); }

    /** Opens the preset folder for "Open Preset Folder"; tests replace its launcher. */
    ZvFolderOpener& getFolderOpener() noexcept { return folderOpener; }

private:
    using WeakPointer = juce::WeakReference<PresetAndClipboardActions>;

    void launchSaveAsDialog();
    void launchPresetFolderDialog();
    void reportSaveResult (const ZvPresetStore::SaveResult& result);
    bool loadPresetItem (int itemId); // true when the preset loaded
    void initializeAllParameters();
    void pasteFromClipboard();
    void openPresetFolder();
    void openWebPage (const juce::URL& page);
    void showAboutBox();

    KerfmillAudioProcessor& processor;
    juce::Component& window;
    ZvMainMenuHandler& presetLists;
    const std::function<void()> stateLoadAttempted;
    Dialogs dialogs;
    // The last "Save as..." or preset-folder dialog; a new one replaces it, and it closes with
    // the window.
    ZvChooser fileChooser;
    ZvPresetStore presetStore;
    ZvFolderOpener folderOpener;
    DesktopLauncher webBrowser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetAndClipboardActions)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetAndClipboardActions)
};
