/*
 * Drives the plugin editor's menu, top bar and preset arrows from a test fixture, and checks what
 * each action does to the processor, the preset folder and the dialogs. The fixture builds a
 * processor whose preset location is a fresh temporary folder, then builds an editor over it. It
 * replaces the editor's dialog hooks with recorders, so message boxes, file choosers and folder
 * launches go into vectors instead of onto the screen. A test answers a recorded box or chooser by
 * calling its stored callback, which lets it walk a save, overwrite or failure path one step at a
 * time. Effects that arrive later, such as the shown preset name or closed undo steps, are waited
 * for with the pump helpers.
 */
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/ZvPluginMenuItems.h"
#include "core/ZvPresetArchiveBuilder.h"
#include "editor/PluginEditor.h"
#include "platform/CrashSafeFileWriter.h"
#include "support/ChooserTestHelpers.h"
#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"
#include <cerrno>
#include <cstring>

using namespace kerfmill::test;
using Editor = KerfmillAudioProcessorEditor;
using Ids = ZvPluginMenuItems;

namespace
{
    // Looks up the parameter id at `index` in stateParamIds and loads its raw atomic value. Every
    // test compares parameter values through this.
    float plainValue (KerfmillAudioProcessor& p, int index)
    {
        return p.getValueTreeState().getRawParameterValue (p.stateParamIds[index])->load();
    }

    // One recorded message box. The callback takes the framework's result code, not the button's
    // position: in the overwrite test, 1 writes the file and 0 leaves it alone.
    struct ShownBox
    {
        juce::MessageBoxOptions options;
        std::function<void (int)> answer;
    };

    // One recorded chooser request, with the callback a test calls with the chosen file.
    struct LaunchedChooser
    {
        ZvChooser::Request request;
        ZvChooser::Callback callback;
    };

    /** An editor over a fresh processor whose preset folder is a fresh temporary folder. Its
        dialogs are recorded instead of shown; tests answer them directly. */
    class EditorMenu : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Deleted before the processor is built, so no settings stored by an earlier test
            // reach this one.
            getSettingsFile().deleteFile();
            processor = std::make_unique<KerfmillAudioProcessor>();
            folder = makeTempFolder ("presets");
            // Set before the editor is built, so the editor works with the temporary folder from
            // the start.
            processor->presetLocation = folder.getFullPathName();
            editor = std::make_unique<Editor> (*processor, processor->meterLeft, processor->meterRight);

            // The dialogs are swapped only after the editor exists, because actions() reaches the
            // actions through the editor.
            PresetAndClipboardActions::Dialogs recorded;
            recorded.showMessageBox = [this] (const juce::MessageBoxOptions& options, std::function<void (int)> answer)
            {
                boxes.push_back ({ options, std::move (answer) });
            };
            recorded.launchFileChooser = [this] (const ZvChooser::Request& request, ZvChooser::Callback callback)
            {
                choosers.push_back ({ request, std::move (callback) });
            };
            actions().replaceDialogs (std::move (recorded));
            // Records the argument list and reports success, so "open preset folder" starts no
            // program here.
            actions().getFolderOpener().setLauncher ([this] (const juce::StringArray& args)
            {
                launched.push_back (args);
                return true;
            });
        }

        void TearDown() override
        {
            // The editor was built over *processor, so it is destroyed first.
            editor.reset();
            processor.reset();
        }

        /** A preset file whose first slice step holds `slice`, written as the program writes one. */
        juce::File writePreset (const juce::String& name, float slice)
        {
            // sliceStep is set only long enough to take the state and is then put back. The file
            // carries the value; the processor is left as it was.
            const auto before = plainValue (*processor, ParamIndex::sliceStep);
            processor->setValueToValueTree (ParamIndex::sliceStep, slice);
            auto state = processor->getXmlStateForSaveingPreset();
            state.setAttribute ("presetName", name);
            processor->setValueToValueTree (ParamIndex::sliceStep, before);

            // The archive is named name + ".zip" and holds one entry named name + ".zvpreset".
            const auto file = folder.getChildFile (name + ".zip");
            EXPECT_TRUE (CrashSafeFileWriter::writeFile (file, ZvPresetArchiveBuilder::build (state, name + ".zvpreset",
                                                                                   juce::Time::getCurrentTime())).wasOk());
            return file;
        }

        // The top bar updates this text later, so tests wait for it with pumpUntil rather than
        // reading it once.
        juce::String shownPresetName() const { return editor->getMenuPanel().presetButton.getButtonText(); }

        PresetAndClipboardActions& actions() { return editor->getPresetActions(); }

        std::unique_ptr<KerfmillAudioProcessor> processor;
        std::unique_ptr<Editor> editor;
        juce::File folder;
        std::vector<ShownBox> boxes;
        std::vector<LaunchedChooser> choosers;
        std::vector<juce::StringArray> launched;
    };
}

