/*
 * Tests the main output stage (Kerfmill_MainOutProc), which runs every buffer through width, gain,
 * a lookahead delay, an optional limiter and level, and scrubs non-finite samples. The render
 * helper feeds a copy of the input through the stage in host-sized blocks, and matchesDelayed
 * compares the result against an expected function shifted by the stage's lookahead. Parameter
 * values set before prepareToPlay take effect at once, while values set after preparing ramp in,
 * so each test sets its parameters before or after preparing on purpose. A parameterised suite
 * repeats the core cases over every pairing of rate and block size.
 */
#include <gtest/gtest.h>
#include "support/BufferChecks.h"
#include "support/TestHelpers.h"
#include "engine/FiniteSamples.h"
#include "engine/Kerfmill_MainOutProc.h"
#include "engine/FloatParameter.h"
#include "support/AllocationGuard.h"
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

using namespace kerfmill::test;

namespace
{
    /** Runs the stage over a copy of the input in host blocks of `blockSize` samples. */
    juce::AudioBuffer<float> render (Kerfmill_MainOutProc& stage, const juce::AudioBuffer<float>& input, int blockSize)
    {
        // The copy is processed in place: each view built below points into output's own channel
        // data, so what processBlock writes lands here.
        auto output = input;
        juce::MidiBuffer midi;

        for (int start = 0; start < output.getNumSamples(); start += blockSize)
        {
            // The last block may be shorter: 4000 samples in blocks of 37 are 108 full blocks
            // (3996 samples) and then one block of 4.
            const auto length = juce::jmin (blockSize, output.getNumSamples() - start);
            // This view borrows output's channels starting at `start` without copying them, so a
            // partial host block is processed exactly where it sits.
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
            stage.processBlock (block, midi);
        }

        return output;
    }

    /** The output equals `expected (channel, index)` of the input `delay` samples earlier. */
    ::testing::AssertionResult matchesDelayed (const juce::AudioBuffer<float>& output, int delay,
                                               const std::function<float (int, int)>& expected, float tolerance = 0.0f)
    {
        for (int ch = 0; ch < output.getNumChannels(); ++ch)
            for (int i = 0; i < output.getNumSamples(); ++i)
            {
                // The first `delay` samples must be zero, because the delay line starts empty and
                // has nothing earlier to emit.
                const auto want = i < delay ? 0.0f : expected (ch, i - delay);
                if (std::abs (output.getSample (ch, i) - want) > tolerance)
                    return ::testing::AssertionFailure() << "channel " << ch << ", index " << i << ": "
                                                         << output.getSample (ch, i) << " instead of " << want;
            }

        return ::testing::AssertionSuccess();
    }

    // Converts decibels to a gain factor, for example 6 dB gives about 1.995 and -60 dB gives
    // 0.001.
    float toLinear (float decibels) { return std::pow (10.0f, decibels / 20.0f); }
}

//==============================================================================
class OutputStageBlocks : public ::testing::TestWithParam<std::tuple<double, int>>
{
};

// These defaults make every stage neutral. Width 1 gives mid 0.5 and side 0.5, which rebuilds each
// channel exactly, gain is 0 dB and level 1 is 0 dB. What remains is a delay of rate / 1000
// samples, for example 44 at 44.1 kHz and 96 at 96 kHz.
TEST_P (OutputStageBlocks, WithDefaultsAndLimiterOffItIsAPureDelay)
{
    const auto [rate, blockSize] = GetParam();
    Kerfmill_MainOutProc stage;
    stage.parameterChanged ("out_width", 1.0f);
    stage.parameterChanged ("out_gain", 0.0f);
    stage.parameterChanged ("out_lev", 1.0f);
    stage.parameterChanged ("out_limit", 0.0f);
    stage.prepareToPlay (rate, blockSize);

    EXPECT_EQ (stage.getLookaheadSamples(), (int) (rate * 0.001));

    // Far above the ceiling: with the limiter off nothing is reduced.
    const auto input = makeNoise (2, 4000, 3.0f, 11);
    const auto output = render (stage, input, blockSize);

    EXPECT_TRUE (matchesDelayed (output, stage.getLookaheadSamples(),
                                 [&] (int ch, int i) { return input.getSample (ch, i); }));
    EXPECT_TRUE (isClean (output));
}

