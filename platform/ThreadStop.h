#pragma once

#include <juce_core/juce_core.h>

/** Ends a thread of the plug-in without ever killing it.

    The framework's Thread::stopThread with a time limit kills a thread that is still running
    when the limit runs out, wherever it is: in the middle of a slice of work, holding a lock,
    using objects its owner is about to free. The host then crashes, or hangs on the lock the
    thread never released. A late start or a slow disk on a loaded machine is enough to get there.
    So the plug-in stops its threads with no time limit (a negative one: the framework then waits
    until the thread's run has returned and never kills it), and each thread keeps its work in
    short slices that end early once the thread is asked to stop, so the wait stays short. */
namespace ThreadStop
{
    /** Asks `thread` to stop (its exit flag and a notify) and waits until its run has returned,
        however long that takes. Not from `thread` itself; nothing happens when it does not run. */
    inline void untilEnded (juce::Thread& thread)
    {
        constexpr int noTimeLimit = -1;
        thread.stopThread (noTimeLimit);
    }
}