TEST_F (EditorMenu, SaveAsksForANameFirstThenBeforeOverwriting)
{
    // No current preset: the top bar's "Save" opens the save-as dialog at the preset folder.
    EXPECT_EQ (actions().getSaveAsStartFolder(), folder);
    clickButton (editor->getMenuPanel().saveButton);
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_TRUE (boxes.empty());
    EXPECT_EQ (choosers[0].request.title, "Save preset as...");
    EXPECT_EQ (choosers[0].request.mode, ZvChooser::Mode::saveFile);
    EXPECT_EQ (choosers[0].request.startFolder, folder);
    EXPECT_TRUE (choosers[0].request.warnAboutOverwriting);

    // The chosen path has no extension and sits in a subfolder that does not exist yet. The save
    // adds ".zip", creates "Kit", and from then on the save-as dialog starts in the folder of the
    // last save.
    actions().saveAsFileChosen (folder.getChildFile ("Kit/kick"));
    const auto archive = folder.getChildFile ("Kit/kick.zip");
    ASSERT_TRUE (archive.existsAsFile());
    EXPECT_TRUE (pumpUntil ([this] { return shownPresetName() == "kick"; }));
    EXPECT_EQ (actions().getSaveAsStartFolder(), folder.getChildFile ("Kit"));

    // Now "Save" asks whether to overwrite; "no" writes nothing, "yes" the current state.
    processor->setValueToValueTree (ParamIndex::seqDir, 4.0f);
    // The archive bytes are taken before the question, so the "no" answer can be checked byte for
    // byte.
    juce::MemoryBlock saved;
    archive.loadFileAsData (saved);

    editor->menuItemSelected (Ids::save);
    ASSERT_EQ (boxes.size(), 1u);
    // Still one chooser: with a current preset, Save asks no name.
    EXPECT_EQ (choosers.size(), 1u);
    const auto& question = boxes[0].options;
    EXPECT_EQ (question.getMessage(), "Overwrite existing file?");
    EXPECT_EQ (question.getIconType(), juce::MessageBoxIconType::QuestionIcon);
    EXPECT_EQ (question.getTitle(), "");
    EXPECT_EQ (question.getNumButtons(), 2);
    EXPECT_EQ (question.getButtonText (0), "yes");
    EXPECT_EQ (question.getButtonText (1), "no");
    EXPECT_EQ (question.getAssociatedComponent(), editor.get());

    // 0 is the code for the last button, "no".
    boxes[0].answer (0);
    juce::MemoryBlock afterNo;
    archive.loadFileAsData (afterNo);
    EXPECT_TRUE (afterNo == saved);

    // 1 is the code for "yes". The current state, with seqDir at 4, is written, and the archive's
    // own path is stored as lastPresetFolder.
    boxes[0].answer (1);
    const auto written = ZvPresetArchive::read (archive, processor->stateTag);
    ASSERT_EQ (written.status, ZvPresetArchive::Status::ok);
    EXPECT_EQ (written.state->getDoubleAttribute ("seq_dir"), 4.0);
    EXPECT_EQ (written.state->getStringAttribute ("lastPresetFolder"), archive.getFullPathName());
    // Still one box: the write succeeded and showed nothing new.
    EXPECT_TRUE (boxes.size() == 1u) << "no failure reported";
}

