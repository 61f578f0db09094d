#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "support/GatedAudioFormat.h"
#include "support/ScriptedPlayHead.h"
#include "support/TestHelpers.h"
#include <thread>

using namespace kerfmill::test;

namespace
{
    constexpr double restoreRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numSteps = 16;
    constexpr double sixteenthSeconds = 0.125;   // at the play head's 120 bpm
    constexpr float heardLevel = 0.1f;
    // Past a step's start by more than the output stage's delay and the attack.
    constexpr int onsetMarginSamples = 1000;

    /** A 19-second tone whose first two seconds the state cuts into the 16 slices: the loader
        takes long over it, while the first bar needs only its start. */
    constexpr double longSampleSeconds = 19.0, slicedSeconds = 2.0;

    juce::File writeLongSample()
    {
        constexpr double toneHz = 220.0;
        constexpr float toneLevel = 0.5f;
        const auto tone = [] (int, int i)
        {
            return toneLevel * (float) std::sin (juce::MathConstants<double>::twoPi * toneHz * i / restoreRate);
        };
        return writeWav (makeTempFolder ("offline").getChildFile ("long.wav"), restoreRate, 1,
                         (int) (longSampleSeconds * restoreRate), tone);
    }

    /** Restores, as a host does, the processor's state naming `sample`, cut into 16 slices over
        its first two seconds, with step n playing slice n (in the state and every snapshot). */
    void restoreSlicedState (KerfmillAudioProcessor& processor, const juce::File& sample)
    {
        auto state = processor.getXmlStateForSaveingPreset();
        state.setAttribute ("samplepath", sample.getFullPathName());
        const auto slicedFraction = slicedSeconds / longSampleSeconds;
        for (int n = 1; n <= numSteps; ++n)
            state.setAttribute (SliceData::sliceId (n), slicedFraction * (n - 1) / numSteps);
        state.setAttribute (SliceData::sliceEndId, slicedFraction);

        std::vector<juce::XmlElement*> stepHolders { &state };
        for (auto* snapshot : state.getChildIterator())
            stepHolders.push_back (snapshot);
        for (auto* element : stepHolders)
            for (int n = 1; n <= numSteps; ++n)
                element->setAttribute ("grid_slicestep" + juce::String (n), (double) (n - 1));

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    /** The left channel of `numSamples` rendered at once, block after block. */
    std::vector<float> renderLeft (KerfmillAudioProcessor& processor, ScriptedPlayHead& playHead, int numSamples)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int done = 0; done < numSamples; done += blockSize)
        {
            buffer.clear();
            midi.clear();
            processor.processBlock (buffer, midi);
            playHead.advance (blockSize);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        return out;
    }
}

// An export right after a project loads: the host restores the state and renders at once, far
// faster than the loader decodes a long sample. A second case prepares for a new rate after the
// restore, which asks for the sample again.
TEST (OfflineRender, RightAfterARestoreEverySixteenthOfTheFirstBarSoundsTheSameInEveryRun)
{
    constexpr int runsPerCase = 3;
    const auto sample = writeLongSample();

    for (const auto renderRate : { restoreRate, 2.0 * restoreRate })
    {
        const auto samplesPerSixteenth = (int) (sixteenthSeconds * renderRate);
        std::vector<float> firstRun;

        for (int run = 0; run < runsPerCase; ++run)
        {
            KerfmillAudioProcessor processor;
            ScriptedPlayHead playHead;
            playHead.sampleRate = restoreRate;
            processor.setPlayHead (&playHead);
            processor.setNonRealtime (true);
            processor.prepareToPlay (restoreRate, blockSize);

            restoreSlicedState (processor, sample);
            playHead.sampleRate = renderRate;
            processor.prepareToPlay (renderRate, blockSize);

            playHead.playing = true;
            const auto out = renderLeft (processor, playHead, numSteps * samplesPerSixteenth);

            for (int step = 0; step < numSteps; ++step)
            {
                float loudest = 0.0f;
                for (int i = step * samplesPerSixteenth + onsetMarginSamples; i < (step + 1) * samplesPerSixteenth; ++i)
                    loudest = juce::jmax (loudest, std::abs (out[(size_t) i]));
                EXPECT_GT (loudest, heardLevel)
                    << "rate " << renderRate << ", run " << run << ", sixteenth " << step + 1;
            }

            if (run == 0)
                firstRun = out;
            else
                EXPECT_TRUE (out == firstRun) << "rate " << renderRate << ", run " << run;
        }
    }
}

TEST (OfflineRender, ABlockWaitsForAPendingLoadAndPlaysWithIt)
{
    // Declared first, so it outlives the processor's loader, which may wait on it.
    juce::WaitableEvent gate (true);
    KerfmillAudioProcessor processor;
    processor.formatManager.registerFormat (new GatedAudioFormat (gate), false);

    ScriptedPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.setNonRealtime (true);
    processor.prepareToPlay (GatedAudioFormat::rate, blockSize);
    processor.sliceData.slicePoints.setProperty (SliceData::sliceId (1), 0.0, nullptr);
    processor.setValueToValueTree (ParamIndex::sliceStep, 0.0f);

    processor.loadingNewSample (GatedAudioFormat::makeFile (makeTempFolder ("offline-gated"), "slow"));
    playHead.playing = true;

    // The decode lasts until the gate opens; until then the block must not return.
    juce::AudioBuffer<float> buffer (2, blockSize);
    std::atomic<bool> done { false };
    std::thread audio ([&]
    {
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        done.store (true, std::memory_order_release);
    });

    constexpr int whileGateClosedMs = 300;
    pumpFor (whileGateClosedMs);
    EXPECT_FALSE (done.load (std::memory_order_acquire));

    gate.signal();
    constexpr int endlessGuardMs = 60000;
    const auto finished = pumpUntil ([&] { return done.load (std::memory_order_acquire); }, endlessGuardMs);
    audio.join();
    ASSERT_TRUE (finished);

    EXPECT_DOUBLE_EQ (processor.engine->getSampleLength(), (double) GatedAudioFormat::length);
    EXPECT_FALSE (processor.engine->isSampleLoadPending());
    EXPECT_GT (buffer.getMagnitude (0, blockSize), GatedAudioFormat::level / 2.0f);
}
