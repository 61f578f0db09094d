#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "support/BufferChecks.h"
#include "support/ScriptedPlayHead.h"
#include "support/TestHelpers.h"
#include <set>

using namespace kerfmill::test;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int numSteps = 16;
    constexpr int samplesPerStep = 6000;        // a 16th note at 120 bpm and 48 kHz
    constexpr int sliceLength = 3000;
    constexpr int plateauLength = 2500;
    constexpr int probeOffset = 1000;           // well inside each slice's plateau

    float clickLevel (int slice) { return 0.05f * (float) (slice + 1); }

    /** 16 slices of 3000 samples, each a plateau of its own level followed by silence. */
    float clickSample (int, int i)
    {
        const auto slice = i / sliceLength;
        return i % sliceLength < plateauLength ? clickLevel (slice) : 0.0f;
    }

    /** Slices 1..16 cut the sample evenly, steps 1..16 play them in order, and the sample is
        decoded; the next block installs it. */
    bool setUpClickPattern (KerfmillAudioProcessor& processor, const juce::File& sample)
    {
        auto& points = processor.sliceData.slicePoints;
        for (int n = 1; n <= numSteps; ++n)
            points.setProperty (SliceData::sliceId (n), (double) (n - 1) / numSteps, nullptr);
        points.setProperty (SliceData::sliceEndId, 1.0, nullptr);

        for (int step = 0; step < numSteps; ++step)
            processor.setValueToValueTree (ParamIndex::sliceStep + step, (float) step);

        processor.loadingNewSample (sample);
        return pumpUntil ([&] { return ! processor.engine->isDecoding(); });
    }

    bool setUpClickPattern (KerfmillAudioProcessor& processor)
    {
        return setUpClickPattern (processor, writeWav (makeTempFolder ("e2e").getChildFile ("clicks.wav"), rate, 1,
                                                       numSteps * sliceLength, clickSample));
    }

    /** Renders `numSamples` in blocks of `blockSize`, moving the play head on after each, and
        appends the left channel to `out`. */
    void renderLeftChannel (KerfmillAudioProcessor& processor, ScriptedPlayHead& playHead, int numSamples,
                            int blockSize, std::vector<float>& out)
    {
        for (int done = 0; done < numSamples; done += blockSize)
        {
            const int n = juce::jmin (blockSize, numSamples - done);
            juce::AudioBuffer<float> buffer (2, n);
            buffer.clear();
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            playHead.advance (n);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        }
    }

    /** The 16 slices sound in order, one every sixteenth, from the first sound on. */
    void expectClicksInOrder (const std::vector<float>& out)
    {
        const auto first = std::find_if (out.begin(), out.end(), [] (float v) { return std::abs (v) > 0.01f; });
        ASSERT_NE (first, out.end());
        const auto origin = (int) std::distance (out.begin(), first);
        EXPECT_LT (origin, 200); // the first step starts with the transport (plus the output delay)

        for (int step = 0; step < numSteps; ++step)
            EXPECT_NEAR (out[(size_t) (origin + step * samplesPerStep + probeOffset)], clickLevel (step), 0.002f) << step;
    }

    class EndToEnd : public ::testing::TestWithParam<int>
    {
    protected:
        void SetUp() override
        {
            processor.setPlayHead (&playHead);
            processor.prepareToPlay (rate, GetParam());
            playHead.sampleRate = rate;
            ASSERT_TRUE (setUpClickPattern (processor));
            render (GetParam()); // installs the sample
        }

        std::vector<float> render (int numSamples)
        {
            std::vector<float> out;
            renderLeftChannel (processor, playHead, numSamples, GetParam(), out);
            return out;
        }

        KerfmillAudioProcessor processor;
        ScriptedPlayHead playHead;
    };
}

TEST_P (EndToEnd, SixteenSlicesPlayInOrderOneEverySixteenth)
{
    playHead.playing = true;
    expectClicksInOrder (render (numSteps * samplesPerStep + samplesPerStep));
}

TEST_P (EndToEnd, StoppingTheTransportReleasesEverything)
{
    playHead.playing = true;
    render (samplesPerStep + probeOffset);
    playHead.playing = false;

    // The note-offs fall on the last sample of the first stopped block; then come the release
    // (5 ms) and the output delay (1 ms).
    const auto out = render (4 * 4096);
    const int silentFrom = GetParam() + (int) (0.006 * rate) + 1;
    for (size_t i = (size_t) silentFrom; i < out.size(); ++i)
        ASSERT_FLOAT_EQ (out[i], 0.0f) << i;

    for (auto p : processor.engine->getPlayPositions())
        EXPECT_FLOAT_EQ (p, -1.0f);
    EXPECT_TRUE (pumpUntil ([&] { return (int) processor.engine->getSequencer().getStepPosSource().getValue() == -1; }, 1000));
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, EndToEnd, ::testing::Values (64, 512, 4096));

