#include "editor/PresetAndClipboardActions.h"
#include "core/PluginProcessor.h"
#include "core/ZvMainMenuHandler.h"
#include "core/ZvPluginMenuItems.h"
#include "core/ZvStateClipboard.h"
#include "editor/UndoStepScope.h"

namespace
{
    constexpr const char* overwriteQuestion = "Overwrite existing file?";
    constexpr const char* saveAsDialogTitle = "Save preset as...";
    constexpr const char* presetFolderDialogTitle = "Select Preset Folder of Kerfmill free";
    constexpr const char* folderNotFoundMessage = "Preset folder not found";
    constexpr const char* saveFailedTitle = "Preset not saved";
    constexpr const char* aboutTitle = "Kerfmill free";
    constexpr const char* aboutMessage = "Version " JucePlugin_VersionString "\n"
                                         "A sample slicer played by a 16-step sequencer in time with the host.\n\n"
                                         "Zarvello";
    constexpr const char* initialisedPresetName = "init*";
}

PresetAndClipboardActions::PresetAndClipboardActions (KerfmillAudioProcessor& p, juce::Component& windowToCover,
                                                      ZvMainMenuHandler& lists, std::function<void()> loadAttempted)
    : processor (p),
      window (windowToCover),
      presetLists (lists),
      stateLoadAttempted (std::move (loadAttempted)),
      presetStore (p)
{
    dialogs.showMessageBox = [] (const juce::MessageBoxOptions& options, std::function<void (int)> callback)
    {
        juce::AlertWindow::showAsync (options, std::move (callback));
    };
    dialogs.launchFileChooser = [this] (const ZvChooser::Request& request, ZvChooser::Callback callback)
    {
        fileChooser.launch (request, std::move (callback));
    };
}

PresetAndClipboardActions::~PresetAndClipboardActions() = default;

//==============================================================================
void PresetAndClipboardActions::menuItemSelected (int itemId)
{
    if (itemId < 0)
        return;

    if (! ZvPluginMenuItems::isFixedId (itemId))
    {
        loadPresetItem (itemId);
        return;
    }

    switch (itemId)
    {
        case ZvPluginMenuItems::save: savePreset (SaveCommand::save); break;
        case ZvPluginMenuItems::saveAs: savePreset (SaveCommand::saveAs); break;
        case ZvPluginMenuItems::initializeAllParams: initializeAllParameters(); break;
        case ZvPluginMenuItems::setPresetFolder: launchPresetFolderDialog(); break;
        case ZvPluginMenuItems::openPresetFolder: openPresetFolder(); break;
        case ZvPluginMenuItems::visitHomePage: openWebPage (presetLists.homePage); break;
        case ZvPluginMenuItems::manualPage: openWebPage (presetLists.manualPage); break;
        case ZvPluginMenuItems::bugReport: openWebPage (presetLists.bugReportPage); break;
        case ZvPluginMenuItems::about: showAboutBox(); break;
        case ZvPluginMenuItems::copyToClipboard: ZvStateClipboard::copyState (processor); break;
        case ZvPluginMenuItems::pasteFromClipboard: pasteFromClipboard(); break;
        default: break; // the window's own items, and ids kept free in the menu's range
    }
}

bool PresetAndClipboardActions::loadPresetItem (int itemId)
{
    auto loaded = false;

    // Ids point into the latest listing; a file deleted since then, or a folder, loads nothing.
    const auto& paths = presetLists.presetPaths;
    if (juce::isPositiveAndNotGreaterThan (itemId, paths.size()))
    {
        const auto& path = paths[itemId - 1];
        if (juce::File::isAbsolutePath (path))
            loaded = presetStore.load (juce::File (path)) == ZvPresetArchive::Status::ok;
    }

    stateLoadAttempted();
    return loaded;
}

void PresetAndClipboardActions::presetArrow (PresetStep step)
{
    // The arrows step from the preset the state names: one a host has just set counts.
    processor.takeLoadedState();
    juce::String current = processor.currentPresetPath;
    auto folder = processor.presetLocation.toString();

    // A preset that does not load is stepped over, or every preset behind it would be out of
    // the arrows' reach.
    presetLists.stepToLoadablePreset (step == PresetStep::next, current, folder,
                                      [this] (int id) { return loadPresetItem (id); });
}

//==============================================================================
void PresetAndClipboardActions::savePreset (SaveCommand command)
{
    // "Save" overwrites the preset the state names: one a host has just set counts.
    processor.takeLoadedState();
    if (command == SaveCommand::saveAs || presetStore.getOverwritableCurrentPreset() == juce::File())
    {
        launchSaveAsDialog();
        return;
    }

    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::QuestionIcon)
                             .withTitle ({})
                             .withMessage (overwriteQuestion)
                             .withButton ("yes")
                             .withButton ("no")
                             .withAssociatedComponent (&window);

    dialogs.showMessageBox (options, [weakThis = WeakPointer (this)] (int result)
                            {
                                // The first button, "yes", answers 1.
                                if (weakThis != nullptr)
                                    weakThis->overwriteAnswered (result == 1);
                            });
}

void PresetAndClipboardActions::overwriteAnswered (bool overwrite)
{
    if (! overwrite)
        return;

    const auto result = presetStore.saveOverCurrent();
    if (result.outcome == ZvPresetStore::SaveResult::Outcome::needsNewName)
        launchSaveAsDialog();
    else
        reportSaveResult (result);
}

