#include <gtest/gtest.h>
#include "core/PlatformPaths.h"
#include "core/PluginProcessor.h"
#include "core/ZvPluginMenuItems.h"
#include "editor/PluginEditor.h"
#include "support/ChooserTestHelpers.h"
#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"
#include "views/ZvNativeChooser.h"
#include "views/ZvSliceEditor.h"
#include <csignal>
#include <filesystem>
#include <unistd.h>

using namespace kerfmill::test;
using Editor = KerfmillAudioProcessorEditor;
using Mode = ZvChooser::Mode;

namespace
{
    /** An editor (with its browser) over a fresh processor. The Desktop, the folder the preset
        folder lies in, the preset folder and the host's working folder hold files with names
        that are not UTF-8: every chooser starts in one of them. */
    class Choosers : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            getSettingsFile().deleteFile();
            // The test home is one for all tests of the process: each starts with a new Desktop.
            // (Not File::deleteRecursively: it lists folders with the framework's iterator.)
            desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
            std::filesystem::remove_all (desktop.getFullPathName().toStdString());
            fillWithHostileNames (desktop);
            presets = desktop.getChildFile ("presets");
            fillWithHostileNames (presets);

            previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
            desktop.setAsCurrentWorkingDirectory();

            processor = std::make_unique<KerfmillAudioProcessor>();
            processor->presetLocation = presets.getFullPathName();
            editor = std::make_unique<Editor> (*processor, processor->meterLeft, processor->meterRight);
        }

        void TearDown() override
        {
            editor.reset();
            processor.reset();
            previousWorkingFolder.setAsCurrentWorkingDirectory();
        }

        /** One chooser of the window: how the user opens it, what it asks for, the answer a
            test gives and what that answer must change. */
        struct Case
        {
            const char* name;
            Mode mode;
            juce::String title;
            const char* listedRows;
            juce::File start, answer;
            std::function<void()> open;
            std::function<bool()> answerTookEffect;
        };

        std::vector<Case> makeCases()
        {
            auto* browser = editor->getFileBrowser();
            const auto sample = desktop.getChildFile ("beat.wav");

            return {
                { "Change Root", Mode::openFolder, "Select New Root Directory", "Kit/ presets/", desktop, desktop.getChildFile ("Kit"),
                  [browser] { clickButton (*findChildButton (*browser, "Change Root")); },
                  [this, browser] { return browser->getRoot() == desktop.getChildFile ("Kit"); } },
                { "Save as", Mode::saveFile, "Save preset as...", "beat.wav Kit/", presets, presets.getChildFile ("kick"),
                  [this] { editor->menuItemSelected (ZvPluginMenuItems::saveAs); },
                  [this] { return presets.getChildFile ("kick.zip").existsAsFile(); } },
                { "Set Preset Folder", Mode::openFolder, "Select Preset Folder of Kerfmill free", "Kit/ presets/", desktop,
                  desktop.getChildFile ("Kit"),
                  [this] { editor->menuItemSelected (ZvPluginMenuItems::setPresetFolder); },
                  [this] { return processor->presetLocation.toString() == desktop.getChildFile ("Kit").getFullPathName(); } },
                { "missing sample", Mode::openFile, "\"gone.wav\" is missing. Please select it manually.", "beat.wav Kit/ presets/",
                  desktop, sample,
                  [this] { processor->missingSamplePath = desktop.getChildFile ("gone.wav").getFullPathName(); },
                  [this, sample] { return processor->currentSamplePath.toString() == sample.getFullPathName(); } },
            };
        }

        std::unique_ptr<KerfmillAudioProcessor> processor;
        std::unique_ptr<Editor> editor;
        juce::File desktop, presets, previousWorkingFolder;
    };
}

// Without a dialog program every chooser shows our own top-level dialog, which lists its
// folder leaving out the names that are not UTF-8, and its answer reaches the window.
TEST_F (Choosers, EveryChooserListsFoldersWithNamesThatAreNotUtf8WithoutADialogProgram)
{
    const ScopedDialogPath noDialogProgram;

    for (const auto& c : makeCases())
    {
        SCOPED_TRACE (c.name);
        c.open();
        auto* dialog = waitForChooserDialog();
        ASSERT_NE (dialog, nullptr);

        EXPECT_EQ (dialog->getName(), c.title);
        EXPECT_TRUE (dialog->isOnDesktop());
        EXPECT_EQ (dialog->getFolder(), c.start);
        EXPECT_EQ (waitForListedNames (*dialog).joinIntoString (" "), c.listedRows);

        answerChooserDialog (*dialog, c.answer);
        EXPECT_TRUE (pumpUntil (c.answerTookEffect));
        EXPECT_TRUE (pumpUntil ([] { return findOnDesktop<ZvChooserDialog>() == nullptr; }));
    }
}