TEST_F (EditorMenu, FailedSaveIsReportedAndWritesNothing)
{
    // A plain file sits where a folder would be, so no path under it can be created.
    const auto blocker = folder.getChildFile ("notes.txt");
    ASSERT_TRUE (blocker.replaceWithText ("a file where a folder would have to be"));

    editor->menuItemSelected (Ids::saveAs);
    ASSERT_EQ (choosers.size(), 1u);
    actions().saveAsFileChosen (blocker.getChildFile ("kick"));

    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0].options.getIconType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (boxes[0].options.getTitle(), "Preset not saved");
    // The message names the full target path, with ".zip" already added.
    EXPECT_TRUE (boxes[0].options.getMessage().contains (blocker.getChildFile ("kick.zip").getFullPathName()));
    EXPECT_EQ (blocker.loadFileAsString(), "a file where a folder would have to be");
    // A failed save leaves the current preset name at "Preset".
    EXPECT_EQ (processor->currentPresetName.toString(), "Preset");

    // A cancelled dialog writes and reports nothing.
    actions().saveAsFileChosen (juce::File());
    EXPECT_EQ (boxes.size(), 1u);
    // Only notes.txt is in the folder: the failed save left nothing behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (EditorMenu, FailedSaveOfALongNameIsReportedInAWindowOfReadableWidth)
{
    // Longer than a name may be: the save fails, and the message names the whole path.
    const auto chosen = folder.getChildFile (juce::String::repeatedString ("n", 300));
    editor->menuItemSelected (Ids::saveAs);
    ASSERT_EQ (choosers.size(), 1u);
    actions().saveAsFileChosen (chosen);
    ASSERT_EQ (boxes.size(), 1u);
    const auto& options = boxes[0].options;
    ASSERT_EQ (options.getTitle(), "Preset not saved");
    ASSERT_TRUE (options.getMessage().contains (chosen.getFullPathName()));
    EXPECT_TRUE (options.getMessage().contains (std::strerror (ENAMETOOLONG)));

    // The window the framework shows for these options, and one for a short message.
    const auto windowFor = [&] (const juce::String& message)
    {
        // Builds the alert window through the associated component's look-and-feel, passing the
        // three button texts, the icon, the button count and that component, all from the recorded
        // options.
        return std::unique_ptr<juce::AlertWindow> (options.getAssociatedComponent()->getLookAndFeel().createAlertWindow (
            options.getTitle(), message, options.getButtonText (0), options.getButtonText (1), options.getButtonText (2),
            options.getIconType(), options.getNumButtons(), options.getAssociatedComponent()));
    };
    const auto longPath = windowFor (options.getMessage());
    const auto shortPath = windowFor ("The preset could not be saved as\n" + folder.getChildFile ("kick.zip").getFullPathName());
    // The long-path window is saved as an image for viewing.
    saveSnapshot (*longPath, "alert-preset-not-saved-long-name");

    // The path wraps into lines of a readable width, instead of making the window as wide.
    constexpr int maxReadableWidth = 900;
    EXPECT_LE (longPath->getWidth(), maxReadableWidth);
    // Capped at 900 wide yet taller than the short-path window: the long path was wrapped onto
    // several lines.
    EXPECT_GT (longPath->getHeight(), shortPath->getHeight());
}

