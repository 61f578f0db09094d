#include <gtest/gtest.h>
#include "core/PlatformPaths.h"
#include "core/PluginProcessor.h"
#include "core/ZvPluginMenuItems.h"
#include "editor/PluginEditor.h"
#include "support/ChooserTestHelpers.h"
#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"
#include "views/ZvNativeChooser.h"
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

using namespace kerfmill::test;
using Editor = KerfmillAudioProcessorEditor;
using Mode = ZvChooser::Mode;

namespace
{
    // Names another program may give files: Latin-1 ("café déjà vu.wav") and an overlong
    // encoding of a zero among 200 letters. The framework's directory iterator writes past the
    // end of a heap buffer on both.
    const std::string latin1Name = "caf\xe9 d\xe9j\xe0 vu.wav";
    const std::string overlongName = std::string ("\xc0\x80") + std::string (200, 'x') + ".wav";

    /** A folder as a user's Desktop may be: a sample, a sub-folder and files named in other
        encodings. */
    void fillWithHostileNames (const juce::File& folder)
    {
        folder.createDirectory();
        writeWav (folder.getChildFile ("beat.wav"), 44100.0, 1, 4410, [] (int, int i) { return (float) (i % 100) / 200.0f; });
        folder.getChildFile ("Kit").createDirectory();
        createRawFile (folder, latin1Name);
        createRawFile (folder, overlongName);
    }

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
        EXPECT_EQ (args.contains ("--confirm-overwrite"), c.mode == Mode::saveFile);
        EXPECT_EQ (args.contains ("--file-filter=*.wav *.aiff *.aif *.mp3 *.flac *.ogg"), c.mode == Mode::openFile);
    }

    // The host's working folder is not the program's business.
    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), desktop);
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
            auto current = processor->currentPresetPath;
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
// its name field focused, and it still asks before it replaces a file.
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

    // A name of an existing file is replaced only after the user agreed.
    const auto existing = presetFolder.getChildFile ("notes");
    ASSERT_TRUE (existing.replaceWithText ("mine"));
    editor->menuItemSelected (ZvPluginMenuItems::saveAs);
    auto* dialog = waitForChooserDialog();
    ASSERT_NE (dialog, nullptr);

    typeIntoNameField (*dialog, "notes");
    ASSERT_TRUE (pumpUntil ([&] { return dialog->getOverwriteQuestion() != nullptr; }));
    EXPECT_TRUE (dialog->getOverwriteQuestion()->isOnDesktop());
    dialog->getOverwriteQuestion()->exitModalState (0); // "Cancel"
    ASSERT_TRUE (pumpUntil ([&] { return dialog->getOverwriteQuestion() == nullptr; }));
    EXPECT_TRUE (dialog->isVisible());

    typeIntoNameField (*dialog, "");
    ASSERT_TRUE (pumpUntil ([&] { return dialog->getOverwriteQuestion() != nullptr; }));
    dialog->getOverwriteQuestion()->exitModalState (1); // "Replace"
    EXPECT_TRUE (pumpUntil ([] { return findOnDesktop<ZvChooserDialog>() == nullptr; }));

    EXPECT_TRUE (presetFolder.getChildFile ("notes.zip").existsAsFile());
    EXPECT_EQ (existing.loadFileAsString(), "mine") << "the archive's name differs from the name chosen";
    editor->removeFromDesktop();
}

//==============================================================================
namespace
{
    /** Launches `request` on `chooser` and waits for its answer; false when none came. */
    bool launchAndWait (ZvChooser& chooser, const ZvChooser::Request& request, juce::File& answer)
    {
        bool answered = false;
        chooser.launch (request, [&] (const juce::File& f) { answered = true; answer = f; });
        return pumpUntil ([&] { return answered; });
    }
}

// A dialog program's answer counts only when the program ended well and printed an absolute
// path in UTF-8; anything else counts as cancelled.
TEST (NativeChooser, TakesOnlyAnAbsoluteUtf8PathFromAProgramThatEndedWell)
{
    ScopedDialogPath path;
    const auto folder = makeTempFolder ("answers");
    const auto base = folder.getFullPathName().toStdString() + "/";

    const struct { const char* name; std::string printed; int exitCode; juce::File expected; } cases[] = {
        { "a path", base + "kick\n", 0, folder.getChildFile ("kick") },
        { "without a line end", base + "kick", 0, folder.getChildFile ("kick") },
        { "a UTF-8 name", base + "caf\xc3\xa9 d\xc3\xa9j\xc3\xa0 vu.wav\n", 0, folder.getChildFile (juce::String::fromUTF8 ("caf\xc3\xa9 d\xc3\xa9j\xc3\xa0 vu.wav")) },
        { "a Latin-1 name", base + latin1Name + "\n", 0, {} },
        { "an overlong encoding", base + overlongName + "\n", 0, {} },
        { "a relative name", "kick\n", 0, {} },
        { "cancelled", "", 1, {} },
        { "a failure", base + "kick\n", 2, {} },
    };

    for (const auto& c : cases)
    {
        path.addFakeProgram ("zenity", c.printed, c.exitCode);
        ZvChooser chooser;
        juce::File answer { "/not/answered" };
        ASSERT_TRUE (launchAndWait (chooser, { "T", Mode::saveFile, folder }, answer)) << c.name;
        EXPECT_EQ (answer, c.expected) << c.name;
        EXPECT_FALSE (chooser.isOpen());
    }
}

