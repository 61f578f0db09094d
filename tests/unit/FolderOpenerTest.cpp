/*
 * Tests that the folder opener starts "xdg-open" with the given folder as its only argument, and
 * that it returns an Outcome without starting anything when the path is empty, missing, not a
 * folder, relative or shaped like an option. A parameterized suite passes FolderCase records
 * through one test. That test gives the opener a recording launcher lambda instead of a real
 * process start, and another test makes the launcher report failure. The last test uses the real
 * launch path against an xdg-open script added through ScopedDialogPath, then checks the child's
 * descriptors and its lifetime after the opener is gone.
 */
#include <gtest/gtest.h>
#include "platform/ZvFolderOpener.h"
#include "support/ChooserTestHelpers.h"
#include "support/TestHelpers.h"
#include <csignal>

using namespace kerfmill::test;
using Outcome = ZvFolderOpener::Outcome;

namespace
{
    struct FolderCase
    {
        // Names the generated test through the generator lambda and PrintTo, so it must stay a
        // valid gtest name: letters, digits and underscores only.
        const char* name;
        // The path given, made from a fresh temporary folder.
        std::function<juce::String (const juce::File& temp)> path;
        Outcome expected;
    };

    // gtest finds this by argument-dependent lookup and prints a case by its name in failure
    // messages instead of dumping its bytes.
    void PrintTo (const FolderCase& c, std::ostream* os) { *os << c.name; }

    class OpenPresetFolder : public ::testing::TestWithParam<FolderCase>
    {
    };

    // Creates the folder inside `temp` and returns its absolute path, so each "opened" case hands
    // the opener a real, existing directory.
    juce::String makeFolder (const juce::File& temp, const char* name)
    {
        const auto folder = temp.getChildFile (name);
        folder.createDirectory();
        return folder.getFullPathName();
    }
}

TEST_P (OpenPresetFolder, StartsTheFileBrowserWithTheFolderAsItsOneArgument)
{
    const auto& c = GetParam();
    const auto temp = makeTempFolder ("opener");
    // The path is built per run from a fresh temporary folder, so cases never share or leave
    // behind state.
    const auto path = c.path (temp);

    std::vector<juce::StringArray> launched;
    // The launcher only records its arguments and reports a start by returning true, so no process
    // runs here.
    ZvFolderOpener opener ([&launched] (const juce::StringArray& args) { launched.push_back (args); return true; });

    EXPECT_EQ (opener.open (path), c.expected);

    if (c.expected == Outcome::opened)
    {
        ASSERT_EQ (launched.size(), 1u);
        // Exactly two elements: the program name and the path exactly as given, with no quoting
        // and no separator added, even for "--help" or shell characters.
        EXPECT_EQ (launched[0], juce::StringArray (juce::String ("xdg-open"), path));
    }
    else
    {
        // Every refused outcome must leave the launcher uncalled.
        EXPECT_TRUE (launched.empty());
    }
}

// The final lambda gives each instantiated test the case's name, as in
// FolderOpener/OpenPresetFolder.StartsTheFileBrowserWithTheFolderAsItsOneArgument/MissingFolder.
INSTANTIATE_TEST_SUITE_P (
    FolderOpener, OpenPresetFolder,
    ::testing::Values (
        FolderCase { "ExistingFolder", [] (const juce::File& t) { return makeFolder (t, "Presets"); }, Outcome::opened },
        // Characters a shell would act on stay part of the one argument.
        FolderCase { "FolderWithShellCharacters",
                     [] (const juce::File& t) { return makeFolder (t, "My $(touch x); `id` 'n' \"q\" & | * presets"); },
                     Outcome::opened },
        FolderCase { "FolderNamedLikeAnOption", [] (const juce::File& t) { return makeFolder (t, "--help"); }, Outcome::opened },
        FolderCase { "EmptySetting", [] (const juce::File&) { return juce::String(); }, Outcome::nothingToOpen },
        FolderCase { "MissingFolder", [] (const juce::File& t) { return t.getChildFile ("gone").getFullPathName(); },
                     Outcome::notFound },
        FolderCase { "RegularFile",
                     [] (const juce::File& t)
                     {
                         t.getChildFile ("preset.zip").create();
                         return t.getChildFile ("preset.zip").getFullPathName();
                     },
                     Outcome::notFound },
        FolderCase { "RelativePath", [] (const juce::File&) { return juce::String ("Presets"); }, Outcome::notFound },
        FolderCase { "OptionInsteadOfAPath", [] (const juce::File&) { return juce::String ("--version"); }, Outcome::notFound }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (FolderOpener, ReportsALauncherThatCouldNotStart)
{
    ZvFolderOpener opener ([] (const juce::StringArray&) { return false; });
    EXPECT_EQ (opener.open (makeTempFolder ("opener").getFullPathName()), Outcome::launchFailed);
}

// The system's file browser gets standard input, output and error on /dev/null and no other
// descriptor of the host, even ones the host holds open without close-on-exec: a file browser
// may run for long. It stays open when the opener goes, and is collected once it ends. Without
// the program nothing starts, and the opener says so.
TEST (FolderOpener, TheFileBrowserGetsNoDescriptorOfTheHostAndOutlivesTheOpener)
{
    ScopedDialogPath path;
    const auto pidFile = path.getFolder().getChildFile ("pid");
    // The script writes its own process id and then execs sleep, so that id stays the id of the
    // long-running program whose descriptors are listed.
    path.addScript ("xdg-open", "echo $$ > '" + pidFile.getFullPathName() + "'\nexec /bin/sleep 100000\n");
    // Holds descriptors of this test process open without close-on-exec, so a child that inherited
    // them would show extra entries below.
    const InheritableDescriptors hostsOwn;
    const auto folder = makeTempFolder ("opened");

    int program = 0;
    {
        ZvFolderOpener opener;
        EXPECT_EQ (opener.open (folder.getFullPathName()), Outcome::opened);
        program = waitForProcessId (pidFile);
        ASSERT_GT (program, 0);
        ASSERT_TRUE (waitUntilSleeping (program));

        // Only 0, 1 and 2 may be open, each on /dev/null.
        EXPECT_EQ (listOpenDescriptors (program), "0 /dev/null, 1 /dev/null, 2 /dev/null");
    }

    // The opener was destroyed at the closing brace. The pause gives any teardown time to act
    // before checking that the program still runs.
    pumpFor (200);
    // Signal 0 only checks that the process exists.
    EXPECT_EQ (::kill (program, 0), 0) << "the file browser ended with the opener";
    ::kill (program, SIGKILL);
    // After SIGKILL the id must vanish, which happens only once the ended child has been
    // collected.
    EXPECT_TRUE (waitUntilEnded (program)) << "left as a zombie";

    path.getFolder().getChildFile ("xdg-open").deleteFile();
    // With the script gone, the launch itself fails and the opener reports launchFailed.
    EXPECT_EQ (ZvFolderOpener().open (folder.getFullPathName()), Outcome::launchFailed);
}