TEST_F (EditorMenu, PresetIdsAndArrowsLoadPresetsOfTheLatestListing)
{
    const auto a = writePreset ("a", 3.0f);
    const auto b = writePreset ("b", 5.0f);
    // The path is set directly, without loading. The arrows step from it through the folder
    // listing, so from "a" the next file is "b".
    processor->currentPresetPath = a.getFullPathName();

    clickButton (editor->getMenuPanel().presetRightButton);
    EXPECT_EQ (processor->currentPresetPath, b.getFullPathName());
    // The right arrow loads the file's state, not just its path: sliceStep becomes 5.
    EXPECT_EQ (plainValue (*processor, ParamIndex::sliceStep), 5.0f);
    EXPECT_TRUE (pumpUntil ([this] { return shownPresetName() == "b"; }));

    // Wrapping round at the end; then back.
    clickButton (editor->getMenuPanel().presetRightButton);
    EXPECT_EQ (processor->currentPresetPath, a.getFullPathName());
    clickButton (editor->getMenuPanel().presetLeftButton);
    EXPECT_EQ (processor->currentPresetPath, b.getFullPathName());

    // An id whose file went after the listing, a negative id and an id kept free load nothing.
    ASSERT_EQ (editor->presetPaths.size(), 2);
    ASSERT_TRUE (a.deleteFile());
    // The timer is stopped here, so finding it running later shows that menuItemSelected restarted
    // it.
    editor->stopTimer (Editor::sliceMarkerTimer);
    // 1 names the deleted "a", 3 lies past the two entries, and -1 and 100000004 are outside the
    // listing. None of them changes the path or sliceStep.
    for (const int id : { 1, -1, 100000004, 3 })
        editor->menuItemSelected (id);
    EXPECT_EQ (processor->currentPresetPath, b.getFullPathName());
    EXPECT_EQ (plainValue (*processor, ParamIndex::sliceStep), 5.0f);
    EXPECT_TRUE (editor->isTimerRunning (Editor::sliceMarkerTimer)) << "the markers follow every preset id";

    // Id 2 is "b", the current preset, and the path stays on it.
    editor->menuItemSelected (2);
    EXPECT_EQ (processor->currentPresetPath, b.getFullPathName());
}

TEST_F (EditorMenu, ArrowsStepOverPresetsThatDoNotLoad)
{
    const auto a = writePreset ("a", 3.0f);
    const auto b = folder.getChildFile ("b.zip");
    // "b" exists in the listing but cannot be read as an archive.
    ASSERT_TRUE (b.replaceWithText ("not an archive"));
    const auto c = writePreset ("c", 7.0f);

    processor->currentPresetPath = a.getFullPathName();
    clickButton (editor->getMenuPanel().presetRightButton);
    // From "a", the right arrow passes over the unreadable "b" and loads "c". The left arrow
    // passes back over "b" to "a".
    EXPECT_EQ (processor->currentPresetPath, c.getFullPathName());
    EXPECT_EQ (plainValue (*processor, ParamIndex::sliceStep), 7.0f);

    clickButton (editor->getMenuPanel().presetLeftButton);
    EXPECT_EQ (processor->currentPresetPath, a.getFullPathName());
    EXPECT_EQ (plainValue (*processor, ParamIndex::sliceStep), 3.0f);

    // Nothing else loads: the current preset stays, edits and all, in both directions.
    ASSERT_TRUE (c.replaceWithText ("not an archive either"));
    processor->setValueToValueTree (ParamIndex::sliceStep, 11.0f);
    clickButton (editor->getMenuPanel().presetRightButton);
    clickButton (editor->getMenuPanel().presetLeftButton);
    EXPECT_EQ (processor->currentPresetPath, a.getFullPathName());
    EXPECT_EQ (plainValue (*processor, ParamIndex::sliceStep), 11.0f);
}