// kdialog serves a KDE session and a system without zenity, with its own arguments.
TEST (NativeChooser, KdialogInAKdeSessionOrWithoutZenity)
{
    ScopedDialogPath path;
    const ScopedEnvironmentVariable noKde ("KDE_FULL_SESSION", nullptr);
    const auto kdialog = path.getFolder().getChildFile ("kdialog"), zenity = path.getFolder().getChildFile ("zenity");
    EXPECT_EQ (ZvChooser::findDialogProgram(), juce::File());

    path.addFakeProgram ("kdialog", "");
    EXPECT_EQ (ZvChooser::findDialogProgram(), kdialog);
    path.addFakeProgram ("zenity", "");
    EXPECT_EQ (ZvChooser::findDialogProgram(), zenity);
    {
        const ScopedEnvironmentVariable kde ("KDE_FULL_SESSION", "true");
        EXPECT_EQ (ZvChooser::findDialogProgram(), kdialog);
    }

    // A file that may not be run is no program.
    ASSERT_TRUE (zenity.setExecutePermission (false));
    EXPECT_EQ (ZvChooser::findDialogProgram(), kdialog);

    const auto start = makeTempFolder ("start");
    const auto args = [&] (Mode mode)
    {
        return ZvNativeChooser::makeArguments (kdialog, { "T", mode, start, "*.wav; *.aif" }).joinIntoString ("|")
            .replace (kdialog.getFullPathName(), "kdialog").replace (start.getFullPathName(), "START");
    };
    EXPECT_EQ (args (Mode::openFile), "kdialog|--title|T|--getopenfilename|START/|*.wav *.aif");
    EXPECT_EQ (args (Mode::openFolder), "kdialog|--title|T|--getexistingdirectory|START/");
    EXPECT_EQ (args (Mode::saveFile), "kdialog|--title|T|--getsavefilename|START/|*.wav *.aif");
}

// Closing a chooser (a new launch, or its owner going) ends the program it runs, leaves no
// process behind and gives no answer.
TEST (NativeChooser, ClosingEndsTheProgramWithoutAnAnswer)
{
    ScopedDialogPath path;
    const auto pidFile = path.getFolder().getChildFile ("pid");
    path.addScript ("zenity", "echo $$ > '" + pidFile.getFullPathName() + "'\nwhile :; do :; done\n");

    bool answered = false;
    {
        ZvChooser chooser;
        chooser.launch ({ "T", Mode::openFile, path.getFolder() }, [&] (const juce::File&) { answered = true; });
        ASSERT_TRUE (pumpUntil ([&] { return pidFile.loadFileAsString().trim().getIntValue() > 0; }));
        EXPECT_TRUE (chooser.isOpen());
    }

    const auto pid = pidFile.loadFileAsString().trim().getIntValue();
    errno = 0;
    EXPECT_EQ (::kill (pid, 0), -1);
    EXPECT_EQ (errno, ESRCH) << "the program still runs, or is left as a zombie";
    pumpFor (300);
    EXPECT_FALSE (answered);
}

//==============================================================================
// Our own dialog takes names and folders as a user gives them: a typed folder opens, a file that
// is not there is no answer for opening, an empty name chooses the folder shown, Up and a double
// click move between folders, Escape cancels.
TEST (ChooserDialog, NamesAndFoldersAsAUserGivesThem)
{
    const ScopedDialogPath noDialogProgram;
    const auto folder = makeTempFolder ("choosing");
    fillWithHostileNames (folder);
    const auto kit = folder.getChildFile ("Kit");
    ASSERT_TRUE (kit.getChildFile ("kick.wav").create());

    ZvChooser chooser;
    bool answered = false;
    juce::File answer;
    const auto open = [&] (Mode mode)
    {
        answered = false;
        chooser.launch ({ "T", mode, folder, "*.wav" }, [&] (const juce::File& f) { answered = true; answer = f; });
        return waitForChooserDialog();
    };

    auto* dialog = open (Mode::openFile);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getConfirmButton().getButtonText(), "Open");
    typeIntoNameField (*dialog, "Kit");
    ASSERT_TRUE (pumpUntil ([&] { return dialog->getFolder() == kit; }));
    EXPECT_EQ (dialog->getNameField().getText(), "");
    typeIntoNameField (*dialog, "gone.wav");
    pumpFor (200);
    EXPECT_FALSE (answered);
    dialog->getNameField().setText ({}, false);
    typeIntoNameField (*dialog, "kick.wav");
    ASSERT_TRUE (pumpUntil ([&] { return answered; }));
    EXPECT_EQ (answer, kit.getChildFile ("kick.wav"));

    dialog = open (Mode::openFolder);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getConfirmButton().getButtonText(), "Choose");
    EXPECT_EQ (waitForListedNames (*dialog).joinIntoString (" "), "Kit/");
    saveSnapshot (*dialog, "folder-chooser-dialog");
    dialog->getList().getItemOnRow (0)->itemDoubleClicked (makeMouseEvent (dialog->getList(), {}));
    ASSERT_TRUE (pumpUntil ([&] { return dialog->getFolder() == kit; }));
    clickButton (dialog->getUpButton());
    EXPECT_EQ (dialog->getFolder(), folder);
    EXPECT_EQ (dialog->getFolderLabel().getText(), folder.getFullPathName());
    clickButton (dialog->getConfirmButton());
    ASSERT_TRUE (pumpUntil ([&] { return answered; }));
    EXPECT_EQ (answer, folder);

    dialog = open (Mode::saveFile);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getConfirmButton().getButtonText(), "Save");
    EXPECT_TRUE (static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (pumpUntil ([&] { return answered; }));
    EXPECT_EQ (answer, juce::File());
    EXPECT_TRUE (pumpUntil ([] { return findOnDesktop<ZvChooserDialog>() == nullptr; }));
}