TEST_P (OutputStageBlocks, WithLimiterOnASignalBelowTheCeilingOnlyGetsDelayed)
{
    const auto [rate, blockSize] = GetParam();
    Kerfmill_MainOutProc stage;
    stage.parameterChanged ("out_limit", 1.0f);
    stage.prepareToPlay (rate, blockSize);

    // Peaks of 0.98 stay just under the ceiling of about 0.98878, so the limiter must not touch a
    // single sample even though it is switched on.
    const auto input = makeNoise (2, 4000, 0.98f, 12);
    const auto output = render (stage, input, blockSize);

    EXPECT_TRUE (matchesDelayed (output, stage.getLookaheadSamples(),
                                 [&] (int ch, int i) { return input.getSample (ch, i); }));
}

TEST_P (OutputStageBlocks, WithLimiterOnFullScaleImpulsesLeaveAtTheCeiling)
{
    const auto [rate, blockSize] = GetParam();
    Kerfmill_MainOutProc stage;
    stage.parameterChanged ("out_limit", 1.0f);
    stage.prepareToPlay (rate, blockSize);

    constexpr int spacing = 1500;
    // The impulses sit at indices 100, 1600, 3100 and 4600, with +1 on the left channel and -1 on
    // the right. The spacing leaves room for the gain reduction to recover between them.
    const auto input = makeSignal (2, 6000, [] (int ch, int i) { return i % spacing == 100 ? (ch == 0 ? 1.0f : -1.0f) : 0.0f; });
    const auto output = render (stage, input, blockSize);

    // Each impulse comes out lookahead samples later, held at the ceiling rather than squashed
    // below it.
    for (int i = 100 + stage.getLookaheadSamples(); i < output.getNumSamples(); i += spacing)
    {
        EXPECT_NEAR (output.getSample (0, i), 0.98878f, 1.0e-4f) << i;
        EXPECT_NEAR (output.getSample (1, i), -0.98878f, 1.0e-4f) << i;
    }

    // No sample anywhere, including the lookahead ramps around each impulse, may pass the ceiling.
    EXPECT_LT (output.getMagnitude (0, output.getNumSamples()), 0.9889f);
    EXPECT_TRUE (isClean (output));
}

// Three rates times five block sizes give 15 runs of each test above. A block size of 1 drives the
// stage one sample per call.
INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes, OutputStageBlocks,
                          ::testing::Combine (::testing::Values (44100.0, 48000.0, 96000.0),
                                              ::testing::Values (1, 37, 64, 512, 2048)));

//==============================================================================
TEST (OutputStage, WidthMapsTheChannelsAsMidAndSide)
{
    struct Case { float parameter; float width; };
    // Width is clamped to 0..1.99, so 2 and 3 act as 1.99 and -1 acts as 0.
    const Case cases[] = {
        { 0.0f, 0.0f }, { 0.5f, 0.5f }, { 1.5f, 1.5f }, { 2.0f, 1.99f }, { 3.0f, 1.99f }, { -1.0f, 0.0f },
    };

    const auto input = makeNoise (2, 1000, 0.4f, 21);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        Kerfmill_MainOutProc stage;
        stage.parameterChanged ("out_width", c.parameter); // before preparing: applies at once
        stage.prepareToPlay (44100.0, 256);
        const auto output = render (stage, input, 256);

        // For widths up to 1, mid is 0.5. Above 1, mid shrinks so the louder side cannot raise the
        // level: width 1.5 gives mid 0.4 and side 0.6, so the left output is 0.4(l+r) - 0.6(r-l),
        // which equals l - 0.2r.
        const auto mid = 1.0f / juce::jmax (2.0f, c.width + 1.0f);
        const auto side = c.width * mid;
        EXPECT_TRUE (matchesDelayed (output, stage.getLookaheadSamples(), [&] (int ch, int i)
        {
            const auto l = input.getSample (0, i);
            const auto r = input.getSample (1, i);
            return (l + r) * mid + (ch == 0 ? -1.0f : 1.0f) * (r - l) * side;
        }, 1.0e-6f));
    }
}