// With a dialog program on the system every chooser runs it, with the chooser's title, kind and
// starting folder as arguments, and takes the path it prints.
TEST_F (Choosers, EveryChooserRunsTheSystemsDialogProgramWhenThereIsOne)
{
    ScopedDialogPath path;

    for (const auto& c : makeCases())
    {
        SCOPED_TRACE (c.name);
        path.clearArguments();
        path.addFakeProgram ("zenity", c.answer.getFullPathName().toStdString() + "\n");
        c.open();

        EXPECT_TRUE (pumpUntil (c.answerTookEffect));
        EXPECT_EQ (findOnDesktop<ZvChooserDialog>(), nullptr);

        const auto args = path.getArguments();
        EXPECT_TRUE (args.contains ("--file-selection"));
        EXPECT_TRUE (args.contains ("--title=" + c.title));
        EXPECT_TRUE (args.contains ("--filename=" + c.start.getFullPathName() + "/")) << args.joinIntoString (" | ");
        EXPECT_EQ (args.contains ("--directory"), c.mode == Mode::openFolder);
        EXPECT_EQ (args.contains ("--save"), c.mode == Mode::saveFile);
        EXPECT_FALSE (args.contains ("--confirm-overwrite")) << "the program would ask about the name, not the archive";
        EXPECT_EQ (args.contains ("--file-filter=*.wav *.aiff *.aif *.mp3 *.flac *.ogg"), c.mode == Mode::openFile);
    }

    // The host's working folder is not the program's business.
    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), desktop);
}

// Every chooser's dialog program, the slice editor's "Open..." included, gets standard input and
// error on /dev/null, its output on a pipe, and no other descriptor of the host, even ones that
// the host holds open without close-on-exec; once it ends it is collected, and nothing it was
// started through is left as a zombie.
TEST_F (Choosers, EveryChoosersProgramGetsOnlyTheStandardDescriptorsAndLeavesNoZombie)
{
    ScopedDialogPath path;
    const auto pidFile = path.getFolder().getChildFile ("pid");
    // The shell goes: what sleep holds open is what the program was given.
    path.addScript ("zenity", "echo $$ > '" + pidFile.getFullPathName() + "'\nexec /bin/sleep 100000\n");
    const InheritableDescriptors hostsOwn;
    const auto zombiesBefore = getZombieChildren();

    std::vector<std::pair<juce::String, std::function<void()>>> openers;
    for (const auto& c : makeCases())
        openers.emplace_back (c.name, c.open);
    openers.emplace_back ("Open... of the slice editor",
                          [this] { clickButton (*findChildButton (*editor->getSliceEditor(), "Open...")); });

    for (const auto& [name, open] : openers)
    {
        SCOPED_TRACE (name);
        pidFile.deleteFile();
        open();

        const auto program = waitForProcessId (pidFile);
        ASSERT_GT (program, 0);
        ASSERT_TRUE (waitUntilSleeping (program));
        EXPECT_EQ (listOpenDescriptors (program), "0 /dev/null, 1 pipe, 2 /dev/null");

        // The program fails: our own dialog takes over, and is cancelled.
        ::kill (program, SIGKILL);
        EXPECT_TRUE (waitUntilEnded (program)) << "left as a zombie";
        auto* dialog = waitForChooserDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_TRUE (dialog->escapeKeyPressed());
        EXPECT_TRUE (pumpUntil ([] { return findOnDesktop<ZvChooserDialog>() == nullptr; }));
    }

    EXPECT_EQ (getZombieChildren(), zombiesBefore);
}

//==============================================================================
namespace
{
    /** A window over a processor as on a fresh install: no settings file, no preset folder. */
    class FirstPreset : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            getSettingsFile().deleteFile();
            std::filesystem::remove_all (PlatformPaths::getPresetRoot().getFullPathName().toStdString());
            processor = std::make_unique<KerfmillAudioProcessor>();
            editor = std::make_unique<Editor> (*processor, processor->meterLeft, processor->meterRight);
            presetFolder = juce::File (KerfmillAudioProcessor::getDefaultPresetLocation());
            ASSERT_EQ (processor->presetLocation.toString(), presetFolder.getFullPathName());
        }

        void TearDown() override
        {
            editor.reset();
            processor.reset();
        }

        /** The preset files the preset menu lists now. */
        juce::StringArray listedPresets()
        {
            juce::PopupMenu menu;
            auto folder = processor->presetLocation.toString();
            juce::String current = processor->currentPresetPath;
            editor->presetPaths.clear();
            editor->addFilesToMenu (&menu, folder, current);
            return editor->presetPaths;
        }

        std::unique_ptr<KerfmillAudioProcessor> processor;
        std::unique_ptr<Editor> editor;
        juce::File presetFolder;
    };
}

