#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>
#include <limits>

/** Silencing samples that are no finite number. A float file can hold NaN or infinities, and
    sums or resampling of huge finite samples can overflow to them; one such sample in a host's
    mix bus breaks everything after it. */
namespace FiniteSamples
{
    /** Sets every NaN or infinite sample of data[0, n) to 0 and leaves finite ones as they are.
        Real-time safe: no branch, so the compiler turns the loop into vector selects. */
    inline void zeroNonFinite (float* data, int n) noexcept
    {
        constexpr auto largest = std::numeric_limits<float>::max();

        // Infinity fails the comparison by size, NaN fails every comparison.
        for (int i = 0; i < n; ++i)
            data[i] = std::abs (data[i]) <= largest ? data[i] : 0.0f;
    }

    /** zeroNonFinite over every channel of the buffer. */
    inline void zeroNonFinite (juce::AudioBuffer<float>& buffer) noexcept
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            zeroNonFinite (buffer.getWritePointer (ch), buffer.getNumSamples());
    }
}