TEST_F (EditorMenu, ArrowsKeepTheEditsOfTheOnlyPresetInTheFolder)
{
    // Loaded from the preset menu, as a user would.
    const auto only = writePreset ("only", 35.0f);
    juce::PopupMenu menu;
    auto folderText = folder.getFullPathName();
    juce::String current;
    // Filling the preset menu also fills presetPaths, which menuItemSelected (1) then loads from.
    // The folder text and current name are passed as lvalues.
    editor->addFilesToMenu (&menu, folderText, current);
    editor->menuItemSelected (1);
    ASSERT_EQ (processor->currentPresetPath, only.getFullPathName());
    ASSERT_EQ (plainValue (*processor, ParamIndex::sliceStep), 35.0f);

    // With only one file, either arrow comes back to that same file and does not reload it over
    // the edit.
    processor->setValueToValueTree (ParamIndex::sliceStep, 11.0f);
    clickButton (editor->getMenuPanel().presetRightButton);
    clickButton (editor->getMenuPanel().presetLeftButton);
    EXPECT_EQ (plainValue (*processor, ParamIndex::sliceStep), 11.0f);
    EXPECT_EQ (processor->currentPresetPath, only.getFullPathName());
}

TEST_F (EditorMenu, InitializeAllParamValuesKeepsTheSnapshotAndForgetsThePreset)
{
    const auto kick = writePreset ("kick", 9.0f);
    processor->currentPresetPath = kick.getFullPathName();
    // patternSnap and three other parameters are moved away from their defaults before
    // initialising.
    processor->setValueToValueTree (ParamIndex::patternSnap, 3.0f);
    processor->setValueToValueTree (ParamIndex::sliceStep + 4, 7.0f);
    processor->setValueToValueTree (ParamIndex::outGain, 9.0f);
    processor->setValueToValueTree (ParamIndex::seqSize, 3.0f);

    editor->menuItemSelected (Ids::initializeAllParams);

    const auto& defaults = processor->paramProfile.paramDefaults;
    // Every parameter except patternSnap must equal its entry in paramDefaults.
    for (int i = 0; i < ParamIndex::numParams; ++i)
        if (i != ParamIndex::patternSnap)
            EXPECT_EQ (plainValue (*processor, i), defaults[(size_t) i]) << processor->stateParamIds[i];
    EXPECT_EQ (plainValue (*processor, ParamIndex::patternSnap), 3.0f);
    // Initialising names the state "init*" and clears the preset path.
    EXPECT_EQ (processor->currentPresetName.toString(), "init*");
    EXPECT_TRUE (processor->currentPresetPath.isEmpty());
    EXPECT_TRUE (pumpUntil ([this] { return shownPresetName() == "init*"; }));

    // No current preset now: the arrows do nothing and "Save" asks for a name.
    editor->presetArrow (PresetAndClipboardActions::PresetStep::next);
    EXPECT_TRUE (processor->currentPresetPath.isEmpty());
    editor->menuItemSelected (Ids::save);
    EXPECT_EQ (choosers.size(), 1u);
    EXPECT_TRUE (boxes.empty());
}

TEST_F (EditorMenu, InitializeAllParamValuesIsOneUndoStepThatBringsEverythingBack)
{
    // The first edit is made, then the test pumps until it can be undone and for another 200 ms so
    // its step closes.
    processor->setValueToValueTree (ParamIndex::sliceStep + 4, 7.0f);
    ASSERT_TRUE (pumpUntil ([this] { return processor->undoManager.canUndo(); }));
    pumpFor (200); // the edit's step closes

    // An edit whose step is still open, as while a host automates: it stays a step of its own.
    processor->setValueToValueTree (ParamIndex::outGain, 9.0f);
    std::vector<float> before;
    for (int i = 0; i < ParamIndex::numParams; ++i)
        before.push_back (plainValue (*processor, i));

    editor->menuItemSelected (Ids::initializeAllParams);
    pumpFor (200);
    // One undo restores every value in "before", outGain's 9 included. Initialising was a single
    // step, and the open edit was not merged into it.
    ASSERT_TRUE (processor->undoManager.undo());
    pumpFor (50);
    for (int i = 0; i < ParamIndex::numParams; ++i)
        EXPECT_EQ (plainValue (*processor, i), before[(size_t) i]) << processor->stateParamIds[i];
}