// The first "Save as" of a fresh install opens inside the default preset folder, made for it,
// with the name field taking typed keys; Return saves <name>.zip there, where the menu lists it.
TEST_F (FirstPreset, SaveAsOnAFreshInstallSavesTheTypedNameInTheNewPresetFolder)
{
    const ScopedDialogPath noDialogProgram;
    ASSERT_FALSE (presetFolder.exists());

    clickButton (editor->getMenuPanel().saveAsButton);
    auto* dialog = waitForChooserDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getFolder(), presetFolder);
    EXPECT_TRUE (presetFolder.isDirectory());
    EXPECT_EQ (dialog->getNameField().getText(), "") << "no name is proposed";
    EXPECT_TRUE (pumpUntil ([&] { return dialog->getNameField().hasKeyboardFocus (false); }));
    saveSnapshot (*dialog, "save-as-dialog");

    typeIntoNameField (*dialog, "first beat");
    const auto archive = presetFolder.getChildFile ("first beat.zip");
    ASSERT_TRUE (pumpUntil ([&] { return archive.existsAsFile(); }));
    EXPECT_EQ (processor->currentPresetPath, archive.getFullPathName());
    EXPECT_EQ (processor->currentPresetName.toString(), "first beat");
    EXPECT_EQ (listedPresets(), juce::StringArray (archive.getFullPathName()));
    EXPECT_EQ (PlatformPaths::getPresetRoot().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "nothing beside the preset folder";
}

TEST_F (FirstPreset, SaveAsOnAFreshInstallStartsTheDialogProgramInsideTheNewPresetFolder)
{
    ScopedDialogPath path;
    path.addFakeProgram ("zenity", presetFolder.getChildFile ("second").getFullPathName().toStdString() + "\n");

    editor->menuItemSelected (ZvPluginMenuItems::saveAs);
    const auto archive = presetFolder.getChildFile ("second.zip");
    ASSERT_TRUE (pumpUntil ([&] { return archive.existsAsFile(); }));
    EXPECT_TRUE (path.getArguments().contains ("--filename=" + presetFolder.getFullPathName() + "/"));
    EXPECT_EQ (listedPresets(), juce::StringArray (archive.getFullPathName()));

    // A save-as folder deleted since the last save gives way to the preset folder again.
    ASSERT_TRUE (presetFolder.getChildFile ("Kit").createDirectory());
    path.addFakeProgram ("zenity", presetFolder.getChildFile ("Kit/third").getFullPathName().toStdString() + "\n");
    editor->menuItemSelected (ZvPluginMenuItems::saveAs);
    ASSERT_TRUE (pumpUntil ([&] { return presetFolder.getChildFile ("Kit/third.zip").existsAsFile(); }));
    EXPECT_EQ (editor->getPresetActions().getSaveAsStartFolder(), presetFolder.getChildFile ("Kit"));
    std::filesystem::remove_all (presetFolder.getChildFile ("Kit").getFullPathName().toStdString());
    EXPECT_EQ (editor->getPresetActions().getSaveAsStartFolder(), presetFolder);
}

// The save-as dialog is a window of its own at every size of the editor: whole on the screen,
// its name field focused.
TEST_F (FirstPreset, SaveAsDialogIsATopLevelWindowAtEveryScale)
{
    const ScopedDialogPath noDialogProgram;
    editor->setTopLeftPosition (100, 100);
    editor->addToDesktop (0);
    editor->setVisible (true);
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);

    for (const auto scale : { 0.5f, 0.8f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto size = Editor::getSizeForScale (scale);
        editor->setSize (size.x, size.y);
        editor->menuItemSelected (ZvPluginMenuItems::saveAs);

        auto* dialog = waitForChooserDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getParentComponent(), nullptr);
        EXPECT_TRUE (dialog->isOnDesktop());
        EXPECT_EQ (dialog->getName(), "Save preset as...");
        EXPECT_EQ (dialog->getWidth(), ZvChooserDialog::defaultWidth + 2 * dialog->getBorderThickness().getLeft());
        EXPECT_TRUE (screen.contains (dialog->getScreenBounds()));
        EXPECT_TRUE (pumpUntil ([&] { return dialog->getNameField().hasKeyboardFocus (false); }));

        for (auto* c : std::initializer_list<juce::Component*> { &dialog->getNameField(), &dialog->getConfirmButton(),
                                                                 &dialog->getCancelButton(), &dialog->getList() })
            EXPECT_TRUE (dialog->getLocalBounds().contains (dialog->getLocalArea (c, c->getLocalBounds())));

        clickButton (dialog->getCancelButton());
        EXPECT_TRUE (pumpUntil ([] { return findOnDesktop<ZvChooserDialog>() == nullptr; }));
    }

    editor->removeFromDesktop();
}