TEST (OutputStage, WidthZeroGivesTheMonoSumOnBothChannels)
{
    Kerfmill_MainOutProc stage;
    stage.parameterChanged ("out_width", 0.0f);
    stage.prepareToPlay (48000.0, 128);

    const auto input = makeNoise (2, 1000, 0.9f, 22);
    const auto output = render (stage, input, 128);

    EXPECT_TRUE (matchesDelayed (output, stage.getLookaheadSamples(), [&] (int, int i)
    {
        // With side 0, both channels get (l + r) * 0.5.
        return (input.getSample (0, i) + input.getSample (1, i)) * 0.5f;
    }));
}

TEST (OutputStage, MonoBufferIsNeverWidened)
{
    // Whether narrowing (0) or widening (1.5), a single-channel buffer has no side to scale, so it
    // must come through unchanged.
    for (const auto widthValue : { 0.0f, 1.5f })
    {
        SCOPED_TRACE (widthValue);
        Kerfmill_MainOutProc stage;
        stage.parameterChanged ("out_width", widthValue);
        stage.prepareToPlay (44100.0, 64);

        const auto input = makeNoise (1, 1000, 0.5f, 23);
        const auto output = render (stage, input, 64);

        EXPECT_TRUE (matchesDelayed (output, stage.getLookaheadSamples(),
                                     [&] (int, int i) { return input.getSample (0, i); }));
    }
}

TEST (OutputStage, WidthChangeSpreadsOverOneStepPerBlock)
{
    struct Case { double rate; int blocks; };
    const Case cases[] = { { 44100.0, 17 }, { 48000.0, 19 } };

    constexpr int blockSize = 64; // longer than the lookahead, so a block's last output shows its width
    // The left channel is 0.5 and the right is 0. Since the input is constant, the sample at index
    // 63 reflects the current width no matter how long the lookahead delay is.
    const auto input = makeSignal (2, blockSize, [] (int ch, int) { return ch == 0 ? 0.5f : 0.0f; });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        Kerfmill_MainOutProc stage;
        stage.prepareToPlay (c.rate, blockSize);
        // After a change, the width moves one step per block, taking 17 blocks at 44.1 kHz and 19
        // at 48 kHz with 64-sample blocks.
        EXPECT_EQ (stage.getWidthRampLength(), c.blocks);
        // This block is rendered before any change so the delay line is full of signal. Otherwise
        // index 63 of the first measured block could still hold the zeros the delay line started
        // with.
        render (stage, input, blockSize);

        stage.parameterChanged ("out_width", 0.0f);

        for (int block = 1; block <= c.blocks + 2; ++block)
        {
            // With L = 0.5 and R = 0 the left output is (1 + w) / 4.
            const auto output = render (stage, input, blockSize);
            const auto w = output.getSample (0, blockSize - 1) * 4.0f - 1.0f;
            // At 44.1 kHz, block 1 should read 1 - 1/17 and block 17 should read 0. The two extra
            // blocks check that the width stays at 0 once reached.
            const auto expected = juce::jmax (0.0f, 1.0f - (float) block / (float) c.blocks);
            ASSERT_NEAR (w, expected, 1.0e-5f) << "block " << block;
        }
    }
}

//==============================================================================
TEST (OutputStage, LevelKnobFollowsItsDecibelCurve)
{
    struct Case { float value; float decibels; };
    // The knob maps 0 to -60 dB, 0.5 to about -14.53 dB and 1 to 0 dB.
    const Case cases[] = { { 0.0f, -60.0f }, { 0.5f, -14.53f }, { 1.0f, 0.0f } };

    const auto input = makeSignal (2, 600, [] (int, int) { return 0.5f; });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_NEAR (Kerfmill_MainOutProc::levelToDecibels (c.value), c.decibels, 0.005f);

        Kerfmill_MainOutProc stage;
        stage.parameterChanged ("out_lev", c.value);
        stage.prepareToPlay (44100.0, 200);
        const auto output = render (stage, input, 200);

        // The last sample is read after the delay has filled with the constant 0.5, and the level
        // was set before preparing, so no ramp is running. The tolerance is 0.1% relative to the
        // expected gain.
        EXPECT_NEAR (output.getSample (1, 599) / 0.5f, toLinear (c.decibels), toLinear (c.decibels) * 1.0e-3f);
        EXPECT_TRUE (isClean (output));
    }
}

