#pragma once

#include <functional>

/** The way into the plug-in's state for a change made on the message thread: it runs the change
    as one step of the state (HostStateCrossing::changeState), ordered against host loads and
    saves and after a load a host set before it.

    The objects that hold part of the state (the preset name and file, the sample path, the slice
    model, the undo history, the host parameters) route their changes through the door they are
    given, so that whoever changes them, the order holds. */
using ChangeDoor = std::function<void (const std::function<void()>& change)>;

/** Runs `change` through `door`, or as it is when there is no door (nothing publishes the state
    yet, or any more). An empty `change` only takes the door's step (a waiting load, a due recall). */
inline void passThrough (const ChangeDoor& door, const std::function<void()>& change)
{
    if (door != nullptr)
        door (change);
    else if (change != nullptr)
        change();
}
