#include "engine/ZvLimiter.h"
#include <array>
#include <cmath>

namespace
{
    /** The share of a step an envelope has still to cover after one time constant. */
    constexpr float remainingAfterOneTimeConstant = 0.01f;
    /** Used when the coefficient cannot be computed (a zero or non-finite rate or time). */
    constexpr float fallbackCoefficient = 0.009f;
    constexpr float constructionSampleRate = 1000.0f;
}

//==============================================================================
void ZvLimiter::FastEnvelope::setCoef()
{
    coefficient = std::pow (remainingAfterOneTimeConstant, 1.0f / (timeConstant * sampleRate));

    if (! std::isfinite (coefficient))
        coefficient = fallbackCoefficient;
}

//==============================================================================
ZvLimiter::ZvLimiter()
{
    attackEnvelope.setSampleRate (constructionSampleRate);
    releaseEnvelope.setSampleRate (constructionSampleRate);
    attackEnvelope.setTc (attackSeconds);
    releaseEnvelope.setTc (releaseSeconds);

    // Allocated here as well, so that a block arriving before prepare() stays in bounds.
    allocateBlocks();
    reset();
}

void ZvLimiter::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    attackEnvelope.setSampleRate ((float) spec.sampleRate);
    releaseEnvelope.setSampleRate ((float) spec.sampleRate);

    // The hold length doubles as the delay, which must stay inside the ring; below 1 the read
    // would land on the slot about to be written and delay by a whole ring instead.
    holdLength = juce::jlimit (1, ringMask, (int) (attackEnvelope.getSampleRate() * lookaheadSeconds));
    attackEnvelope.setTc (attackSeconds);
    releaseEnvelope.setTc (releaseSeconds);

    thresholdDecibels = ceilingDecibels;
    threshold = juce::Decibels::decibelsToGain (thresholdDecibels);

    allocateBlocks();
    reset();
}

void ZvLimiter::allocateBlocks()
{
    blockLength = juce::jmax (minimumBlockLength, (int) spec.maximumBlockSize);
    const auto ringChannels = juce::jlimit (1, maxChannels, (int) spec.numChannels);

    inputCopy.setSize (maxChannels, blockLength);
    delayRing.setSize (ringChannels, ringLength);
    gainBlock.setSize (1, blockLength);
    peakBlock.setSize (1, blockLength);
    magnitude.setSize (maxChannels, blockLength);
}

void ZvLimiter::reset() noexcept
{
    inputCopy.clear();
    delayRing.clear();
    gainBlock.clear();
    peakBlock.clear();
    magnitude.clear();

    holdCounter = 0;
    heldPeak = threshold;
    envelope = threshold;
    writeIndex = 0;
}

//==============================================================================
void ZvLimiter::process (const juce::dsp::AudioBlock<float>& block, bool bypassed) noexcept
{
    // Envelope and ring run sample by sample, so pieces give the same result as one long block.
    const auto total = (int) block.getNumSamples();

    for (int start = 0; start < total; start += blockLength)
    {
        const auto length = juce::jmin (blockLength, total - start);
        processPiece (block.getSubBlock ((size_t) start, (size_t) length), bypassed);
    }
}

void ZvLimiter::processPiece (const juce::dsp::AudioBlock<float>& block, bool bypassed) noexcept
{
    const auto n = (int) block.getNumSamples();
    const auto numChannels = juce::jmin ((int) block.getNumChannels(), delayRing.getNumChannels());

    if (n == 0 || numChannels == 0)
        return;

    // A non-finite envelope (after non-finite input) restarts at rest. Restarting at zero
    // would turn threshold / envelope into a boost of up to 20 dB while the attack climbs back.
    if (! std::isfinite (envelope))
        envelope = threshold;

    std::array<float*, maxChannels> outputs {};
    std::array<float*, maxChannels> rings {};
    std::array<const float*, maxChannels> inputs {};

    for (int ch = 0; ch < numChannels; ++ch)
    {
        outputs[(size_t) ch] = block.getChannelPointer ((size_t) ch);
        rings[(size_t) ch] = delayRing.getWritePointer (ch);
        juce::FloatVectorOperations::copy (inputCopy.getWritePointer (ch), outputs[(size_t) ch], n);
        juce::FloatVectorOperations::abs (magnitude.getWritePointer (ch), outputs[(size_t) ch], n);
        inputs[(size_t) ch] = inputCopy.getReadPointer (ch);
    }

    auto* peak = peakBlock.getWritePointer (0);

    if (numChannels == maxChannels)
        juce::FloatVectorOperations::max (peak, magnitude.getReadPointer (0), magnitude.getReadPointer (1), n);
    else
        juce::FloatVectorOperations::copy (peak, magnitude.getReadPointer (0), n);

    const auto attack = attackEnvelope.getCoef();
    const auto release = releaseEnvelope.getCoef();
    auto* gain = gainBlock.getWritePointer (0);

    for (int i = 0; i < n; ++i)
    {
        const auto p = juce::jmax (threshold, peak[i]);

        if (++holdCounter >= holdLength || heldPeak < p)
        {
            heldPeak = p;
            holdCounter = 0;
        }

        const auto coefficient = envelope < heldPeak ? attack : release;
        envelope = heldPeak + (envelope - heldPeak) * coefficient;
        gain[i] = threshold / envelope;

        // The sample that leaves the delay is read before the new one is stored.
        const auto readIndex = (writeIndex - holdLength) & ringMask;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* ring = rings[(size_t) ch];
            const auto delayed = ring[readIndex];
            ring[writeIndex] = inputs[(size_t) ch][i];
            outputs[(size_t) ch][i] = delayed;
        }

        writeIndex = (writeIndex + 1) & ringMask;
    }

    if (! bypassed)
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply (outputs[(size_t) ch], gain, n);
}