namespace
{
    /** The bytes of a file. */
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    /** How "Save as" gets its name: typed into our own dialog, or printed by a dialog program. */
    enum class NameFrom
    {
        ownDialog,
        dialogProgram
    };

    /** The question before replacing that either kind of chooser shows now, or nullptr. */
    juce::AlertWindow* findOverwriteQuestion (NameFrom from)
    {
        juce::AlertWindow* question = nullptr;
        if (from == NameFrom::dialogProgram)
            question = findOnDesktop<juce::AlertWindow>();
        else if (auto* dialog = findOnDesktop<ZvChooserDialog>())
            question = dialog->getOverwriteQuestion();
        return question != nullptr && question->isShowing() ? question : nullptr;
    }
}

// "Save as" with the name of an existing preset asks before it replaces the archive, whichever
// way the name was given (with the entry's extension or without; a name ending in ".zip" names
// an archive of its own), with our own dialog and with a dialog program alike. "Cancel" and
// Escape leave the archive byte for byte; "Replace" writes the state there.
TEST_F (FirstPreset, SaveAsAsksBeforeReplacingTheArchiveItWrites)
{
    ScopedDialogPath path;
    processor->makePresetFolder();
    auto& actions = editor->getPresetActions();
    actions.saveAsFileChosen (presetFolder.getChildFile ("keeper"));
    actions.saveAsFileChosen (presetFolder.getChildFile ("keeper.zip"));
    const auto keeper = presetFolder.getChildFile ("keeper.zip"), keeperZip = presetFolder.getChildFile ("keeper.zip.zip");
    ASSERT_TRUE (keeper.existsAsFile() && keeperZip.existsAsFile());
    const auto paramId = processor->stateParamIds[ParamIndex::sliceStep];

    const struct { const char* typed; juce::File archive; } names[] = {
        { "keeper", keeper }, { "keeper.zvpreset", keeper }, { "keeper.zip", keeperZip },
    };

    for (const auto from : { NameFrom::ownDialog, NameFrom::dialogProgram })
    {
        const auto slice = from == NameFrom::ownDialog ? 4.0 : 7.0;
        processor->setValueToValueTree (ParamIndex::sliceStep, (float) slice);

        const auto open = [&] (const char* typed)
        {
            if (from == NameFrom::dialogProgram)
                path.addFakeProgram ("zenity", presetFolder.getChildFile (typed).getFullPathName().toStdString() + "\n");
            else
                path.getFolder().getChildFile ("zenity").deleteFile();

            editor->menuItemSelected (ZvPluginMenuItems::saveAs);
            if (from == NameFrom::ownDialog)
                if (auto* dialog = waitForChooserDialog())
                    typeIntoNameField (*dialog, typed);

            juce::AlertWindow* question = nullptr;
            pumpUntil ([&] { return (question = findOverwriteQuestion (from)) != nullptr; });
            return question;
        };

        for (const auto& name : names)
        {
            SCOPED_TRACE (juce::String (from == NameFrom::ownDialog ? "own dialog: " : "dialog program: ") + name.typed);
            const auto before = bytesOf (name.archive);

            auto* question = open (name.typed);
            ASSERT_NE (question, nullptr);
            EXPECT_EQ (question->getName(), "File already exists");
            EXPECT_TRUE (question->getDescription().contains ("\"" + name.archive.getFileName() + "\""))
                << question->getDescription();
            EXPECT_TRUE (question->isOnDesktop());

            EXPECT_TRUE (static_cast<juce::Component*> (question)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
            ASSERT_TRUE (pumpUntil ([&] { return findOverwriteQuestion (from) == nullptr; }));

            // Our own dialog is back for another name; the program's answer was taken back.
            if (from == NameFrom::ownDialog)
            {
                auto* dialog = findOnDesktop<ZvChooserDialog>();
                ASSERT_NE (dialog, nullptr);
                EXPECT_TRUE (dialog->isVisible());
                clickButton (dialog->getCancelButton());
            }

            EXPECT_TRUE (pumpUntil ([] { return findOnDesktop<ZvChooserDialog>() == nullptr; }));
            pumpFor (100);
            EXPECT_TRUE (bytesOf (name.archive) == before) << "the archive changed";
        }

        // "Replace" (Return) writes the new state over the archive.
        auto* question = open ("keeper");
        ASSERT_NE (question, nullptr);
        EXPECT_TRUE (static_cast<juce::Component*> (question)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_TRUE (pumpUntil ([&]
        {
            const auto written = ZvPresetArchive::read (keeper, processor->stateTag);
            return written.status == ZvPresetArchive::Status::ok && written.state->getDoubleAttribute (paramId) == slice;
        }));
    }
}
