#include <gtest/gtest.h>
#include "platform/QueuedWindowEventPump.h"
#include "support/TestHelpers.h"
// Reaches the framework's X window system classes to leave events where a renderer's thread
// leaves them: read off the connection into Xlib's queue. Last, since Xlib's macros would
// clash with the test framework's names.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

using namespace kerfmill::test;

namespace
{
    constexpr int settleMs = 200;
    constexpr int quietMs = 300;

    /** Sends a left click to the button's window on the framework's own connection and waits
        for the server's reply, as the OpenGL renderer's buffer swap does: the click's events are
        then in Xlib's queue and the connection no longer looks readable to the run loop. */
    void leaveClickQueued (juce::Component& target)
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        ASSERT_NE (display, nullptr);
        const auto window = (::Window) (juce::pointer_sized_uint) target.getPeer()->getNativeHandle();
        const auto centre = target.getLocalBounds().getCentre();
        const auto& x = *juce::X11Symbols::getInstance();

        juce::XWindowSystemUtilities::ScopedXLock xLock;
        for (const bool isPress : { true, false })
        {
            XEvent event {};
            auto& button = event.xbutton;
            button.type = isPress ? ButtonPress : ButtonRelease;
            button.display = display;
            button.window = window;
            button.root = x.xRootWindow (display, x.xDefaultScreen (display));
            button.x = centre.x;
            button.y = centre.y;
            button.state = isPress ? 0u : (unsigned int) Button1Mask;
            button.button = Button1;
            button.same_screen = True;
            x.xSendEvent (display, window, False, isPress ? ButtonPressMask : ButtonReleaseMask, &event);
        }
        x.xSync (display, False);
    }

    struct ClickCounter
    {
        ClickCounter()
        {
            button.onClick = [this] { ++clicks; };
            button.setBounds (100, 100, 160, 60);
            button.addToDesktop (0);
            button.setVisible (true);
        }

        juce::TextButton button { "click me" };
        int clicks = 0;
    };
}

// A click whose events another user of the connection has read into the queue reaches its
// button without the mouse moving again.
TEST (QueuedWindowEventPump, DeliversAClickLeftInTheQueue)
{
    ClickCounter target;
    ASSERT_TRUE (pumpUntil ([&] { return target.button.isShowing(); }));
    pumpFor (settleMs);

    QueuedWindowEventPump pump;
    leaveClickQueued (target.button);
    EXPECT_TRUE (pumpUntil ([&] { return target.clicks == 1; }, 2000)) << "the click stayed in the queue";
    pumpFor (quietMs);
    EXPECT_EQ (target.clicks, 1);
}
