#pragma once

#include <juce_events/juce_events.h>

/** Hands the window system's events that already wait in the client library's queue to the
    window code, on the message thread.

    On Linux the plug-in's windows take their X events when the host's run loop reports the X
    connection readable. Other users of the same connection (the OpenGL renderer's thread when it
    swaps buffers, or a query on the message thread between callbacks) can read pending events off
    the socket into Xlib's queue; the connection then no longer looks readable, and a click's
    release waited there until the next event arrived, often the next mouse move. This timer looks
    at that queue and, when it holds events, runs the same callback a readable connection would. */
class QueuedWindowEventPump : private juce::Timer
{
public:
    QueuedWindowEventPump();
    ~QueuedWindowEventPump() override;

    QueuedWindowEventPump (const QueuedWindowEventPump&) = delete;
    QueuedWindowEventPump& operator= (const QueuedWindowEventPump&) = delete;

    /** Often enough that a stranded click feels immediate, rare enough to cost nothing. */
    static constexpr int checkIntervalMs = 10;

private:
    void timerCallback() override;
};