TEST (OutputStage, DecibelsAtOrBelowMinusHundredAreSilence)
{
    // Any value at -100 dB or below gives exactly 0. A value just above, -99 dB, still gives a
    // small positive gain.
    EXPECT_EQ (Kerfmill_MainOutProc::decibelsToLinear (-100.0f), 0.0f);
    EXPECT_EQ (Kerfmill_MainOutProc::decibelsToLinear (-150.0f), 0.0f);
    EXPECT_GT (Kerfmill_MainOutProc::decibelsToLinear (-99.0f), 0.0f);
    EXPECT_NEAR (Kerfmill_MainOutProc::decibelsToLinear (6.0f), 1.99526f, 1.0e-5f);
}

TEST (OutputStage, GainAndLevelRampLinearlyToTheirTargetsInTenMilliseconds)
{
    // Gain acts before the lookahead delay, level after it.
    struct Case { const char* id; float value; float target; bool delayed; };
    // The target for level 0 is 0.001, the linear value of its -60 dB floor.
    const Case cases[] = {
        { "out_gain", 6.0f, toLinear (6.0f), true },
        { "out_gain", 12.0f, toLinear (12.0f), true },
        { "out_lev", 0.5f, toLinear (Kerfmill_MainOutProc::levelToDecibels (0.5f)), false },
        { "out_lev", 0.0f, 0.001f, false },
    };

    constexpr double rate = 48000.0;
    // 480 samples is 10 ms at 48 kHz.
    constexpr int rampSamples = 480;
    constexpr float dc = 0.2f;
    const auto input = makeSignal (2, 1024, [] (int, int) { return dc; });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
        Kerfmill_MainOutProc stage;
        stage.prepareToPlay (rate, 256);
        // This block settles the stage on the constant input, so the ramp being measured starts
        // from a full delay line at unity gain.
        render (stage, input, 256);

        stage.parameterChanged (c.id, c.value);
        const auto output = render (stage, input, 256);
        const auto delay = c.delayed ? stage.getLookaheadSamples() : 0;

        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            // A delayed ramp starts lookahead samples late. The first ramped sample has already
            // taken one step: for level, index 0 gets factor 1 + (target - 1) / 480.
            const auto steps = juce::jlimit (0, rampSamples, i - delay + 1);
            const auto factor = 1.0f + (c.target - 1.0f) * (float) steps / (float) rampSamples;
            ASSERT_NEAR (output.getSample (0, i), dc * factor, 1.0e-5f) << i;
        }

        EXPECT_TRUE (isClean (output));
    }
}

//==============================================================================
TEST (OutputStage, HostBlocksLongerThanPreparedAreProcessedWhole)
{
    struct Case { int prepared; int hostBlock; };
    // Every host block here is longer than the size prepared for, and some are not multiples of
    // it.
    const Case cases[] = { { 64, 1000 }, { 512, 4096 }, { 1024, 3000 }, { 2048, 5000 } };

    // Width, gain and level settle before the first block, so only the cut of the blocks differs.
    const auto input = makeNoise (2, 10000, 1.5f, 31);
    const auto configure = [] (Kerfmill_MainOutProc& stage, int prepared)
    {
        stage.parameterChanged ("out_width", 0.3f);
        stage.parameterChanged ("out_gain", 3.0f);
        stage.parameterChanged ("out_lev", 0.8f);
        stage.parameterChanged ("out_limit", 1.0f);
        stage.prepareToPlay (44100.0, prepared);
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostBlock);
        Kerfmill_MainOutProc reference;
        configure (reference, c.prepared);
        // The reference receives blocks of exactly the prepared size. The stage under test must
        // match it bit for bit whatever size it is handed.
        const auto expected = render (reference, input, c.prepared);

        Kerfmill_MainOutProc stage;
        configure (stage, c.prepared);
        const auto output = render (stage, input, c.hostBlock);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", index " << i;

        EXPECT_TRUE (isClean (output));
    }
}

TEST (OutputStage, ProcessingAndParameterChangesDoNotAllocate)
{
    Kerfmill_MainOutProc stage;
    stage.parameterChanged ("out_limit", 1.0f);
    stage.prepareToPlay (44100.0, 512);

    auto buffer = makeNoise (2, 3000, 2.0f, 41);
    juce::MidiBuffer midi;
    // The ids are built before the counter starts, so creating the strings is not counted against
    // the stage.
    const juce::String widthId ("out_width");
    const juce::String gainId ("out_gain");

    kerfmill::test::ScopedAllocationCounter counter;
    stage.parameterChanged (widthId, 0.2f);
    stage.parameterChanged (gainId, 9.0f);
    // The 3000-sample buffer is also longer than the 512 prepared, so the longer-block path is
    // covered as well.
    stage.processBlock (buffer, midi);

    EXPECT_EQ (counter.getCount(), 0u);
}

