#include <gtest/gtest.h>
#include "platform/ChildProcessRunner.h"
#include "support/ChooserTestHelpers.h"
#include "support/EditorTestHelpers.h"
#include "support/HangWatchdog.h"
#include "support/TestHelpers.h"
#include "views/ZvNativeChooser.h"
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

// The dialog programs a chooser starts, and the chooser's own dialog where none answers.

using namespace kerfmill::test;
using Mode = ZvChooser::Mode;

//==============================================================================
namespace
{
    /** What a chooser does with what its dialog program did. */
    enum class Then
    {
        answers,      // with the expected file
        cancels,      // answers with an empty File, no dialog of ours
        offersOwnDialog
    };

    struct ProgramCase
    {
        const char* name;
        Mode mode;
        std::string printed;
        juce::String ending; // a line of shell run after printing
        Then then;
        juce::File expected = {};
    };

    /** Runs a chooser in `folder` over a zenity that prints what `c` says, and checks what the
        chooser makes of it. */
    void expectChooserTakes (const ProgramCase& c, ScopedDialogPath& path, const juce::File& folder)
    {
        SCOPED_TRACE (c.name);
        path.addProgramThatPrints ("zenity", c.printed, c.ending);

        ZvChooser chooser;
        bool answered = false;
        juce::File answer;
        chooser.launch ({ "T", c.mode, folder }, [&] (const juce::File& f) { answered = true; answer = f; });

        if (c.then == Then::offersOwnDialog)
        {
            auto* dialog = waitForChooserDialog();
            ASSERT_NE (dialog, nullptr);
            EXPECT_FALSE (answered);
            EXPECT_EQ (dialog->getFolder(), folder);
            EXPECT_TRUE (dialog->escapeKeyPressed());
            ASSERT_TRUE (pumpUntil ([&] { return answered; }));
            EXPECT_EQ (answer, juce::File());
        }
        else
        {
            ASSERT_TRUE (pumpUntil ([&] { return answered; }));
            EXPECT_EQ (answer, c.expected);
            EXPECT_EQ (findOnDesktop<ZvChooserDialog>(), nullptr);
        }

        EXPECT_FALSE (chooser.isOpen());
        EXPECT_TRUE (pumpUntil ([] { return findOnDesktop<ZvChooserDialog>() == nullptr; }));
    }
}

