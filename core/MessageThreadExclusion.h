#pragma once

#include <juce_events/juce_events.h>
#include <optional>

/** Gives a call that may arrive on a thread of the host's own (state, preparation) the exclusion
    the message thread's own code runs under, so that the call may touch what the message thread
    owns: value trees, Values, the undo manager, the timers' data, listeners of the models.

    On the message thread, or on a thread that holds the framework's message-manager lock
    already, there is nothing to do. Elsewhere (a host's UI thread while the framework runs a
    message thread of its own, as it does on Linux while no window is open) it takes that lock,
    which holds the message thread inside one message until it is released, and waits at most
    `maxWaitMs` for it: a message thread that itself waits for the calling thread (a timer
    calling into the host, which the host may hand to the thread that now waits here) would
    otherwise hold both for good. When the wait runs out, or the message loop has been told to
    stop and no message will hand the lock over, the exclusion is not held and the caller must
    leave the message thread's objects alone.

    Create and destroy on the same thread, never on the audio thread. */
class MessageThreadExclusion
{
public:
    static constexpr int defaultMaxWaitMs = 2000;

    explicit MessageThreadExclusion (int maxWaitMs = defaultMaxWaitMs);
    ~MessageThreadExclusion();

    /** True when the calling thread may touch the message thread's objects while this lives. */
    bool isHeld() const noexcept { return held; }

private:
    std::optional<juce::MessageManagerLock> lock;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageThreadExclusion)
};
