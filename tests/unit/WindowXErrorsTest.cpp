// The plug-in's X error handler through the life of its windows, and the keyboard focus of its
// dialogs as they appear and go. Each test runs on a display of its own: the handler belongs to
// the whole process, and the focus to the whole display.
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/ZvPluginMenuItems.h"
#include "editor/PluginEditor.h"
#include "host/OwnDisplay.h"
#include "platform/XErrorRouter.h"
#include "support/EditorTestHelpers.h"
#include "support/OtherXClients.h"
#include "support/TestHelpers.h"
#include "views/DialogFocus.h"
#include "views/ZvChooserDialog.h"
#include <algorithm>
#include <array>
#include <map>
#include <optional>
// Last: Xlib's macros would clash with the names of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace kerfmill::test;
using Editor = KerfmillAudioProcessorEditor;

namespace
{
    constexpr int settleMs = 3000;

    /** One plug-in instance and the windows it may have open. */
    struct Instance
    {
        std::unique_ptr<KerfmillAudioProcessor> processor = std::make_unique<KerfmillAudioProcessor>();
        std::unique_ptr<Editor> editor;

        void openEditor()
        {
            editor = std::make_unique<Editor> (*processor, processor->meterLeft, processor->meterRight);
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
        }
    };

    /** What a user does to the two instances' windows, by name. Alerts are the "About" box: it
        stays when its editor closes. */
    std::map<std::string, std::function<void (Instance&, Instance&)>> makeActions()
    {
        const auto saveAs = [] (Instance& i) { i.editor->menuItemSelected (ZvPluginMenuItems::saveAs); };
        const auto about = [] (Instance& i) { i.editor->menuItemSelected (ZvPluginMenuItems::about); };
        const auto dismissAlert = [] { if (auto* alert = findOnDesktop<juce::AlertWindow>()) alert->exitModalState (0); };
        const auto cancelSaveAs = [] { if (auto* dialog = findOnDesktop<ZvChooserDialog>()) dialog->cancel(); };

        return {
            { "A opens its editor", [] (Instance& a, Instance&) { a.openEditor(); } },
            { "B opens its editor", [] (Instance&, Instance& b) { b.openEditor(); } },
            { "A closes its editor", [] (Instance& a, Instance&) { a.editor.reset(); } },
            { "B closes its editor", [] (Instance&, Instance& b) { b.editor.reset(); } },
            { "A opens Save as", [=] (Instance& a, Instance&) { saveAs (a); } },
            { "B opens Save as", [=] (Instance&, Instance& b) { saveAs (b); } },
            { "Save as is cancelled", [=] (Instance&, Instance&) { cancelSaveAs(); } },
            { "A opens About", [=] (Instance& a, Instance&) { about (a); } },
            { "B opens About", [=] (Instance&, Instance& b) { about (b); } },
            { "the alert is dismissed", [=] (Instance&, Instance&) { dismissAlert(); } },
        };
    }

    /** A step and whether the plug-in has a window after it. */
    struct Step
    {
        const char* action;
        bool hasWindow;
    };
}

