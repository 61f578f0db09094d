#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "support/ScriptedPlayHead.h"
#include "support/TestHelpers.h"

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
    bool setUpClickPattern (KerfmillAudioProcessor& processor)
    {
        auto& points = processor.sliceData.slicePoints;
        for (int n = 1; n <= numSteps; ++n)
            points.setProperty (SliceData::sliceId (n), (double) (n - 1) / numSteps, nullptr);
        points.setProperty (SliceData::sliceEndId, 1.0, nullptr);

        for (int step = 0; step < numSteps; ++step)
            processor.setValueToValueTree (ParamIndex::sliceStep + step, (float) step);

        processor.loadingNewSample (writeWav (makeTempFolder ("e2e").getChildFile ("clicks.wav"), rate, 1,
                                              numSteps * sliceLength, clickSample));
        return pumpUntil ([&] { return ! processor.engine->isDecoding(); });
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
            const int blockSize = GetParam();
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

TEST (EndToEndLongBlocks, HostBlocksLongerThanPreparedKeepTheTiming)
{
    KerfmillAudioProcessor processor;
    ScriptedPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (rate, 256);

    ASSERT_TRUE (setUpClickPattern (processor));

    constexpr int hostBlock = 2600; // longer than prepared; steps begin inside blocks
    std::vector<float> out;
    const auto renderBlock = [&]
    {
        juce::AudioBuffer<float> buffer (2, hostBlock);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        playHead.advance (hostBlock);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + hostBlock);
    };

    renderBlock(); // installs the sample
    out.clear();
    playHead.playing = true;
    while ((int) out.size() < (numSteps + 1) * samplesPerStep)
        renderBlock();

    expectClicksInOrder (out);
}