TEST_F (EditorMenu, SystemClipboardCarriesTheStateToAnotherWindowAndProseChangesNothing)
{
    processor->setValueToValueTree (ParamIndex::sliceStep + 2, 11.0f);
    processor->currentPresetName = "Shared";
    editor->menuItemSelected (Ids::copyToClipboard);

    // A second processor and editor in the same process stand for another plugin window.
    KerfmillAudioProcessor other;
    Editor otherEditor (other, other.meterLeft, other.meterRight);
    otherEditor.menuItemSelected (Ids::pasteFromClipboard);
    EXPECT_EQ (plainValue (other, ParamIndex::sliceStep + 2), 11.0f);
    // After the paste, the two processors' preset states match as XML text.
    EXPECT_EQ (other.getXmlStateForSaveingPreset().toString(), processor->getXmlStateForSaveingPreset().toString());
    EXPECT_TRUE (otherEditor.isTimerRunning (Editor::sliceMarkerTimer));

    // Text that is not a state: pasting it changes nothing, yet the slice-marker timer still
    // restarts.
    juce::SystemClipboard::copyTextToClipboard ("Dear diary, today I sliced a breakbeat.");
    const auto before = other.getXmlStateForSaveingPreset().toString();
    otherEditor.stopTimer (Editor::sliceMarkerTimer);
    otherEditor.menuItemSelected (Ids::pasteFromClipboard);
    EXPECT_EQ (other.getXmlStateForSaveingPreset().toString(), before);
    EXPECT_TRUE (otherEditor.isTimerRunning (Editor::sliceMarkerTimer));
}

TEST_F (EditorMenu, OpenPresetFolderOpensOnlyAnExistingFolder)
{
    editor->menuItemSelected (Ids::openPresetFolder);
    ASSERT_EQ (launched.size(), 1u);
    // The launcher receives two arguments, the opener and the folder's full path.
    EXPECT_EQ (launched[0], juce::StringArray (juce::String ("xdg-open"), folder.getFullPathName()));

    // An empty location launches nothing and shows nothing.
    processor->presetLocation = "";
    editor->menuItemSelected (Ids::openPresetFolder);
    EXPECT_EQ (launched.size(), 1u);
    EXPECT_TRUE (boxes.empty());

    // A folder that does not exist launches nothing and gets a "Preset folder not found" box with
    // one "ok" button.
    processor->presetLocation = folder.getChildFile ("gone").getFullPathName();
    editor->menuItemSelected (Ids::openPresetFolder);
    EXPECT_EQ (launched.size(), 1u);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0].options.getMessage(), "Preset folder not found");
    EXPECT_EQ (boxes[0].options.getIconType(), juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (boxes[0].options.getButtonText (0), "ok");
}