// Two instances open and close their editors and dialogs in several orders; an alert outlives
// its editor. A handler of the test's own, in place first, stands for the host's. While any
// window of the plug-in exists the plug-in's handler is in place: a failed request of the
// framework's connection stops there, one of another connection reaches the host's handler.
// Once the last window has gone, the host's handler is back and gets both.
TEST (WindowXErrors, HandlerLivesFromTheFirstWindowToTheLastOfAllInstances)
{
    if (runsElsewhereOnOwnDisplay())
        return;

    setenv ("PATH", makeTempFolder ("no-dialog-programs").getFullPathName().toRawUTF8(), 1);
    const std::vector<std::vector<Step>> orders {
        { { "A opens its editor", true }, { "B opens its editor", true }, { "A closes its editor", true }, { "B closes its editor", false } },
        { { "A opens its editor", true }, { "B opens its editor", true }, { "B closes its editor", true }, { "A closes its editor", false } },
        { { "A opens its editor", true }, { "A opens Save as", true }, { "B opens its editor", true },
          { "A closes its editor", true }, { "B opens About", true }, { "B closes its editor", true },
          { "the alert is dismissed", false } },
        { { "B opens its editor", true }, { "B opens About", true }, { "B closes its editor", true },
          { "A opens its editor", true }, { "the alert is dismissed", true }, { "A opens Save as", true },
          { "Save as is cancelled", true }, { "A closes its editor", false },
          { "B opens its editor", true }, { "B opens Save as", true }, { "B closes its editor", false } },
    };

    const auto actions = makeActions();
    const HostXErrorHandler hostHandler;
    const OwnXConnection own;
    auto* framework = getFrameworkConnection();
    ASSERT_NE (own.get(), nullptr);
    ASSERT_NE (framework, nullptr);

    for (const auto& order : orders)
    {
        Instance a, b;
        for (const auto& step : order)
        {
            SCOPED_TRACE (step.action);
            actions.at (step.action) (a, b);

            EXPECT_TRUE (pumpUntil ([&] { return hostHandler.isInPlace() != step.hasWindow; }, settleMs))
                << (step.hasWindow ? "the plug-in's handler is not in place" : "the host's handler is not back");

            const auto ownBefore = hostHandler.countOf (own.get());
            const auto frameworkBefore = hostHandler.countOf (framework);
            makeFailingRequest (own.get());
            makeFailingRequest (framework);
            EXPECT_EQ (hostHandler.countOf (own.get()), ownBefore + 1) << "another connection's failure did not reach the host";
            EXPECT_EQ (hostHandler.countOf (framework), frameworkBefore + (step.hasWindow ? 0 : 1));
        }
    }
}

namespace
{
    /** A toolkit's handler, installed over the plug-in's: it counts what it is given of the
        connections the test watches and hands everything on to the handler it replaced, as a
        toolkit that chains does. */
    XErrorHandler replacedByToolkit = nullptr;
    int toolkitCount = 0;
    std::array<Display*, 2> toolkitWatches {};

    int toolkitHandler (Display* connection, XErrorEvent* event)
    {
        if (std::find (toolkitWatches.begin(), toolkitWatches.end(), connection) != toolkitWatches.end())
            ++toolkitCount;

        return replacedByToolkit (connection, event);
    }

    bool isCurrentHandler (XErrorHandler handler)
    {
        const auto current = XSetErrorHandler (handler);
        XSetErrorHandler (current);
        return current == handler;
    }
}

// A toolkit installs its handler over the plug-in's while the plug-in's window is open: the
// window closing leaves the toolkit's in place, and errors it hands on pass through the
// plug-in's to the host's. When the toolkit puts the plug-in's back and a window opens again,
// errors of the framework's connection stop at the plug-in's once more, and no error goes round
// in a circle.
TEST (WindowXErrors, AHandlerInstalledOverThePluginsStaysWhenTheLastWindowCloses)
{
    if (runsElsewhereOnOwnDisplay())
        return;

    const HostXErrorHandler hostHandler;
    const OwnXConnection own;
    auto* framework = getFrameworkConnection();
    Instance a;
    a.openEditor();
    ASSERT_FALSE (hostHandler.isInPlace());

    toolkitWatches = { own.get(), framework };
    replacedByToolkit = XSetErrorHandler (toolkitHandler);
    a.editor.reset();
    pumpFor (500);
    EXPECT_TRUE (isCurrentHandler (toolkitHandler)) << "the plug-in put its predecessor back over a later handler";

    // Only the failures made here: while the window closed, the framework's own requests about
    // it may have failed on a loaded machine, which the plug-in's handler kept.
    toolkitCount = 0;
    makeFailingRequest (own.get());
    makeFailingRequest (framework);
    EXPECT_EQ (toolkitCount, 2);
    EXPECT_EQ (hostHandler.countOf (own.get()), 1);
    EXPECT_EQ (hostHandler.countOf (framework), 1) << "without a window the plug-in keeps no error";

    XSetErrorHandler (replacedByToolkit);
    a.openEditor();
    makeFailingRequest (own.get());
    makeFailingRequest (framework);
    EXPECT_EQ (hostHandler.countOf (own.get()), 2);
    EXPECT_EQ (hostHandler.countOf (framework), 1);

    a.editor.reset();
    EXPECT_TRUE (pumpUntil ([&] { return hostHandler.isInPlace(); }, settleMs));
}

