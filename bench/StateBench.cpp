#include <benchmark/benchmark.h>
#include "core/PluginProcessor.h"

namespace
{
    constexpr int numSlicesSet = 16;

    /** Gives every one of the 24 snapshots its own non-default steps and window, through the
        host parameters as the editor would (the selection recalls, the edits land in it). */
    void fillEverySnapshot (KerfmillAudioProcessor& processor)
    {
        auto& points = processor.sliceData.slicePoints;
        for (int n = 1; n <= numSlicesSet; ++n)
            points.setProperty (SliceData::sliceId (n), (double) (n - 1) / numSlicesSet, nullptr);

        for (int snapshot = 0; snapshot < StepData::numSnapshots; ++snapshot)
        {
            processor.setValueToValueTree (ParamIndex::patternSnap, (float) snapshot);

            for (int step = 0; step < ParamIndex::numSteps; ++step)
            {
                const auto variant = snapshot + step;
                processor.setValueToValueTree (ParamIndex::sliceStep + step, (float) (variant % numSlicesSet));
                processor.setValueToValueTree (ParamIndex::onOffStep + step, (float) (variant % 3 != 0));
                processor.setValueToValueTree (ParamIndex::revStep + step, (float) (variant % 2));
                processor.setValueToValueTree (ParamIndex::volStep + step, 0.25f + 0.05f * (float) (variant % 20));
            }

            processor.setValueToValueTree (ParamIndex::seqDir, (float) (1 + snapshot % 5));
            processor.setValueToValueTree (ParamIndex::seqStart, (float) (snapshot % 8));
            processor.setValueToValueTree (ParamIndex::seqSize, (float) (7 + snapshot % 8));
        }

        processor.setValueToValueTree (ParamIndex::grooveAmount, 0.3f);
    }
}

/** Host state round trip: getStateInformation, then setStateInformation of that block. */
static void StateSaveAndRestoreAllSnapshots (benchmark::State& state)
{
    KerfmillAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    fillEverySnapshot (processor);

    juce::MemoryBlock block;
    for (auto _ : state)
    {
        block.reset();
        processor.getStateInformation (block);
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    state.counters["state_bytes"] = (double) block.getSize();
}
BENCHMARK (StateSaveAndRestoreAllSnapshots)->Unit (benchmark::kMicrosecond);