// Only a program that exited normally with status 0 answers, with one line holding an absolute
// UTF-8 path that fits the request; status 1 is the programs' cancel. A program that cannot
// start, fails, dies by a signal or answers with nothing usable leaves the choice to our own
// dialog.
TEST (NativeChooser, AnswersOnlyForAProgramThatEndedWellAndOffersOurOwnDialogOtherwise)
{
    ScopedDialogPath path;
    const auto folder = makeTempFolder ("answers");
    const auto base = folder.getFullPathName().toStdString() + "/";
    ASSERT_TRUE (folder.getChildFile ("Kit").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("beat.wav").create());
    ASSERT_EQ (::mkfifo ((base + "fifo").c_str(), 0600), 0);
    const auto utf8Name = juce::String::fromUTF8 ("caf\xc3\xa9 d\xc3\xa9j\xc3\xa0 vu.wav");
    const auto tooLong = "i=0; while [ $i -lt 2000 ]; do printf '%s\\n' '" + base + "kick'; i=$((i+1)); done; exit 0";

    const ProgramCase cases[] = {
        { "a path", Mode::saveFile, base + "kick\n", "exit 0", Then::answers, folder.getChildFile ("kick") },
        { "without a line end", Mode::saveFile, base + "kick", "exit 0", Then::answers, folder.getChildFile ("kick") },
        { "a UTF-8 name", Mode::saveFile, base + utf8Name.toStdString() + "\n", "exit 0", Then::answers, folder.getChildFile (utf8Name) },
        { "a folder", Mode::openFolder, base + "Kit\n", "exit 0", Then::answers, folder.getChildFile ("Kit") },
        { "a file", Mode::openFile, base + "beat.wav\n", "exit 0", Then::answers, folder.getChildFile ("beat.wav") },
        { "cancelled", Mode::saveFile, "", "exit 1", Then::cancels },
        { "a failure after printing a path", Mode::saveFile, base + "kick\n", "exit 255", Then::offersOwnDialog },
        { "killed by a signal after printing a path", Mode::saveFile, base + "kick\n", "kill -KILL $$", Then::offersOwnDialog },
        { "killed by a signal after printing a folder", Mode::openFolder, base + "Kit\n", "kill -TERM $$", Then::offersOwnDialog },
        { "more than any path", Mode::saveFile, "", tooLong, Then::offersOwnDialog },
        { "nothing", Mode::saveFile, "", "exit 0", Then::offersOwnDialog },
        { "a Latin-1 name", Mode::saveFile, base + latin1Name + "\n", "exit 0", Then::offersOwnDialog },
        { "an overlong encoding", Mode::saveFile, base + overlongName + "\n", "exit 0", Then::offersOwnDialog },
        { "a relative name", Mode::saveFile, "kick\n", "exit 0", Then::offersOwnDialog },
        { "two lines", Mode::saveFile, base + "kick\n" + base + "snare\n", "exit 0", Then::offersOwnDialog },
        { "a name in a missing folder", Mode::saveFile, base + "gone/kick\n", "exit 0", Then::offersOwnDialog },
        { "a folder to save as", Mode::saveFile, base + "Kit\n", "exit 0", Then::offersOwnDialog },
        { "a missing folder", Mode::openFolder, base + "gone\n", "exit 0", Then::offersOwnDialog },
        { "a pipe as a folder", Mode::openFolder, base + "fifo\n", "exit 0", Then::offersOwnDialog },
        { "a folder with a line break", Mode::openFolder, base + "Kit\n" + base + "\n", "exit 0", Then::offersOwnDialog },
        { "a missing file", Mode::openFile, base + "gone.wav\n", "exit 0", Then::offersOwnDialog },
    };

    for (const auto& c : cases)
        expectChooserTakes (c, path, folder);

    // A program that cannot run at all (its interpreter is missing) gets the same.
    path.addExecutable ("zenity", "#!/nonexistent/interpreter\n");
    ZvChooser chooser;
    bool answered = false;
    chooser.launch ({ "T", Mode::saveFile, folder }, [&] (const juce::File&) { answered = true; });
    auto* dialog = waitForChooserDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_FALSE (answered);
}

// A host that ignores SIGCHLD (or collects its children itself) leaves the program's exit status
// unknown: the output tells. A complete line on an output read to its end is the answer, no
// output the cancel; neither opens our own dialog. Before, both counted as a failed program.
TEST (NativeChooser, AnswersAndCancelsAreKeptWhenTheHostCollectsItsChildren)
{
    ScopedDialogPath path;
    const auto folder = makeTempFolder ("collected");
    const auto base = folder.getFullPathName().toStdString() + "/";
    ASSERT_TRUE (folder.getChildFile ("Kit").createDirectory());
    const ScopedIgnoredChildSignal hostCollectsItsChildren;

    const ProgramCase cases[] = {
        { "a path", Mode::saveFile, base + "kick\n", "exit 0", Then::answers, folder.getChildFile ("kick") },
        { "a folder", Mode::openFolder, base + "Kit\n", "exit 0", Then::answers, folder.getChildFile ("Kit") },
        { "cancelled", Mode::saveFile, "", "exit 1", Then::cancels },
        // Without its line end the answer may have been cut short.
        { "a path without a line end", Mode::saveFile, base + "kick", "exit 0", Then::offersOwnDialog },
        { "a relative name", Mode::saveFile, "kick\n", "exit 0", Then::offersOwnDialog },
    };

    for (const auto& c : cases)
        expectChooserTakes (c, path, folder);
}