// "Visit Zarvello", "Go to Manual Page" and "Bug Report" hand their address to the desktop's
// xdg-open as its one argument, with no shell between: the browser gets standard input, output
// and error on /dev/null and no other descriptor of the host, and once it ends it is collected.
// Before, each click went through the framework's "/bin/sh -c", which handed the browser the
// host's descriptors and stayed behind as a zombie.
TEST_F (EditorMenu, WebLinksStartTheBrowserWithOnlyTheStandardDescriptorsAndLeaveNoZombie)
{
    ScopedDialogPath path;
    const auto pidFile = path.getFolder().getChildFile ("pid");
    const auto argumentsFile = path.getFolder().getChildFile ("arguments");
    // Shell built-ins only, and the shell goes: what sleep holds open is what the browser got.
    path.addScript ("xdg-open", ": > '" + argumentsFile.getFullPathName() + "'\n"
                                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + argumentsFile.getFullPathName() + "'; done\n"
                                "echo $$ > '" + pidFile.getFullPathName() + "'\n"
                                "exec /bin/sleep 100000\n");
    const InheritableDescriptors hostsOwn;
    // Zombie children are taken before the clicks, so only ones left by the clicks would show up
    // as a difference.
    const auto zombiesBefore = getZombieChildren();

    for (const auto& [item, page] : { std::pair (Ids::visitHomePage, editor->homePage),
                                      std::pair (Ids::manualPage, editor->manualPage),
                                      std::pair (Ids::bugReport, editor->bugReportPage) })
    {
        SCOPED_TRACE (page.toString (true));
        ASSERT_TRUE (page.toString (true).startsWith ("https://"));
        // The old pid file is removed, so waitForProcessId reads this click's pid and not the last
        // one's.
        pidFile.deleteFile();
        editor->menuItemSelected (item);

        const auto browser = waitForProcessId (pidFile);
        ASSERT_GT (browser, 0);
        // Waiting until the process sleeps means the exec has happened, so its descriptors are the
        // ones sleep holds.
        ASSERT_TRUE (waitUntilSleeping (browser));
        EXPECT_EQ (path.getArguments(), juce::StringArray (page.toString (true)));
        EXPECT_EQ (listOpenDescriptors (browser), "0 /dev/null, 1 /dev/null, 2 /dev/null");

        ::kill (browser, SIGKILL);
        EXPECT_TRUE (waitUntilEnded (browser)) << "left as a zombie";
    }

    // Whatever a click started on the way to the browser has ended by now, and is collected.
    pumpFor (500);
    // The 500 ms of pumping gives any collection the editor does time to happen before the sets
    // are compared.
    EXPECT_EQ (getZombieChildren(), zombiesBefore);
}

TEST_F (EditorMenu, WindowItemsSizeTheWindowAndSwitchItsOptions)
{
    // The fourth resize item is marked 80 % and gives a 940 by 424 window. Reset gives 705 by 442.
    editor->menuItemSelected (Ids::firstResizeItem + 3); // 80 %
    EXPECT_EQ (editor->getWidth(), 940);
    EXPECT_EQ (editor->getHeight(), 424);
    editor->menuItemSelected (Ids::resetWindowSize);
    EXPECT_EQ (editor->getWidth(), 705);
    EXPECT_EQ (editor->getHeight(), 442);

    // "Use OpenGL" switches the renderer on (where the display has OpenGL) and off again and
    // writes no settings.
    const auto settingsBefore = getSettingsFile().loadFileAsString();
    // The expected result depends on the display. Switching the renderer off must work either way.
    const auto withOpenGL = displayOffersOpenGL();
    editor->menuItemSelected (Ids::useOpenGL);
    EXPECT_EQ (editor->isOpenGLAttached(), withOpenGL);
    EXPECT_EQ (processor->isOpenGLOn, withOpenGL);
    editor->menuItemSelected (Ids::useOpenGL);
    EXPECT_FALSE (editor->isOpenGLAttached());
    EXPECT_FALSE (processor->isOpenGLOn);
    // The settings file is byte for byte what it was before both toggles.
    EXPECT_EQ (getSettingsFile().loadFileAsString(), settingsBefore);

    // "Use Corner Resizer" takes effect and is stored at once.
    ASSERT_TRUE (editor->isResizable());
    editor->menuItemSelected (Ids::useCornerResizer);
    EXPECT_FALSE (editor->isResizable());
    EXPECT_FALSE (processor->useCornerResizer);
    // The corner-resizer choice is stored at once as resize_rightcorner with value 0.
    EXPECT_TRUE (getSettingsFile().loadFileAsString().contains ("name=\"resize_rightcorner\" val=\"0\""));
}

