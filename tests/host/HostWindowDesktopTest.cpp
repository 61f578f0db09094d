// The plug-in's window in a host on a busy desktop: other programs' windows that take the
// keyboard focus and vanish, a host with an X error handler of its own, and a host that answers
// the click opening a dialog late.
#include "WindowAcceptanceRig.h"
#include "support/OtherXClients.h"
#include <random>

using namespace kerfmill::test;
using namespace kerfmill::test::window;

namespace
{
    // The dialog's "Cancel" button, from the bottom-right corner of its window.
    constexpr int cancelFromRight = 58, cancelFromBottom = 24;

    // The other program's windows appear in the screen's top-right corner, clear of the
    // plug-in's window and its dialogs and of the pointer's resting place.
    const juce::Point<int> otherProgramsCorner { 2540, 4 };

    /** Opens "Save as" with a click and waits until its window shows; its area on the screen,
        empty when it never showed. */
    juce::Rectangle<int> openSaveAs (PluginUnderTest& host)
    {
        host.click (saveAsButton);
        juce::Rectangle<int> dialog;
        pumpUntil ([&] { return ! (dialog = host.user.findWindow (saveAsTitle)).isEmpty(); }, waitMs);
        return dialog;
    }

    bool cancelDialog (PluginUnderTest& host, juce::Rectangle<int> dialog)
    {
        host.user.click ({ dialog.getRight() - cancelFromRight, dialog.getBottom() - cancelFromBottom });
        return pumpUntil ([&] { return host.user.findWindow (saveAsTitle).isEmpty(); }, waitMs);
    }
}

//==============================================================================
// Another program keeps making windows that take the keyboard focus and vanish a moment later,
// while the plug-in's window and its dialog take the focus and lose it, again and again, until
// requests of the plug-in's connection about a vanished window have failed. The host has an
// error handler of its own, in place before the plug-in loads: no failed request of the
// plug-in's connection reaches it (each one would end a host whose handler is Xlib's default),
// a request of the host's own that fails still does, the plug-in's window goes on working, and
// once it has closed the host's handler is back in place.
TEST (HostSideDesktop, OtherProgramsWindowsTakingTheFocusAndVanishingEndNothing)
{
    if (runsElsewhereOnOwnDisplay())
        return;

    // This process runs this one test: the plug-in finds no dialog program on an empty PATH.
    setenv ("PATH", makeTempFolder ("no-dialog-programs").getFullPathName().toRawUTF8(), 1);
    writeSettings ("1", makeTempFolder ("browsed"));
    // At least `rounds`, and more until the plug-in's connection has met a failing request.
    constexpr int rounds = 24, maxRounds = 240, maxDialogMs = 300;

    HostXErrorHandler hostHandler;
    PluginUnderTest host (false);
    ASSERT_TRUE (host.isLoaded());
    ASSERT_TRUE (host.user.isReady()) << "no X display with the XTest extension";
    ASSERT_TRUE (host.openWindow());
    EXPECT_FALSE (hostHandler.isInPlace()) << "the plug-in's handler is not in place while its window is open";

    FocusTakingClient otherProgram (otherProgramsCorner);
    ASSERT_NE (otherProgram.getConnection(), nullptr);
    std::minstd_rand random (1);

    int pluginsFailedRequests = 0, round = 0;
    {
        // Over the plug-in's handler, it sees the plug-in's failed requests, which the plug-in's
        // handler ends there: those of a connection other than the host's, its user's and the
        // other program's (the window's OpenGL check on a connection of its own ran before).
        const PassingXErrorCounter overThePlugin;
        auto countPluginsFailedRequests = [&]
        {
            return overThePlugin.countOfOthers ({ otherProgram.getConnection(), getFrameworkConnection(), host.user.getConnection() });
        };

        while (round < maxRounds && (round < rounds || countPluginsFailedRequests() == 0))
        {
            ++round;
            const auto dialog = openSaveAs (host);
            ASSERT_FALSE (dialog.isEmpty()) << "round " << round << ": no save-as window";
            pumpFor ((int) (random() % maxDialogMs));
            ASSERT_TRUE (cancelDialog (host, dialog)) << "round " << round << ": the dialog stayed";

            // The window beneath takes the focus back with a click.
            host.click (leftStrip);
        }

        pluginsFailedRequests = countPluginsFailedRequests();
    }

    otherProgram.stop();
    EXPECT_GT (pluginsFailedRequests, 0) << "in " << round << " rounds no request of the plug-in's connection failed: nothing was tried";
    EXPECT_GT (otherProgram.getNumWindowsMade(), rounds * 10) << "the other program hardly ran";

    const OwnXConnection own;
    makeFailingRequest (own.get());
    EXPECT_EQ (hostHandler.countOf (own.get()), 1) << "the host's own failed request did not reach its handler";
    // The connections of the host itself, its user and the other program ask about vanished
    // windows too: those are theirs, the plug-in's connection is none of them.
    EXPECT_EQ (hostHandler.countOfOthers ({ own.get(), otherProgram.getConnection(), getFrameworkConnection(),
                                            host.user.getConnection() }), 0)
        << "failed requests of the plug-in's connection reached the host's handler";

    EXPECT_TRUE (near (host.colourAt (browserButtonCorner), juce::Colour (browserButtonColour))) << "the window no longer shows";
    host.closeWindow();
    EXPECT_TRUE (pumpUntil ([&] { return hostHandler.isInPlace(); }, waitMs)) << "the host's handler did not come back";
}

//==============================================================================
// "Save as" opened 50 times while the window stays open, a name typed each time as a user
// types it once the dialog shows. Each time the host answers the click that opened the dialog
// late: its own window takes the keyboard focus a moment after the dialog showed, as a host
// that answers the window manager's focus offer does on a loaded machine. The dialog has the
// focus all the same, and every name lands.
TEST (HostSideDesktop, SaveAsTakesEveryTypedNameWhenTheHostAnswersTheClickLate)
{
    if (runsElsewhereOnOwnDisplay())
        return;

    setenv ("PATH", makeTempFolder ("no-dialog-programs").getFullPathName().toRawUTF8(), 1);
    writeSettings ("1", makeTempFolder ("browsed"));
    constexpr int rounds = 50, maxLateAnswerMs = 150, userReactionMs = 250;

    PluginUnderTest host (false);
    ASSERT_TRUE (host.isLoaded());
    ASSERT_TRUE (host.user.isReady()) << "no X display with the XTest extension";
    ASSERT_TRUE (host.openWindow());

    const auto presets = defaultPresetFolder();
    std::minstd_rand random (1);
    int landed = 0;

    for (int round = 1; round <= rounds; ++round)
    {
        const auto dialog = openSaveAs (host);
        ASSERT_FALSE (dialog.isEmpty()) << "round " << round << ": no save-as window";

        pumpFor ((int) (random() % maxLateAnswerMs));
        host.window->getPeer()->grabFocus();
        pumpFor (userReactionMs);

        const auto name = "preset " + juce::String (round);
        host.user.typeLine (name);
        if (pumpUntil ([&] { return presets.getChildFile (name + ".zip").existsAsFile(); }, waitMs / 4))
        {
            ++landed;
        }
        else
        {
            ADD_FAILURE() << "round " << round << ": the name went to \"" << host.user.getFocusedWindowTitle() << "\"";
            cancelDialog (host, dialog);
        }

        ASSERT_TRUE (pumpUntil ([&] { return host.user.findWindow (saveAsTitle).isEmpty(); }, waitMs))
            << "round " << round << ": the dialog stayed";
    }

    EXPECT_EQ (landed, rounds);
}
