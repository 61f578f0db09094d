#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

/** Silencing samples that are no finite number, or no plausible sound. A float file can hold
    NaN, infinities or absurd values such as 1e30, a damaged compressed file can decode far beyond
    full scale, and sums or resampling of huge finite samples can overflow to infinity; one such
    sample in a host's mix bus breaks everything after it. */
namespace FiniteSamples
{
    /** Decoded audio beyond ±this (+24 dBFS) is damage: no recording holds it, while a sample at
        2 (+6 dBFS) is loud but sound. */
    constexpr float damageBound = 16.0f;

    /** Sets every sample of data[0, n) whose magnitude is above `bound`, and every NaN, to 0,
        and leaves the others as they are. Real-time safe: no branch, so the compiler turns the
        loop into vector selects. */
    inline void zeroBeyond (float* data, int n, float bound) noexcept
    {
        // NaN fails every comparison.
        for (int i = 0; i < n; ++i)
            data[i] = std::abs (data[i]) <= bound ? data[i] : 0.0f;
    }

    /** True when every sample of data[0, n) is a finite number. Real-time safe and read-only.
        It tests the bits: a float is NaN or infinite exactly when all eight exponent bits are
        set, and only then does adding the exponent's lowest bit to them carry into the sign bit.
        Integer operations may be reordered, so the compiler vectorises the loop, which it may
        not do for a sum of floats; and a vector minimum or maximum can lose a NaN on the way. */
    inline bool areAllFinite (const float* data, int n) noexcept
    {
        constexpr std::uint32_t exponentBits = 0x7f800000u;
        constexpr std::uint32_t lowestExponentBit = 0x00800000u;
        constexpr std::uint32_t signBit = 0x80000000u;
        std::uint32_t carries = 0;

        for (int i = 0; i < n; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, data + i, sizeof (bits));
            carries |= (bits & exponentBits) + lowestExponentBit;
        }

        return (carries & signBit) == 0;
    }

    /** Sets every NaN or infinite sample of data[0, n) to 0 and leaves finite ones as they are.
        Real-time safe. The block is tested first, read-only; samples are written only in a
        block that holds a bad one, so the usual block costs one reading pass. */
    inline void zeroNonFinite (float* data, int n) noexcept
    {
        if (! areAllFinite (data, n))
            zeroBeyond (data, n, std::numeric_limits<float>::max());
    }

    /** zeroNonFinite over every channel of the buffer. */
    inline void zeroNonFinite (juce::AudioBuffer<float>& buffer) noexcept
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            zeroNonFinite (buffer.getWritePointer (ch), buffer.getNumSamples());
    }

    /** Decoded audio: every sample that is not finite or lies beyond ±damageBound becomes 0, on
        every channel of the buffer. */
    inline void zeroDamage (juce::AudioBuffer<float>& buffer) noexcept
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            zeroBeyond (buffer.getWritePointer (ch), buffer.getNumSamples(), damageBound);
    }
}
