#pragma once

#include <juce_core/juce_core.h>

/** The random source of the sequencer and its weighted tables.

    The product reseeds it from the system at fixed points (reseedFromSystem), so that
    random choices do not repeat between runs. A test can pin it to a seed, after which
    those reseeds are skipped and every draw is reproducible.

    Owned and used by one thread at a time (the audio thread while playing); draws neither
    allocate nor lock. */
class SeqRandom
{
public:
    /** Starts from seed 1, reseeded from the system at the first reseed point. */
    SeqRandom() = default;

    /** Reseeds from the system clock and counters, unless a fixed seed was set. */
    void reseedFromSystem() noexcept
    {
        if (! fixedSeed)
            random.setSeedRandomly();
    }

    /** Pins the generator to a seed and disables the system reseeds (tests). */
    void useFixedSeed (juce::int64 seed) noexcept
    {
        fixedSeed = true;
        random.setSeed (seed);
    }

    bool hasFixedSeed() const noexcept { return fixedSeed; }

    /** A value 0..bound-1 by the framework's rule (32-bit value times bound, upper half). */
    int nextInt (int bound) noexcept { return bound > 0 ? random.nextInt (bound) : 0; }

    /** The next 32-bit value. */
    int nextInt() noexcept { return random.nextInt(); }

private:
    juce::Random random { 1 };
    bool fixedSeed = false;

    JUCE_DECLARE_NON_COPYABLE (SeqRandom)
};
