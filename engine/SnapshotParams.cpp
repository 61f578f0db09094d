/*
 * Builds the default snapshot tree and the list of property ids a snapshot recalls, both filled
 * once by the constructor.
 */
#include "engine/SnapshotParams.h"

namespace
{
    constexpr int numSteps = 16;
    // Slice value meaning no slice, the same as StepData::noSlice.
    constexpr double noSlice = 35.0;
    // seq_size stores the window length minus one, so 15 spans all 16 steps.
    constexpr double fullWindow = 15.0;
}

SnapshotParams::SnapshotParams()
    : defaultSnapState (treeType)
{
    // Writes prefix1 through prefix16, e.g. "grid_volstep1" to "grid_volstep16".
    auto setStepLane = [this] (const juce::String& prefix, double value)
    {
        for (int n = 1; n <= numSteps; ++n)
            defaultSnapState.setProperty (prefix + juce::String (n), value, nullptr);
    };

    // The default tree carries no reverse lane: a missing property reads as "not reversed".
    setStepLane ("grid_slicestep", noSlice);
    setStepLane ("grid_onoffstep", 1.0);
    setStepLane ("grid_volstep", 1.0);
    defaultSnapState.setProperty ("seq_dir", 0.0, nullptr);
    defaultSnapState.setProperty ("seq_strt", 0.0, nullptr);
    defaultSnapState.setProperty ("seq_size", fullWindow, nullptr);
    defaultSnapState.setProperty ("seq_spd", 0.0, nullptr);
    defaultSnapState.setProperty ("groove_amt", 0.0, nullptr);
    defaultSnapState.setProperty ("acc_amt", 0.0, nullptr);

    // Four lanes of 16 steps give 64 ids, and the six below bring the total to 70. The reverse
    // lane is listed even though the default tree lacks it.
    for (const char* prefix : { "grid_slicestep", "grid_onoffstep", "grid_revstep", "grid_volstep" })
        for (int n = 1; n <= numSteps; ++n)
            snapParamIds.add (prefix + juce::String (n));

    snapParamIds.addArray ({ "seq_dir", "seq_strt", "seq_size", "seq_spd", "groove_amt", "acc_amt" });
}