juce::File PresetAndClipboardActions::getSaveAsStartFolder() const
{
    // Only "Save as..." sets the folder, always to an absolute path; it may have gone since.
    const auto& last = processor.lastSaveAsFolder;
    if (juce::File::isAbsolutePath (last) && juce::File (last).isDirectory())
        return juce::File (last);

    // A relative text would be taken relative to the host's working folder.
    const auto presets = processor.presetLocation.toString();
    return juce::File::isAbsolutePath (presets) ? juce::File (presets) : juce::File();
}

void PresetAndClipboardActions::launchSaveAsDialog()
{
    // On a fresh install the preset folder does not exist until this first save.
    processor.makePresetFolder();

    ZvChooser::Request request;
    request.title = saveAsDialogTitle;
    request.mode = ZvChooser::Mode::saveFile;
    request.startFolder = getSaveAsStartFolder();
    request.warnAboutOverwriting = true;
    request.fileWrittenFor = &ZvPresetStore::getArchiveFor;
    request.centreAround = &window;

    dialogs.launchFileChooser (request, [weakThis = WeakPointer (this)] (const juce::File& chosen)
    {
        if (weakThis != nullptr)
            weakThis->saveAsFileChosen (chosen);
    });
}

void PresetAndClipboardActions::saveAsFileChosen (const juce::File& chosen)
{
    reportSaveResult (presetStore.saveAs (chosen));
}

void PresetAndClipboardActions::launchPresetFolderDialog()
{
    processor.makePresetFolder();

    ZvChooser::Request request;
    request.title = presetFolderDialogTitle;
    request.mode = ZvChooser::Mode::openFolder;
    // The folder that holds the preset folder, so that the preset folder is listed in it.
    const auto start = processor.presetLocation.toString().upToLastOccurrenceOf ("/", false, false);
    request.startFolder = juce::File::isAbsolutePath (start) ? juce::File (start) : juce::File();
    request.centreAround = &window;

    dialogs.launchFileChooser (request, [weakThis = WeakPointer (this)] (const juce::File& chosen)
    {
        if (weakThis != nullptr)
            weakThis->presetFolderChosen (chosen);
    });
}

void PresetAndClipboardActions::presetFolderChosen (const juce::File& chosen)
{
    // The chooser answers only with an existing folder.
    if (chosen.getFullPathName().isEmpty())
        return;

    processor.presetLocation = chosen.getFullPathName();
    processor.updateAndSaveSettingFile();
}

void PresetAndClipboardActions::reportSaveResult (const ZvPresetStore::SaveResult& result)
{
    if (result.outcome != ZvPresetStore::SaveResult::Outcome::failed)
        return;

    dialogs.showMessageBox (juce::MessageBoxOptions()
                                .withIconType (juce::MessageBoxIconType::WarningIcon)
                                .withTitle (saveFailedTitle)
                                .withMessage ("The preset could not be saved as\n" + result.archive.getFullPathName()
                                              + "\n\n" + result.error + "\n\nAny file of that name is as it was.")
                                .withButton ("ok")
                                .withAssociatedComponent (&window),
                            nullptr);
}

//==============================================================================
void PresetAndClipboardActions::initializeAllParameters()
{
    // It changes nothing but host parameters (and the preset's name and file), so one undo step
    // brings the parameters back; and it is one change of the state, so a save holds all of it.
    const UndoStepScope undoStep (processor);
    processor.changeState ([this]
    {
        const juce::ScopedLock lock (processor.paramLock);
        const auto& defaults = processor.paramProfile.paramDefaults;

        // The chosen snapshot stays: only the host parameters go back to their defaults.
        for (int index = 0; index < ParamIndex::numParams; ++index)
            if (index != ParamIndex::patternSnap)
                processor.setValueToValueTree (index, defaults[(size_t) index]);

        processor.currentPresetName = initialisedPresetName;
        processor.currentPresetPath = juce::String();
    });
}

void PresetAndClipboardActions::pasteFromClipboard()
{
    ZvStateClipboard::pasteStateFromClipboard (processor);
    stateLoadAttempted();
}

void PresetAndClipboardActions::openPresetFolder()
{
    if (folderOpener.open (processor.presetLocation.toString()) != ZvFolderOpener::Outcome::notFound)
        return;

    dialogs.showMessageBox (juce::MessageBoxOptions()
                                .withIconType (juce::MessageBoxIconType::NoIcon)
                                .withTitle ({})
                                .withMessage (folderNotFoundMessage)
                                .withButton ("ok")
                                .withAssociatedComponent (&window),
                            nullptr);
}

void PresetAndClipboardActions::openWebPage (const juce::URL& page)
{
    // The address is one of the plug-in's own: one argument, no shell between. Nothing to tell
    // the user when no browser starts, as with the preset folder's file browser.
    webBrowser.open (page.toString (true));
}

void PresetAndClipboardActions::showAboutBox()
{
    dialogs.showMessageBox (juce::MessageBoxOptions()
                                .withIconType (juce::MessageBoxIconType::InfoIcon)
                                .withTitle (aboutTitle)
                                .withMessage (aboutMessage)
                                .withButton ("close")
                                .withAssociatedComponent (&window),
                            nullptr);
}