// The framework shutting down (the plug-in being unloaded) while the handler is in place puts
// the host's handler back.
TEST (WindowXErrors, UnloadingPutsTheHostsHandlerBack)
{
    if (runsElsewhereOnOwnDisplay())
        return;

    const HostXErrorHandler hostHandler;
    auto scope = std::make_unique<XErrorRouter::WindowScope>();
    ASSERT_FALSE (hostHandler.isInPlace());

    juce::DeletedAtShutdown::deleteAll();
    EXPECT_TRUE (hostHandler.isInPlace());
    EXPECT_FALSE (XErrorRouter::isInstalled());
    scope.reset();
    EXPECT_TRUE (hostHandler.isInPlace());
}

//==============================================================================
// A dialog that closes while it has the keyboard focus first gives the focus back to the
// window it belongs to: left on the closing window, the focus would pass to the window manager's frame round
// it, and the framework would ask the server about that frame once it was gone (about one round
// in three here, before). Each request waits for its answer here, which widens that gap. What
// is left is rarer: the framework asks about every window's parents when any window moves, the
// closed dialog's among them until it is deleted, and its frame may go meanwhile, more often on a
// loaded machine (up to one round in five seen with eight of these tests at once). The hand-back
// itself is checked every round; the count only bounds what is left.
TEST (DialogFocus, ClosingDialogsHandTheFocusBackFirst)
{
    if (runsElsewhereOnOwnDisplay())
        return;

    setenv ("PATH", makeTempFolder ("no-dialog-programs").getFullPathName().toRawUTF8(), 1);
    constexpr int rounds = 30, rareFailures = rounds / 3;
    Instance a;
    a.openEditor();
    a.editor->toFront (true);
    ASSERT_TRUE (pumpUntil ([&] { return a.editor->getPeer()->isFocused(); }, settleMs));

    auto* framework = getFrameworkConnection();
    XSynchronize (framework, True);
    const auto handledBefore = XErrorRouter::getNumHandledErrors();

    // The editor's own dialogs, and the browser's, which opens in the middle of the screen.
    clickButton (a.editor->getBrowserButton());
    auto* browser = a.editor->getFileBrowser();
    const std::function<void()> openers[] = {
        [&] { a.editor->menuItemSelected (ZvPluginMenuItems::saveAs); },
        [&] { a.editor->menuItemSelected (ZvPluginMenuItems::setPresetFolder); },
        [&] { clickButton (*findChildButton (*browser, "Change Root")); },
    };

    for (int round = 1; round <= rounds; ++round)
    {
        SCOPED_TRACE (round);
        openers[(size_t) round % std::size (openers)]();
        ZvChooserDialog* dialog = nullptr;
        ASSERT_TRUE (pumpUntil ([&] { return (dialog = findOnDesktop<ZvChooserDialog>()) != nullptr
                                              && dialog->getNameField().hasKeyboardFocus (false); }, settleMs));
        dialog->cancel();
        EXPECT_TRUE (a.editor->getPeer()->isFocused()) << "the focus was not handed back before the dialog went";
        pumpFor (50);
    }

    XSynchronize (framework, False);
    EXPECT_LE (XErrorRouter::getNumHandledErrors() - handledBefore, rareFailures);
}

namespace
{
    /** A top-level window on a connection of the test's own, mapped and managed by the window
        manager like any other program's, and naming its process (_NET_WM_PID) when given one. */
    struct TestTopLevelWindow
    {
        TestTopLevelWindow (_XDisplay* c, juce::Rectangle<int> bounds, std::optional<unsigned long> pid = {})
            : connection (c)
        {
            constexpr int waitMs = 3000, pollMs = 10;
            window = XCreateSimpleWindow (connection, DefaultRootWindow (connection), bounds.getX(), bounds.getY(),
                                          (unsigned int) bounds.getWidth(), (unsigned int) bounds.getHeight(), 0, 0, 0);
            if (pid.has_value())
            {
                const auto pidAtom = XInternAtom (connection, "_NET_WM_PID", False);
                XChangeProperty (connection, window, pidAtom, XA_CARDINAL, 32, PropModeReplace, (unsigned char*) &*pid, 1);
            }

            XMapRaised (connection, window);
            XSync (connection, False);

            const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) waitMs;
            XWindowAttributes attributes {};
            while (XGetWindowAttributes (connection, window, &attributes) != 0 && attributes.map_state != IsViewable
                   && juce::Time::getMillisecondCounter() < giveUpAt)
                juce::Thread::sleep (pollMs);
        }

