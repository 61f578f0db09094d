#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "support/ExclusionProbe.h"
#include "support/TestHelpers.h"
#include <cmath>
#include <thread>

using namespace kerfmill::test;

namespace
{
    // Short enough that a test whose message thread is held up does not wait long for it.
    constexpr int shortWaitMs = 50;
    constexpr int stepWithSlice = 2;
    constexpr float sliceOfThatStep = 7.0f;
    constexpr int numSetSlices = 5;

    /** A host block with the processor's state under another preset name, with five equal slices
        and another slice on one step. */
    juce::MemoryBlock makeHostState (KerfmillAudioProcessor& processor, const juce::String& presetName)
    {
        auto state = processor.getXmlStateForSaveingPreset();
        state.setAttribute ("presetName", presetName);
        for (int n = 1; n <= SliceData::maxSlices; ++n)
            state.setAttribute (SliceData::sliceId (n),
                                n <= numSetSlices ? (double) (n - 1) / numSetSlices : SliceData::emptySlot);
        state.setAttribute (processor.stateParamIds[ParamIndex::sliceStep + stepWithSlice], (double) sliceOfThatStep);

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        return block;
    }

    juce::String presetNameIn (const juce::MemoryBlock& block)
    {
        const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        return state != nullptr ? state->getStringAttribute ("presetName") : juce::String ("no state");
    }

    float plainValue (KerfmillAudioProcessor& processor, int index)
    {
        return processor.getValueTreeState().getRawParameterValue (processor.stateParamIds[index])->load();
    }
}

// A host sets a state from its own thread and reads it back at once. While the message thread
// runs, both calls take its exclusion. While it is held up (here: waiting for the host's thread,
// as a message thread calling into the host may), the set is left for the message thread to
// load, and the get answers with it meanwhile. Either way the model changes only with the
// message thread's exclusion, and the state set is the one that plays.
TEST (HostThreadState, StateSetFromAHostThreadIsTheStateReadBack)
{
    struct Case
    {
        const char* what;
        bool messageThreadRuns;
    };

    for (const auto& c : { Case { "message thread running", true }, Case { "message thread held up", false } })
    {
        KerfmillAudioProcessor processor;
        if (! c.messageThreadRuns)
            processor.setHostCallWaitMs (shortWaitMs);

        ExclusionProbe slices (processor.sliceData.slicePoints);
        const auto set = makeHostState (processor, "Round trip");

        juce::MemoryBlock readBack;
        const auto roundTrip = [&]
        {
            processor.setStateInformation (set.getData(), (int) set.getSize());
            processor.getStateInformation (readBack);
        };

        if (c.messageThreadRuns)
            callFromHostThread (roundTrip);
        else
            std::thread (roundTrip).join();

        EXPECT_EQ (presetNameIn (readBack), "Round trip") << c.what;

        EXPECT_TRUE (pumpUntil ([&] { return processor.currentPresetName.toString() == "Round trip"; })) << c.what;
        EXPECT_NEAR (processor.sliceData.readPoints().starts[numSetSlices - 1],
                     (double) (numSetSlices - 1) / numSetSlices, 1.0e-9)
            << c.what;
        EXPECT_FLOAT_EQ (plainValue (processor, ParamIndex::sliceStep + stepWithSlice), sliceOfThatStep) << c.what;

        EXPECT_GT (slices.getChanges(), 0) << c.what;
        EXPECT_EQ (slices.getChangesWithoutExclusion(), 0)
            << c.what << ": the slice model changed without the message thread's exclusion";
    }
}

// A state left waiting is older than any state loaded after it: a later load supersedes it, and
// a get that cannot have the exclusion answers with the newer state.
TEST (HostThreadState, StateLeftWaitingGivesWayToALaterLoad)
{
    KerfmillAudioProcessor processor;
    processor.setHostCallWaitMs (shortWaitMs);
    const auto waiting = makeHostState (processor, "Left waiting");
    const auto later = makeHostState (processor, "Set later");

    std::thread ([&] { processor.setStateInformation (waiting.getData(), (int) waiting.getSize()); }).join();
    processor.setStateInformation (later.getData(), (int) later.getSize());

    // Long enough for the message thread's 20 ms service to load a state still waiting.
    pumpFor (10 * KerfmillAudioProcessor::audioThreadRequestIntervalMs);
    EXPECT_EQ (processor.currentPresetName.toString(), "Set later");

    juce::MemoryBlock answer;
    std::thread ([&] { processor.getStateInformation (answer); }).join();
    EXPECT_EQ (presetNameIn (answer), "Set later");
}

// Hosts prepare from a thread of their own as well, and a new rate reloads the sample and the
// preview, whose files the message thread sets when the user picks them. Preparing takes the
// message thread's exclusion, so no pick is read half-written, and the sample picked last plays
// at the rate prepared last.
TEST (HostThreadState, PreparingFromAHostThreadWhileSamplesArePicked)
{
    constexpr int minPicks = 50, maxPreparePairs = 5000;
    constexpr double fileRate = 44100.0, lastRate = 48000.0;
    constexpr int shortLength = 4410, longLength = 8820;
    const auto tone = [] (int, int i) { return 0.25f * (float) std::sin (0.01 * i); };

    KerfmillAudioProcessor processor;
    const auto folder = makeTempFolder ("host-prepare");
    const juce::File files[] = { writeWav (folder.getChildFile ("short.wav"), fileRate, 1, shortLength, tone),
                                 writeWav (folder.getChildFile ("long.wav"), fileRate, 1, longLength, tone) };
    processor.prepareToPlay (96000.0, 512);

    std::atomic<int> picks { 0 };
    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        for (int n = 0; n < maxPreparePairs && picks.load (std::memory_order_relaxed) < minPicks; ++n)
        {
            processor.prepareToPlay (fileRate, 512);
            processor.prepareToPlay (lastRate, 512);
        }
        done.store (true, std::memory_order_release);
    });

    for (int pick = 0; ! done.load (std::memory_order_acquire); ++pick)
    {
        processor.loadingNewSample (files[pick % 2]);
        processor.requestPreview (files[(pick + 1) % 2]);
        picks.fetch_add (1, std::memory_order_relaxed);
        pumpFor (1);
    }
    host.join();

    processor.loadingNewSample (files[1]);
    ASSERT_TRUE (pumpUntil ([&] { return ! processor.engine->isDecoding(); }));
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi); // installs the decoded sample
    EXPECT_DOUBLE_EQ (processor.engine->getSampleLength(), longLength * lastRate / fileRate);
}