TEST (EndToEndHostileSample, DamagedSamplesPlayAsSilenceAndLoudOnesAsTheyAre)
{
    constexpr int blockSize = 512;
    const auto hostile = writeFloatWav (makeTempFolder ("e2e-hostile").getChildFile ("hostile.wav"), rate, 2,
                                        numSteps * sliceLength, hostileSample);

    for (const auto limiterOn : { false, true })
    {
        KerfmillAudioProcessor processor;
        ScriptedPlayHead playHead;
        playHead.sampleRate = rate;
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (rate, blockSize);
        processor.setValueToValueTree (ParamIndex::outLimit, limiterOn ? 1.0f : 0.0f);
        ASSERT_TRUE (setUpClickPattern (processor, hostile));

        float peak = 0.0f;
        for (int done = 0; done < (numSteps + 1) * samplesPerStep; done += blockSize)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            playHead.playing = true; // from the block after the one that installs the sample
            playHead.advance (blockSize);

            ASSERT_TRUE (isClean (buffer)) << (limiterOn ? "limiter on, " : "limiter off, ") << "sample " << done;
            peak = juce::jmax (peak, buffer.getMagnitude (0, blockSize));
        }

        // Loud samples play as they are, absurd ones not at all; keeping the loud ones down (to
        // about the ceiling, as the attack leaves a spike of that size) is the limiter's job.
        if (limiterOn)
        {
            EXPECT_LT (peak, 1.1f);
        }
        else
        {
            EXPECT_GT (peak, loudSample / 2.0f);
            EXPECT_LT (peak, 2.0f * loudSample);
        }
    }
}

TEST (EndToEndLongBlocks, HostBlocksLongerThanPreparedKeepTheTiming)
{
    KerfmillAudioProcessor processor;
    ScriptedPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (rate, 256);

    ASSERT_TRUE (setUpClickPattern (processor));

    constexpr int hostBlock = 2600; // longer than prepared; steps begin inside blocks
    std::vector<float> out;
    const auto renderBlock = [&] { renderLeftChannel (processor, playHead, hostBlock, hostBlock, out); };

    renderBlock(); // installs the sample
    out.clear();
    playHead.playing = true;
    while ((int) out.size() < (numSteps + 1) * samplesPerStep)
        renderBlock();

    expectClicksInOrder (out);
}

namespace
{
    /** The slice each division hit plays, read from the rendered audio: steps play random slices
        with three hits each (1800 samples apart), from a seeded generator. Each slice is long
        (6000 samples) with a short plateau of its own level, so a note never ends early at the
        sequencer's floor after a long block and never reads into the next slice, and only the
        newest hit sounds where the probe listens. */
    std::vector<int> playedRandomSlices (int blockSize)
    {
        constexpr int hitsPerStep = 3;
        constexpr int hitSpacing = 1800;        // (int) (6000 * 0.3)
        constexpr int tripleHitDivision = 3;
        constexpr int longSlice = 6000, shortPlateau = 1500;

        KerfmillAudioProcessor processor;
        ScriptedPlayHead playHead;
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (rate, blockSize);
        playHead.sampleRate = rate;

        auto& points = processor.sliceData.slicePoints;
        for (int n = 1; n <= numSteps; ++n)
            points.setProperty (SliceData::sliceId (n), (double) (n - 1) / numSteps, nullptr);

        for (int step = 0; step < numSteps; ++step)
        {
            processor.setValueToValueTree (ParamIndex::sliceStep + step, 32.0f);
            processor.engine->parameterChanged ("grid_sdivstep" + juce::String (step + 1), (float) tripleHitDivision);
        }

        // Mono mode cuts at the block's end by design; the generator is pinned so every block
        // size draws the same picks.
        processor.engine->getSequencer().isMonoMode = false;
        processor.engine->getSequencer().getGenerator().useFixedSeed (11);

        processor.loadingNewSample (writeWav (makeTempFolder ("random").getChildFile ("plateaus.wav"), rate, 1,
                                              numSteps * longSlice, [] (int, int i)
                                              { return i % longSlice < shortPlateau ? clickLevel (i / longSlice) : 0.0f; }));
        EXPECT_TRUE (pumpUntil ([&] { return ! processor.engine->isDecoding(); }));

        std::vector<float> out;
        const auto render = [&] (int numSamples)
        { renderLeftChannel (processor, playHead, numSamples, blockSize, out); };

        render (blockSize); // installs the sample
        out.clear();
        playHead.playing = true;
        render (numSteps * samplesPerStep + samplesPerStep);

        std::vector<int> slices;
        const auto first = std::find_if (out.begin(), out.end(), [] (float v) { return std::abs (v) > 0.01f; });
        if (first == out.end())
            return slices;

        const auto origin = (int) std::distance (out.begin(), first);
        for (int step = 0; step < numSteps; ++step)
            for (int hit = 0; hit < hitsPerStep; ++hit)
            {
                const auto level = out[(size_t) (origin + step * samplesPerStep + hit * hitSpacing + probeOffset)];
                slices.push_back (juce::roundToInt (level / clickLevel (0)) - 1);
            }

        return slices;
    }
}

TEST (EndToEndRandomSlices, EachHitPlaysTheSliceItWasResolvedWithWhateverTheBlockSize)
{
    const auto reference = playedRandomSlices (1);
    ASSERT_EQ (reference.size(), (size_t) (numSteps * 3));
    EXPECT_GT (std::set<int> (reference.begin(), reference.end()).size(), 4u);
    for (auto slice : reference)
        EXPECT_TRUE (slice >= 0 && slice < numSteps) << slice;

    for (int blockSize : { 64, 512, 4096 })
        EXPECT_EQ (playedRandomSlices (blockSize), reference) << "block size " << blockSize;
}
