#include <benchmark/benchmark.h>
#include "core/PluginProcessor.h"
#include "core/PluginStateXml.h"
#include "support/HostStateBlocks.h"
#include <string>
#include <vector>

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
    constexpr int numStatesWithOwnNames = 5;
    constexpr int attributesPerState = 1 << 17;

    /** A host-state block of the processor's state carrying attributesPerState attributes in
        all: the ones the state format knows, and names of this state's own (ending in
        `stateIndex`, so that in a sorted list of names they fall between those of the other
        states) spread over the root and every snapshot. Built as text, so that the
        benchmark itself never files a name in the framework's pool of names. */
    juce::MemoryBlock makeBlockWithNamesOfItsOwn (KerfmillAudioProcessor& processor, int stateIndex)
    {
        const auto state = processor.getXmlStateForSaveingPreset();
        int known = state.getNumAttributes();
        for (const auto* child : state.getChildIterator())
            known += child->getNumAttributes();

        const auto numElements = 1 + state.getNumChildElements();
        const auto extraPerElement = (attributesPerState - known) / numElements;
        auto extraLeft = attributesPerState - known;
        int serial = 0;
        const auto extras = [&] (int count)
        {
            std::string text;
            for (int n = 0; n < count; ++n)
                text += " x" + std::to_string (serial++) + "_s" + std::to_string (stateIndex) + "=\"1\"";
            extraLeft -= count;
            return text;
        };

        std::string text = state.toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
        const std::string rootTag = "<" + state.getTagName().toStdString();
        text.insert (text.find (rootTag) + rootTag.size(), extras (extraPerElement));

        const std::string snapshotTag = "<snapstate";
        for (auto at = text.find (snapshotTag); at != std::string::npos; at = text.find (snapshotTag, at + 1))
            text.insert (at + snapshotTag.size(), extras (text.find (snapshotTag, at + 1) == std::string::npos ? extraLeft : extraPerElement));

        return kerfmill::test::hostBlockHolding (text);
    }
}

/** Five host states of 131,072 attributes each, every one with attribute names of its own,
    restored one after another in one process, each followed by a save: the time of each restore
    and each save. Names the state format does not know never reach the framework's process-wide
    pool of names, so the fifth costs what the first does. */
static void StateRestoreFiveStatesWithNamesOfTheirOwn (benchmark::State& state)
{
    KerfmillAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    std::vector<juce::MemoryBlock> blocks;
    for (int k = 0; k < numStatesWithOwnNames; ++k)
        blocks.push_back (makeBlockWithNamesOfItsOwn (processor, k));

    for (auto _ : state)
    {
        for (int k = 0; k < numStatesWithOwnNames; ++k)
        {
            const auto& block = blocks[(size_t) k];
            const auto restoreStart = juce::Time::getMillisecondCounterHiRes();
            processor.setStateInformation (block.getData(), (int) block.getSize());
            const auto saveStart = juce::Time::getMillisecondCounterHiRes();
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            const auto saveEnd = juce::Time::getMillisecondCounterHiRes();

            const auto suffix = std::to_string (k + 1);
            state.counters["restore" + suffix + "_ms"] = saveStart - restoreStart;
            state.counters["save" + suffix + "_ms"] = saveEnd - saveStart;
        }
    }

    state.counters["state_bytes"] = (double) blocks.front().getSize();
}
BENCHMARK (StateRestoreFiveStatesWithNamesOfTheirOwn)->Unit (benchmark::kMillisecond)->Iterations (1);
