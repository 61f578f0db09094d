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

namespace
{
    constexpr int numUnknownAttributes = 100 * 1000;

    /** A host-state block whose first snapshot carries attributes the state format does not
        know, written as text (adding them to an element one by one takes quadratic time). */
    juce::MemoryBlock makeBlockWithUnknownAttributes (KerfmillAudioProcessor& processor)
    {
        juce::MemoryOutputStream extras;
        for (int n = 0; n < numUnknownAttributes; ++n)
            extras << " x" << n << "=\"1\"";

        const auto text = processor.getXmlStateForSaveingPreset().toString().replaceFirstOccurrenceOf (
            "<snapstate", "<snapstate" + extras.toString());
        const auto xml = juce::parseXML (text);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    }
}

/** Restoring a host state whose first snapshot carries 100,000 unknown attributes: the reader
    parses them all and keeps none. */
static void StateRestoreWithUnknownAttributes (benchmark::State& state)
{
    KerfmillAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    const auto block = makeBlockWithUnknownAttributes (processor);

    for (auto _ : state)
        processor.setStateInformation (block.getData(), (int) block.getSize());

    state.counters["state_bytes"] = (double) block.getSize();
}
BENCHMARK (StateRestoreWithUnknownAttributes)->Unit (benchmark::kMillisecond);

/** Saving the host state after that restore: the same work as for any state. */
static void StateSaveAfterUnknownAttributes (benchmark::State& state)
{
    KerfmillAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    const auto loaded = makeBlockWithUnknownAttributes (processor);
    processor.setStateInformation (loaded.getData(), (int) loaded.getSize());

    juce::MemoryBlock block;
    for (auto _ : state)
    {
        block.reset();
        processor.getStateInformation (block);
    }

    state.counters["state_bytes"] = (double) block.getSize();
}
BENCHMARK (StateSaveAfterUnknownAttributes)->Unit (benchmark::kMicrosecond);
