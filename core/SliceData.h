#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The slice model of the loaded sample: a "SlicePoints" tree with 32 slice starts and an end
    point, as fractions 0..1 of the sample (-1 marks an empty slot), with its own undo history.
    Message thread; the engine mirrors it for the audio thread. */
struct SliceData
{
    static constexpr int maxSlices = 32;
    static constexpr double emptySlot = -1.0;
    static constexpr double defaultEnd = 1.0;

    SliceData();

    static juce::Identifier sliceId (int oneBasedIndex) { return "slice" + juce::String (oneBasedIndex); }
    static inline const juce::Identifier sliceEndId { "sliceEnd" };

    juce::UndoManager sliceUndoManager;
    juce::ValueTree slicePoints { "SlicePoints" };
};