TEST_F (EditorMenu, UndoAndRedoFromTheTopBar)
{
    auto& bar = editor->getMenuPanel();
    // With an empty history, the undo button does nothing and must not fail.
    clickButton (bar.undoButton); // nothing to undo: nothing happens

    processor->setValueToValueTree (ParamIndex::seqDir, 3.0f);
    ASSERT_TRUE (pumpUntil ([this] { return processor->undoManager.canUndo(); }));
    // Without this pause the edit's step is still open when undo is pressed.
    pumpFor (200); // the edit's transaction closes

    clickButton (bar.undoButton);
    // Undo returns seqDir to the 0 of a fresh processor, and redo brings back the 3.
    EXPECT_TRUE (pumpUntil ([this] { return plainValue (*processor, ParamIndex::seqDir) == 0.0f; }));
    clickButton (bar.redoButton);
    EXPECT_TRUE (pumpUntil ([this] { return plainValue (*processor, ParamIndex::seqDir) == 3.0f; }));
}

TEST_F (EditorMenu, AboutAndAnswersAfterTheWindowClosed)
{
    editor->menuItemSelected (Ids::about);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0].options.getNumButtons(), 1);
    EXPECT_EQ (boxes[0].options.getButtonText (0), "close");

    // A question or a dialog answered after the window went does nothing.
    processor->currentPresetPath = writePreset ("kick", 2.0f).getFullPathName();
    editor->menuItemSelected (Ids::save);
    editor->menuItemSelected (Ids::saveAs);
    ASSERT_EQ (boxes.size(), 2u);
    ASSERT_EQ (choosers.size(), 1u);
    // The editor is gone before either answer arrives. Both late answers must do nothing, so the
    // name stays "Preset".
    editor.reset();

    boxes[1].answer (1);
    choosers[0].callback (folder.getChildFile ("late"));
    EXPECT_EQ (processor->currentPresetName.toString(), "Preset");
}

TEST_F (EditorMenu, TopBarSitsInTheWindowWithThePresetName)
{
    processor->currentPresetName = "Deep House Kit 04";
    ASSERT_TRUE (pumpUntil ([this] { return shownPresetName() == "Deep House Kit 04"; }));
    // The menu panel sits exactly on the layout's menuPanel rectangle.
    EXPECT_EQ (editor->getMenuPanel().getBounds(), editor->getLayout().menuPanel);

    const auto image = saveSnapshot (*editor, "editor-top-bar");
    const auto& bar = editor->getLayout().menuPanel;
    // The button's bounds are relative to the bar, so the bar's position is added to get image
    // coordinates.
    const auto preset = editor->getMenuPanel().presetButton.getBounds() + bar.getPosition();
    EXPECT_EQ (image.getPixelAt (preset.getX() + 1, preset.getY() + 1), juce::Colour (0xff3a3a3a));
    // More than 60 pixels inside the button differ from the background by more than a tolerance of
    // 8, which shows the name was drawn.
    EXPECT_GT (countPixelsNotOf (image, preset, juce::Colour (0xff3a3a3a), 8), 60);
}

TEST_F (EditorMenu, MenuAndPresetButtonsOpenTheirMenus)
{
    writePreset ("kick", 2.0f);
    auto* modal = juce::ModalComponentManager::getInstance();

    for (auto* button : { &editor->getMenuPanel().menuButton, &editor->getMenuPanel().presetButton })
    {
        clickButton (*button);
        // An open popup menu counts as a modal component, so its count rising shows the menu
        // opened.
        ASSERT_TRUE (pumpUntil ([modal] { return modal->getNumModalComponents() > 0; })) << button->getComponentID();

        // Dismissed without a choice: nothing is selected, no window stays.
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        EXPECT_TRUE (pumpUntil ([modal] { return modal->getNumModalComponents() == 0; }));
    }

    // Opening the preset button's menu rebuilt the listing, which now holds the one file.
    EXPECT_EQ (editor->presetPaths, juce::StringArray (folder.getChildFile ("kick.zip").getFullPathName()));
    // Dismissing both menus selected nothing: no dialog was recorded and the preset name is
    // unchanged.
    EXPECT_TRUE (boxes.empty() && choosers.empty());
    EXPECT_EQ (processor->currentPresetName.toString(), "Preset");
}