// A program collected by the host is no longer the runner's: its id, and its process group's,
// may be another process's by then, so stopping the runner sends nothing. Here the group lives on
// in the program's child, which a signal to the group would end.
TEST (ChildProcessRunner, StopSendsNothingOnceTheHostHasCollectedTheProgram)
{
    ScopedDialogPath path;
    const auto childFile = path.getFolder().getChildFile ("child");
    path.addScript ("leader", "/bin/sleep 100000 &\necho $! > '" + childFile.getFullPathName() + "'\n");
    const ScopedIgnoredChildSignal hostCollectsItsChildren;

    // The message loop does not run: the runner's timer must not see the program end first.
    const auto waitFor = [] (const std::function<bool()>& done)
    {
        for (int i = 0; i < 500 && ! done(); ++i)
            juce::Thread::sleep (10);
        return done();
    };

    ChildProcessRunner runner;
    ASSERT_TRUE (runner.start ({ path.getFolder().getChildFile ("leader").getFullPathName() }, {},
                               [] (const ChildProcessRunner::Ending&) {}));
    const auto leader = runner.getProcessId();
    int child = 0;
    ASSERT_TRUE (waitFor ([&] { return (child = childFile.loadFileAsString().trim().getIntValue()) > 0; }));
    ASSERT_TRUE (waitFor ([&] { return ::kill (leader, 0) != 0 && errno == ESRCH; })) << "the system collected it";
    EXPECT_EQ (::getpgid (child), leader);

    runner.stop();
    EXPECT_FALSE (waitUntilEnded (child, 200)) << "stop signalled a process group it no longer owns";
    ::kill (child, SIGKILL);
    EXPECT_TRUE (waitUntilEnded (child));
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

// Closing a chooser, or its owner going, ends the program it runs and whatever that started,
// leaves no process behind and gives no answer.
TEST (NativeChooser, ClosingEndsTheProgramAndWhatItStartedWithoutAnAnswer)
{
    ScopedDialogPath path;
    const auto pidFile = path.getFolder().getChildFile ("pid"), childFile = path.getFolder().getChildFile ("child");
    path.addScript ("zenity", "/bin/sleep 100000 &\n"
                              "echo $! > '" + childFile.getFullPathName() + "'\n"
                              "echo $$ > '" + pidFile.getFullPathName() + "'\n"
                              "wait\n");

    for (const auto destroy : { false, true })
    {
        SCOPED_TRACE (destroy ? "destroyed" : "closed");
        pidFile.deleteFile();
        childFile.deleteFile();

        bool answered = false;
        auto chooser = std::make_unique<ZvChooser>();
        chooser->launch ({ "T", Mode::openFile, path.getFolder() }, [&] (const juce::File&) { answered = true; });
        const auto program = waitForProcessId (pidFile);
        const auto child = waitForProcessId (childFile);
        ASSERT_GT (program, 0);
        ASSERT_GT (child, 0);
        EXPECT_TRUE (chooser->isOpen());
        EXPECT_EQ (::getpgid (program), program) << "the program leads a process group of its own";
        EXPECT_EQ (::getpgid (child), program);

        if (destroy)
            chooser.reset();
        else
            chooser->close();

        EXPECT_TRUE (waitUntilEnded (program)) << "the program still runs, or is left as a zombie";
        EXPECT_TRUE (waitUntilEnded (child)) << "what the program started still runs";
        pumpFor (200);
        EXPECT_FALSE (answered);
    }
}

// A program that leaves a child holding its output open does not hold up the window: its answer
// comes (or, when it failed, our own dialog) while that child still runs, and the child ends
// with the program.
TEST (NativeChooser, AChildHoldingTheProgramsOutputHoldsNothingUp)
{
    // Before, the output was read until every writer had closed it: for as long as the child ran.
    const HangWatchdog watchdog ("a dialog program's child holding its output open", 60000);
    ScopedDialogPath path;
    const auto folder = makeTempFolder ("held output");
    const auto childFile = path.getFolder().getChildFile ("child");

    for (const auto exitStatus : { 0, 255 })
    {
        SCOPED_TRACE (exitStatus);
        childFile.deleteFile();
        path.addProgramThatPrints ("zenity", folder.getChildFile ("kick").getFullPathName().toStdString() + "\n",
                                   "/bin/sleep 100000 &\necho $! > '" + childFile.getFullPathName() + "'\nexit "
                                       + juce::String (exitStatus));

        ZvChooser chooser;
        bool answered = false;
        juce::File answer;
        chooser.launch ({ "T", Mode::saveFile, folder }, [&] (const juce::File& f) { answered = true; answer = f; });

        if (exitStatus == 0)
        {
            ASSERT_TRUE (pumpUntil ([&] { return answered; }, 20000));
            EXPECT_EQ (answer, folder.getChildFile ("kick"));
        }
        else
        {
            EXPECT_NE (waitForChooserDialog (20000), nullptr);
            EXPECT_FALSE (answered);
        }

        const auto child = waitForProcessId (childFile);
        ASSERT_GT (child, 0);
        EXPECT_TRUE (waitUntilEnded (child));
        chooser.close();
    }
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