TEST (OutputStage, SubnormalInputLeavesAsZero)
{
    Kerfmill_MainOutProc stage;
    stage.prepareToPlay (44100.0, 64);

    // 1e-40 is below the smallest normal float (about 1.18e-38), so every input sample is
    // subnormal.
    const auto input = makeSignal (2, 256, [] (int, int i) { return (i % 2 == 0 ? 1.0f : -1.0f) * 1.0e-40f; });
    const auto output = render (stage, input, 64);

    EXPECT_TRUE (isClean (output));
}

TEST (OutputStage, NonFiniteInputLeavesAsSilenceAndDisturbsNothingElse)
{
    // Against a run where those samples are 0, nothing differs: neither the limiter's envelope
    // nor its delay line ever holds what arrived.
    constexpr int blockSize = 64;
    const auto tone = makeSignal (2, 2048, [] (int ch, int i) { return (ch == 0 ? 0.5f : 1.5f) * std::sin (0.05f * (float) i); });

    for (const auto limiterOn : { false, true })
        for (const auto value : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity() })
        {
            auto clean = tone, hostile = tone;
            // The channel is at % 2, so channel 0 is hit at 100 and 700 and channel 1 at 701, and
            // the last two fall in the same 64-sample block.
            for (const auto at : { 100, 700, 701 })
            {
                clean.setSample (at % 2, at, 0.0f);
                hostile.setSample (at % 2, at, value);
            }

            Kerfmill_MainOutProc cleanStage, hostileStage;
            for (auto* stage : { &cleanStage, &hostileStage })
            {
                stage->parameterChanged ("out_limit", limiterOn ? 1.0f : 0.0f);
                stage->prepareToPlay (48000.0, blockSize);
            }

            // A twin stage given zeros at the same places is the reference, so any trace the bad
            // values leave later in the output shows up as a difference.
            const auto expected = render (cleanStage, clean, blockSize);
            const auto output = render (hostileStage, hostile, blockSize);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < output.getNumSamples(); ++i)
                    ASSERT_EQ (output.getSample (ch, i), expected.getSample (ch, i))
                        << value << (limiterOn ? ", limiter on" : ", limiter off") << ", channel " << ch << ", index " << i;
        }
}

TEST (OutputStage, GuardTellsEveryNonFiniteValueFromFiniteOnesAnywhereInABlock)
{
    // The block-wide test reads the bits of each sample: every NaN and infinity is found, at each
    // place of a block whose length is no multiple of a vector's, and no finite value is taken
    // for one.
    using limits = std::numeric_limits<float>;
    // 37 samples leaves a remainder after any power-of-two vector width, so the tail handling is
    // exercised at every position.
    constexpr int length = 37;
    constexpr float filler = 0.25f;

    // The largest float, the smallest subnormal and -0 are finite and must be kept as they are,
    // while every kind of NaN and infinity must be found and replaced.
    for (const auto value : { limits::quiet_NaN(), -limits::quiet_NaN(), limits::signaling_NaN(), limits::infinity(),
                              -limits::infinity(), limits::max(), -limits::max(), limits::denorm_min(), -0.0f, 1.0f })
        for (int at = 0; at < length; ++at)
        {
            std::vector<float> block ((size_t) length, filler);
            block[(size_t) at] = value;
            ASSERT_EQ (FiniteSamples::areAllFinite (block.data(), length), std::isfinite (value)) << value << " at " << at;

            FiniteSamples::zeroNonFinite (block.data(), length);
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (block[(size_t) i], i != at ? filler : std::isfinite (value) ? value : 0.0f) << value << " at " << at << ", " << i;
        }
}

