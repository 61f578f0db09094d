#pragma once

#include "engine/SeqRandom.h"
#include <array>
#include <atomic>

/** A weighted four-entry table: picks one entry at random in proportion to the weights.

    The sequencer holds two of them as weighted slice tables, the engine two as weighted shape
    tables that every voice receives. Weights and values are written by parameter changes on
    any thread and read by the audio thread, so each is an independent relaxed atomic. The
    generator belongs to the thread that picks (the audio thread). */
class ProbTable
{
public:
    static constexpr int numEntries = 4;

    struct Entry
    {
        std::atomic<int> weight { 0 };
        std::atomic<int> value { 0 };
    };

    ProbTable() = default;

    /** Picks an entry: reseeds from the system, then draws in proportion to the weights.
        With all weights at zero (or a sum that overflows) every entry is equally likely.
        Returns 0..3, or -1 when no entry is picked (negative weights can leave a gap).
        Audio thread; no allocation, no lock. */
    int pickEntry() noexcept;

    /** The value of a picked entry, or noPick when pickEntry gives none. */
    int pickValue (int noPick) noexcept;

    void setWeight (int entry, int newWeight) noexcept;
    void setValue (int entry, int newValue) noexcept;
    int getWeight (int entry) const noexcept;
    int getValue (int entry) const noexcept;

    SeqRandom generator;
    std::array<Entry, numEntries> entries;
    /** Kept for callers that want to group edits; the audio thread never takes it. */
    juce::CriticalSection lock;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProbTable)
};
