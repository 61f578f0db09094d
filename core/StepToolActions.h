#pragma once

#include "core/ZvParamBase.h"
#include <array>
#include <functional>

/** What the step tools need to know about the sound engine at the moment they act. */
struct StepToolContext
{
    /** False when there is no engine: randomise and reset then cover all 16 steps and leave the
        slices alone. */
    bool hasEngine = false;
    /** The snapshot being played, as the sequencer reports it; any number is clamped to a snapshot. */
    int currentSnapshot = 0;
    /** The sequence-size field (window length minus one, 0..15) of each pattern snapshot. */
    std::array<int, SnapshotParams::numSnapshots> sequenceSizes {};
    /** Number of slices of the loaded sample (0 when none is loaded). */
    int numSlices = 0;
};

//==============================================================================
/** The actions of the step tools: randomise or reset, set all, rotate and duplicate the slice,
    on/off, reverse and level values of the 16 steps.

    Each action is one change of the state (ZvValueTreeHandler::changeState): it reads the
    current parameter values and writes plain values by index through
    ZvValueTreeHandler::setValueToValueTree, so every write reaches the processor's
    parameterChanged synchronously and joins the undo history like any other edit, and a host's
    save holds all of an action's writes or none of them.

    Message thread only. The class keeps no state between actions besides its two hooks.
*/
class StepToolActions
{
public:
    using ContextSource = std::function<StepToolContext()>;
    using SeedSource = std::function<juce::int64()>;

    enum class Direction
    {
        left = 0,  // every value moves one step towards the window start
        right = 1  // every value moves one step later
    };

    /** Rows of the tools, in the order of the target switches and the set-all list. */
    enum ToolRow
    {
        sliceRow = 0,
        onOffRow = 1,
        reverseRow = 4,
        levelRow = 9
    };

    /** Length choices of duplicate: -1 (none chosen, length 1) and 0..6 (lengths 2..8). */
    static constexpr int noLengthChosen = -1;
    static constexpr int maxLengthChoice = 6;
    /** Target of set all when nothing is chosen. */
    static constexpr int noTarget = -1;

    /** `params` must outlive this object. `contextSource` supplies the engine's side at the
        moment an action runs; an empty source counts as "no engine". */
    StepToolActions (ZvParamBase& params, ContextSource contextSource);

    /** Randomises (reset = false) or resets (reset = true) the switched-on slice, on/off,
        reverse and level rows on the unlocked steps 1 .. size + 1 of the current snapshot. */
    void randomise (bool reset);

    /** Sets the lane of set-all `target` (0..9; anything else does nothing) on every unlocked
        step; `value` is 0..1 and is scaled to the lane's range. */
    void setAll (int target, float value);

    /** Rotates the switched-on lanes by one step within the sequence window, wrapping from step
        16 to step 1. Locked steps take part. */
    void rotate (Direction direction);

    /** Copies the first n steps (n = lengthChoice + 2) of every lane over the unlocked later
        steps. A choice outside -1..6 does nothing. */
    void duplicate (int lengthChoice);

    /** Replaces the clock as the seed of the first generator for each randomise; an empty
        function restores the clock. Lets tests make the draws reproducible. */
    void setSeedSource (SeedSource newSeedSource) { seedSource = std::move (newSeedSource); }

private:
    StepToolContext fetchContext() const;
    float getRawValue (int index) const;
    float getNormalisedValue (int index) const;
    void readLocks();
    double readRandomRange() const;
    void reseedFirstGenerator();
    void randomiseStep (int step, bool reset, int numSlices, double amount);

    ZvParamBase& params;
    ContextSource contextSource;
    SeedSource seedSource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepToolActions)
};
