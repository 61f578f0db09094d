#pragma once

#include <juce_core/juce_core.h>

/** Moves a file (of any kind: a FIFO, a folder) to a new name within its file system without
    ever replacing what already has that name, in one step: no other program can slip a file in
    between a check and the move.

    Any thread; no state. */
class NoReplaceMove
{
public:
    enum class Outcome
    {
        moved,
        nameTaken, // something, of any kind, already has the new name; nothing moved
        failed     // nothing moved, for another reason (the file went, no permission, ...)
    };

    static Outcome move (const juce::File& from, const juce::File& to);
};