TEST (OutputStage, WidthAndGainOverflowingTheLargestFloatLeaveNoInfinity)
{
    // Finite input that the sides at width 1.5 and 12 dB of gain carry past the largest float.
    const auto huge = makeSignal (2, 512, [] (int ch, int i) { return ((ch + i) % 2 == 0 ? 3.0e38f : -3.0e38f); });

    for (const auto limiterOn : { false, true })
    {
        Kerfmill_MainOutProc stage;
        stage.parameterChanged ("out_width", 1.5f);
        stage.parameterChanged ("out_gain", 12.0f);
        stage.parameterChanged ("out_limit", limiterOn ? 1.0f : 0.0f);
        stage.prepareToPlay (48000.0, 64);

        EXPECT_TRUE (isClean (render (stage, huge, 64))) << (limiterOn ? "limiter on" : "limiter off");
    }
}

TEST (OutputStage, ResetClearsTheDelayLineAndSettlesTheRamps)
{
    Kerfmill_MainOutProc stage;
    stage.prepareToPlay (44100.0, 64);
    render (stage, makeNoise (2, 64, 0.8f, 51), 64);
    // The gain change starts a ramp that reset is expected to finish.
    stage.parameterChanged ("out_gain", 6.0f);

    stage.reset();
    auto input = makeSignal (2, 128, [] (int, int) { return 0.1f; });
    // Every sample past the lookahead must already be at the full 6 dB. The zeros before it show
    // that reset emptied the delay line, so nothing from the earlier noise comes back out.
    const auto output = render (stage, input, 64);

    EXPECT_TRUE (matchesDelayed (output, stage.getLookaheadSamples(),
                                 [] (int, int) { return 0.1f * toLinear (6.0f); }, 1.0e-6f));
}

TEST (OutputStage, BufferIsLeftAloneBeforePreparingButForNonFiniteSamples)
{
    Kerfmill_MainOutProc stage;
    // Level 0 would turn the signal down to -60 dB if it were applied. The output below proves the
    // unprepared stage applies nothing.
    stage.parameterChanged ("out_lev", 0.0f);

    auto input = makeNoise (2, 100, 0.5f, 61);
    input.setSample (1, 40, std::numeric_limits<float>::quiet_NaN());
    const auto output = render (stage, input, 100);

    // A delay of 0 with the NaN replaced by 0 means the only thing the unprepared stage still does
    // is scrub non-finite samples.
    EXPECT_TRUE (matchesDelayed (output, 0, [&] (int ch, int i) { return ch == 1 && i == 40 ? 0.0f : input.getSample (ch, i); }));
    EXPECT_TRUE (isClean (output));
}

TEST (OutputStage, FloatParameterReportsItsPlainValueToItsOwner)
{
    // This unit records the last id and value pushed to it, so the test can see what the parameter
    // reports to its owner.
    struct RecordingUnit : public ZvFxChainProcBase
    {
        void parameterChanged (const juce::String& id, float value) override
        {
            lastId = id;
            lastValue = value;
        }

        juce::String lastId;
        float lastValue = -1.0f;
    };

    RecordingUnit unit;
    FloatParameter parameter ("drive", "Drive", juce::NormalisableRange<float> (0.0f, 10.0f), 0.0f, &unit);
    // 0.25 of the way along a 0..10 range is a plain value of 2.5, and the owner must receive that
    // value rather than the normalised 0.25.
    parameter.setValueNotifyingHost (0.25f);

    EXPECT_EQ (unit.lastId, "drive");
    EXPECT_FLOAT_EQ (unit.lastValue, 2.5f);
}

TEST (OutputStage, OwnTestParameterChangesNothing)
{
    Kerfmill_MainOutProc stage;
    EXPECT_EQ (stage.getName(), "Main Output");
    // The stage exposes exactly one host parameter.
    ASSERT_EQ (stage.getParameters().size(), 1);
    auto* parameter = dynamic_cast<FloatParameter*> (stage.getParameters()[0]);
    ASSERT_NE (parameter, nullptr);
    EXPECT_EQ (parameter->getId(), "test");

    stage.prepareToPlay (44100.0, 64);
    // Moving it to 0.7 after preparing must leave the stage a pure delay.
    parameter->setValueNotifyingHost (0.7f);

    const auto input = makeNoise (2, 256, 0.5f, 71);
    EXPECT_TRUE (matchesDelayed (render (stage, input, 64), stage.getLookaheadSamples(),
                                 [&] (int ch, int i) { return input.getSample (ch, i); }));
}
