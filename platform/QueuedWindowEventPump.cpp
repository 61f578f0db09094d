// The X window system's classes are opt-in parts of the framework's GUI module; they must be
// asked for before its header is first read in this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include "platform/QueuedWindowEventPump.h"
#include <juce_events/native/juce_linux_EventLoopInternal.h>

QueuedWindowEventPump::QueuedWindowEventPump()
{
    startTimer (checkIntervalMs);
}

QueuedWindowEventPump::~QueuedWindowEventPump()
{
    stopTimer();
}

void QueuedWindowEventPump::timerCallback()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;

    const auto& x = *juce::X11Symbols::getInstance();
    int connection = -1;
    {
        // Only what is queued already: this reads nothing from the socket, which stays the run
        // loop's to watch.
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        if (x.xEventsQueued (display, QueuedAlready) <= 0)
            return;
        connection = x.xConnectionNumber (display);
    }

    // The callback registered for the connection takes every queued event, as when it is readable.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
}
