/*
 * Tests ZvLimiter, a lookahead peak limiter. The render helper feeds a buffer through process in
 * sub-blocks; the tests compare the output with the input delayed by the hold length, or with a
 * one-sample-block reference run. Preparation derives the hold length and the attack and release
 * envelope coefficients from the sample rate. The expected coefficients follow coef = 0.01^(1 /
 * (tc * rate)). The impulse tests read the applied gain as output divided by a constant
 * background. They check how the gain falls, holds and recovers. Other tests cover bypass, reset
 * and NaN or infinite samples.
 */
#include <gtest/gtest.h>
#include "support/BufferChecks.h"
#include "support/TestHelpers.h"
#include "engine/ZvLimiter.h"
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

using namespace kerfmill::test;

namespace
{
    // The limiter's threshold; outputs are checked against it directly.
    constexpr float ceiling = 0.98855310678f;

    void prepare (ZvLimiter& limiter, double rate, int blockSize, int numChannels = 2)
    {
        // Fills the ProcessSpec in the order sample rate, maximum block size, channel count.
        limiter.prepare ({ rate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    }

    /** Runs the limiter over a copy of the input in blocks of `blockSize` samples. */
    juce::AudioBuffer<float> render (ZvLimiter& limiter, const juce::AudioBuffer<float>& input, int blockSize,
                                     bool bypassed = false)
    {
        // Works on a copy; the last sub-block is shorter when the length is not a multiple of
        // blockSize.
        auto output = input;
        juce::dsp::AudioBlock<float> whole (output);

        for (int start = 0; start < output.getNumSamples(); start += blockSize)
        {
            // For 5000 samples in blocks of 512, the last call gets 5000 - 9 * 512 = 392 samples.
            const auto length = juce::jmin (blockSize, output.getNumSamples() - start);
            limiter.process (whole.getSubBlock ((size_t) start, (size_t) length), bypassed);
        }

        return output;
    }

    /** The output equals the input `delay` samples earlier, silence before it. */
    ::testing::AssertionResult isDelayedCopy (const juce::AudioBuffer<float>& output,
                                              const juce::AudioBuffer<float>& input, int delay)
    {
        for (int ch = 0; ch < output.getNumChannels(); ++ch)
            for (int i = 0; i < output.getNumSamples(); ++i)
            {
                const auto expected = i < delay ? 0.0f : input.getSample (ch, i - delay);
                // Exact float comparison: a pure delay must not alter a single bit of any sample.
                if (output.getSample (ch, i) != expected)
                    return ::testing::AssertionFailure() << "channel " << ch << ", index " << i << ": "
                                                         << output.getSample (ch, i) << " instead of " << expected;
            }

        return ::testing::AssertionSuccess();
    }
}

//==============================================================================
TEST (Limiter, PreparingSetsCeilingCoefficientsAndLookahead)
{
    // Lookahead is (int) (rate * 0.001). Attack is 0.01^(1 / (0.001 * rate)); at 44100 that is
    // 0.01^(1 / 44.1) = 0.9008. Release uses tc 0.01, giving 0.01^(1 / 441) = 0.9896.
    struct Case { double rate; int lookahead; float attack; float release; };
    const Case cases[] = {
        { 44100.0, 44, 0.9008f, 0.9896f },
        { 48000.0, 48, 0.9085f, 0.9904f },
        { 96000.0, 96, 0.9532f, 0.9952f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        ZvLimiter limiter;
        prepare (limiter, c.rate, 512);

        EXPECT_EQ (limiter.getHoldLength(), c.lookahead);
        EXPECT_NEAR (limiter.getThreshold(), ceiling, 1.0e-7f);
        EXPECT_NEAR (limiter.getAttackEnvelope().getCoef(), c.attack, 1.0e-4f);
        EXPECT_NEAR (limiter.getReleaseEnvelope().getCoef(), c.release, 1.0e-4f);
        EXPECT_FLOAT_EQ (limiter.getAttackEnvelope().getTc(), 0.001f);
        EXPECT_FLOAT_EQ (limiter.getReleaseEnvelope().getTc(), 0.01f);
    }
}

TEST (Limiter, EnvelopeCoefficientFollowsItsSettingsAndFallsBackWhenNotFinite)
{
    ZvLimiter::FastEnvelope envelope;
    envelope.setSampleRate (1000.0f);
    envelope.setTc (0.002f);
    // The time constant spans 1000 * 0.002 = 2 samples, so the coefficient is 0.01^(1 / 2).
    EXPECT_NEAR (envelope.getCoef(), 0.1f, 1.0e-6f); // 0.01^(1/2)

    envelope.setSampleRate (std::numeric_limits<float>::quiet_NaN());
    // A NaN sample rate makes the formula non-finite, and the envelope falls back to this fixed
    // coefficient.
    EXPECT_FLOAT_EQ (envelope.getCoef(), 0.009f);
}

TEST (Limiter, LookaheadStaysInsideTheDelayRing)
{
    ZvLimiter limiter;
    prepare (limiter, 2.0e6, 64);
    // At 2 MHz a 1 ms lookahead would be 2000 samples, more than the ring holds, so the hold
    // length is clamped to ringMask.
    EXPECT_EQ (limiter.getHoldLength(), ZvLimiter::ringMask);

    const auto input = makeNoise (2, 3000, 0.5f, 7);
    const auto output = render (limiter, input, 64);
    EXPECT_TRUE (isDelayedCopy (output, input, ZvLimiter::ringMask));
}

//==============================================================================
class LimiterBlocks : public ::testing::TestWithParam<std::tuple<double, int>>
{
};

TEST_P (LimiterBlocks, SignalBelowTheCeilingOnlyGetsDelayed)
{
    const auto [rate, blockSize] = GetParam();
    ZvLimiter limiter;
    prepare (limiter, rate, blockSize);

    const auto input = makeNoise (2, 5000, 0.98f, 1);
    const auto output = render (limiter, input, blockSize);

    // 0.98 peak noise stays under the ceiling, so the only effect is the 1 ms delay, e.g. 44
    // samples at 44100.
    EXPECT_TRUE (isDelayedCopy (output, input, (int) (rate * 0.001)));
    EXPECT_TRUE (isClean (output));
}

TEST_P (LimiterBlocks, BypassedItIsAPureDelayWhateverTheLevel)
{
    const auto [rate, blockSize] = GetParam();
    ZvLimiter limiter;
    prepare (limiter, rate, blockSize);

    const auto input = makeNoise (2, 5000, 4.0f, 2);
    // Even noise four times full scale passes untouched when bypassed, only delayed.
    const auto output = render (limiter, input, blockSize, true);

    EXPECT_TRUE (isDelayedCopy (output, input, (int) (rate * 0.001)));
}

TEST_P (LimiterBlocks, OutputDoesNotDependOnHowTheBlocksAreCut)
{
    // Loud noise keeps the envelope moving; the ring wraps at 1024 whatever the block size.
    const auto [rate, blockSize] = GetParam();
    const auto input = makeNoise (2, 6000, 3.0f, 3);

    ZvLimiter reference;
    prepare (reference, rate, 1);
    // One-sample blocks serve as the reference any other block cutting must match bit for bit.
    const auto expected = render (reference, input, 1);

    ZvLimiter limiter;
    prepare (limiter, rate, blockSize);
    const auto output = render (limiter, input, blockSize);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", index " << i;

    EXPECT_TRUE (isClean (output));
}

TEST_P (LimiterBlocks, BlocksLongerThanPreparedAreProcessedInFull)
{
    const auto [rate, blockSize] = GetParam();
    const auto input = makeNoise (2, 6000, 3.0f, 4);

    ZvLimiter reference;
    prepare (reference, rate, 1);
    const auto expected = render (reference, input, 1);

    ZvLimiter limiter;
    prepare (limiter, rate, blockSize);
    // The whole 6000-sample buffer is passed in one call, larger than any prepared block size in
    // the suite.
    const auto output = render (limiter, input, input.getNumSamples());

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", index " << i;
}

// Block sizes include 1 and the prime 37, so block edges fall at many different ring positions,
// and sizes above 1024 span more than one ring wrap per call.
INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes, LimiterBlocks,
                          ::testing::Combine (::testing::Values (44100.0, 48000.0),
                                              ::testing::Values (1, 37, 512, 1024, 2048, 4096)));

//==============================================================================
class LimiterImpulse : public ::testing::TestWithParam<double>
{
protected:
    // The impulse sits far enough in for the lookahead to start after the start of the buffer.
    static constexpr int impulseIndex = 300;
    static constexpr float background = 0.5f;

    /** A constant signal under the ceiling with one full-scale sample; the output divided by the
        background shows the gain the limiter applied. */
    juce::AudioBuffer<float> renderImpulse (double rate, int& lookahead)
    {
        ZvLimiter limiter;
        prepare (limiter, rate, 512);
        lookahead = limiter.getHoldLength();

        // Every channel carries the same signal, so channel 0 stands for all.
        const auto input = makeSignal (2, 8000, [] (int, int i) { return i == impulseIndex ? 1.0f : background; });
        return render (limiter, input, 512);
    }
};

TEST_P (LimiterImpulse, FullScaleSampleLeavesJustAboveTheCeiling)
{
    int lookahead = 0;
    const auto output = renderImpulse (GetParam(), lookahead);
    // The sample where the impulse leaves the delay line.
    const auto exit = impulseIndex + lookahead;

    for (int ch = 0; ch < 2; ++ch)
    {
        // The full-scale sample comes out a hair above the ceiling, by less than 0.0004.
        EXPECT_NEAR (output.getSample (ch, exit), 0.98878f, 5.0e-5f);
        EXPECT_GT (output.getSample (ch, exit), ceiling);
        EXPECT_LT (output.getSample (ch, exit), 0.9889f);
    }

    // The gain starts falling as the peak enters, a whole lookahead before it leaves.
    EXPECT_EQ (output.getSample (0, impulseIndex - 1), background);
    EXPECT_LT (output.getSample (0, impulseIndex), background);
    EXPECT_TRUE (isClean (output));
}

TEST_P (LimiterImpulse, GainHoldsThenRecoversWithinTheReleaseTime)
{
    int lookahead = 0;
    const auto output = renderImpulse (GetParam(), lookahead);
    const auto exit = impulseIndex + lookahead;
    const auto gainAt = [&] (int i) { return output.getSample (0, i) / background; };

    // Falling from the sample where the peak enters; the hold expires in the sample where it
    // leaves, so the gain rises from there on. At the exit the output is the full-scale sample
    // itself times the gain.
    const auto gainAtExit = output.getSample (0, exit);
    // Before the peak enters, the gain is exactly one.
    EXPECT_EQ (gainAt (impulseIndex - 1), 1.0f);
    for (int i = impulseIndex; i < exit - 1; ++i)
        ASSERT_LT (gainAt (i + 1), gainAt (i)) << i;
    // Rising again at the exit is the sign the hold ran out there.
    EXPECT_GT (gainAtExit, gainAt (exit - 1));
    EXPECT_GT (gainAt (exit + 1), gainAtExit);
    for (int i = exit + 1; i < output.getNumSamples() - 1; ++i)
        ASSERT_LE (gainAt (i), gainAt (i + 1)) << i;

    // One release time constant leaves about 1 % of the gain reduction.
    const auto releaseSamples = (int) (GetParam() * 0.01);
    const auto reductionLater = 1.0f - gainAt (exit + releaseSamples);
    EXPECT_NEAR (reductionLater / (1.0f - gainAtExit), 0.01f, 0.0015f);

    // Single-precision steps leave the envelope a few ulps above the ceiling for good.
    EXPECT_NEAR (gainAt (exit + 6 * releaseSamples), 1.0f, 1.0e-5f);
}

// Only the rates are varied; the block size stays at 512.
INSTANTIATE_TEST_SUITE_P (Rates, LimiterImpulse, ::testing::Values (44100.0, 48000.0));

//==============================================================================
TEST (Limiter, SwitchingOnMidStreamAppliesTheSettledGain)
{
    ZvLimiter limiter;
    prepare (limiter, 44100.0, 256);

    const auto loud = makeSignal (2, 2048, [] (int, int) { return 2.0f; });
    // A bypassed pass first; the test requires that the envelope has settled on the loud level by
    // the time limiting is switched on.
    render (limiter, loud, 256, true);
    const auto output = render (limiter, loud, 256, false);

    // With a constant 2.0 input, every sample after switching on must already sit at the ceiling.
    for (int i = 0; i < output.getNumSamples(); ++i)
        ASSERT_NEAR (output.getSample (0, i), ceiling, 1.0e-5f) << i;
}

TEST (Limiter, MonoBlockIsLimitedOnItsOwn)
{
    ZvLimiter limiter;
    prepare (limiter, 48000.0, 128);

    const auto input = makeSignal (1, 4000, [] (int, int i) { return i == 1000 ? 1.0f : 0.25f; });
    const auto output = render (limiter, input, 128);

    // At 48000 the lookahead is 48 samples, so index 1048 is where the peak leaves, and index 999
    // is untouched.
    EXPECT_EQ (output.getSample (0, 999), 0.25f);
    EXPECT_LT (output.getSample (0, 1048), 0.9889f);
    // 3000 samples after the peak, the gain has recovered to unity.
    EXPECT_NEAR (output.getSample (0, 3999), 0.25f, 1.0e-5f);
    EXPECT_TRUE (isClean (output));
}

TEST (Limiter, ResetClearsTheDelayLine)
{
    ZvLimiter limiter;
    prepare (limiter, 44100.0, 64);
    render (limiter, makeNoise (2, 64, 3.0f, 5), 64);

    // Without the reset, delayed loud noise would still be coming out during the silence.
    limiter.reset();
    const auto silence = makeSignal (2, 256, [] (int, int) { return 0.0f; });
    const auto output = render (limiter, silence, 64);

    EXPECT_EQ (output.getMagnitude (0, output.getNumSamples()), 0.0f);
}

TEST (Limiter, InfiniteInputDoesNotLeaveTheGainAboveUnity)
{
    // A broken envelope is restarted at rest (unity gain), not at zero, which would multiply the
    // following audio by up to ten while the attack climbs back.
    ZvLimiter limiter;
    prepare (limiter, 44100.0, 64);

    auto input = makeSignal (2, 2048, [] (int, int) { return 0.5f; });
    input.setSample (0, 10, std::numeric_limits<float>::infinity());
    const auto output = render (limiter, input, 64);

    // Leaves time for the broken sample to pass through the delay twice plus two blocks, e.g. 10 +
    // 2 * 44 + 128 = 226 at 44100.
    const auto settled = 10 + 2 * limiter.getHoldLength() + 2 * 64;
    for (int i = settled; i < output.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
        {
            ASSERT_TRUE (std::isfinite (output.getSample (ch, i))) << i;
            ASSERT_LE (std::abs (output.getSample (ch, i)), 0.5f) << i;
        }
}

TEST (Limiter, NonFiniteSampleCountsAsSilenceAndChangesNoGainAroundIt)
{
    // Against a run where the sample is 0, only that sample's own delayed output differs: NaN or
    // infinity must not enter the envelope, which would break the gain of the rest of the block.
    constexpr int blockSize = 256, at = 300;
    const auto noise = makeNoise (2, 4096, 3.0f, 12);

    for (const auto value : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() })
    {
        // Both runs differ only at index 300, where one holds 0 and the other the non-finite
        // value.
        auto clean = noise, hostile = noise;
        for (int ch = 0; ch < 2; ++ch)
        {
            clean.setSample (ch, at, 0.0f);
            hostile.setSample (ch, at, value);
        }

        ZvLimiter cleanLimiter, hostileLimiter;
        prepare (cleanLimiter, 44100.0, blockSize);
        prepare (hostileLimiter, 44100.0, blockSize);
        const auto expected = render (cleanLimiter, clean, blockSize);
        const auto output = render (hostileLimiter, hostile, blockSize);
        // The one index allowed to differ: 300 plus the hold length, e.g. 344 at 44100.
        const auto ownSample = at + hostileLimiter.getHoldLength();

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < output.getNumSamples(); ++i)
                if (i != ownSample)
                    ASSERT_EQ (output.getSample (ch, i), expected.getSample (ch, i)) << value << ", channel " << ch << ", index " << i;
    }
}