        ~TestTopLevelWindow()
        {
            XDestroyWindow (connection, window);
            XSync (connection, False);
        }

        /** The program moves the keyboard focus to its window, as when the user clicks it. */
        void takeFocus()
        {
            XSetInputFocus (connection, window, RevertToParent, CurrentTime);
            XSync (connection, False);
        }

        bool hasFocus() const
        {
            ::Window focused = 0;
            int revertTo = 0;
            XGetInputFocus (connection, &focused, &revertTo);
            return focused == window;
        }

        _XDisplay* const connection;
        ::Window window = 0;
    };

    /** A host's top-level window on a connection of the host's own, with the plug-in's editor
        inside it as a host embeds it. */
    struct HostWindow : TestTopLevelWindow
    {
        HostWindow (_XDisplay* c, juce::Component& editor)
            : TestTopLevelWindow (c, { editor.getWidth(), editor.getHeight() })
        {
            editor.addToDesktop (0, (void*) (juce::pointer_sized_uint) window);
            editor.setVisible (true);
        }
    };
}

// An alert of the editor in a host's window has the keyboard focus when it appears; once its
// first moments are over, the focus is the user's to move elsewhere. (The window manager here
// gives the focus back to a new alert when a program takes it right away, so the taking back
// is shown by the host tests of "Save as".)
TEST (DialogFocus, AnAlertHasTheFocusWhenItAppearsAndLeavesItToTheUserLater)
{
    if (runsElsewhereOnOwnDisplay())
        return;

    const OwnXConnection host;
    Instance a;
    a.editor = std::make_unique<Editor> (*a.processor, a.processor->meterLeft, a.processor->meterRight);
    HostWindow window (host.get(), *a.editor);

    a.editor->menuItemSelected (ZvPluginMenuItems::about);
    juce::AlertWindow* alert = nullptr;
    ASSERT_TRUE (pumpUntil ([&] { return (alert = findOnDesktop<juce::AlertWindow>()) != nullptr
                                          && alert->getPeer()->isFocused() && alert->hasKeyboardFocus (true); }, settleMs))
        << "the alert did not have the focus";

    pumpFor (DialogFocus::holdMs);
    window.takeFocus();
    pumpFor (300);
    EXPECT_FALSE (alert->getPeer()->isFocused()) << "the alert took the focus back from where the user moved it";

    alert->exitModalState (0);
    pumpFor (100);
    a.editor.reset();
}

// In its first moments a dialog takes the keyboard focus back from a window of this process (the
// host's frame answering the opening click late), but leaves it with another program's window
// (one the user picked, or that program's own notification), and a dialog of another instance of
// the plug-in, in another host, does not fight for it either.
TEST (DialogFocus, ADialogTakesTheFocusBackOnlyFromAWindowOfThisProcess)
{
    if (runsElsewhereOnOwnDisplay())
        return;

    setenv ("PATH", makeTempFolder ("no-dialog-programs").getFullPathName().toRawUTF8(), 1);
    const OwnXConnection program;
    constexpr int takenAfterMs = 300, lookAfterMs = 400;

    for (const bool ofThisProcess : { true, false })
    {
        SCOPED_TRACE (ofThisProcess ? "a window of this process" : "another program's window");
        Instance a;
        a.openEditor();
        TestTopLevelWindow other (program.get(), { 40, 40, 200, 120 },
                                  ofThisProcess ? (unsigned long) getpid() : (unsigned long) getpid() + 1);

        a.editor->menuItemSelected (ZvPluginMenuItems::saveAs);
        ZvChooserDialog* dialog = nullptr;
        ASSERT_TRUE (pumpUntil ([&] { return (dialog = findOnDesktop<ZvChooserDialog>()) != nullptr && dialog->getPeer()->isFocused(); }, settleMs));

        pumpFor (takenAfterMs);
        other.takeFocus();
        pumpFor (lookAfterMs);
        static_assert (takenAfterMs + lookAfterMs < DialogFocus::holdMs);

        if (ofThisProcess)
            EXPECT_TRUE (dialog->getPeer()->isFocused()) << "the dialog did not take the focus back";
        else
            EXPECT_TRUE (other.hasFocus()) << "the dialog took the focus from another program";

        dialog->cancel();
        pumpFor (100);
    }
}
