/*
 * Gives tests one check over a whole audio buffer. It fails on the first sample that is infinite,
 * NaN or subnormal, and names that sample's value, channel and index.
 */
#pragma once

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>

namespace kerfmill::test
{
    /** Success when every sample is finite and none is subnormal. */
    inline ::testing::AssertionResult isClean (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto x = buffer.getSample (ch, i);
                /* Subnormal values fail too: isfinite accepts them, so only fpclassify catches
                   them. */
                if (! std::isfinite (x) || std::fpclassify (x) == FP_SUBNORMAL)
                    return ::testing::AssertionFailure() << "sample " << x << " at channel " << ch << ", index " << i;
            }

        return ::testing::AssertionSuccess();
    }
}
