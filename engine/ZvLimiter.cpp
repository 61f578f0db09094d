#include "engine/ZvLimiter.h"
#include <cmath>
#include <limits>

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
}

void ZvLimiter::reset() noexcept
{
    inputCopy.clear();
    delayRing.clear();
    gainBlock.clear();
    peakBlock.clear();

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

    // Peaks are always finite (findPeaks), so this is a last guard: a non-finite envelope
    // restarts at rest. Restarting at zero would turn threshold / envelope into a boost of up
    // to 20 dB while the attack climbs back.
    if (! std::isfinite (envelope))
        envelope = threshold;

    std::array<float*, maxChannels> outputs {};

    for (int ch = 0; ch < numChannels; ++ch)
        outputs[(size_t) ch] = block.getChannelPointer ((size_t) ch);

    // The envelope is the only part that has to go sample by sample; peaks, delay line and gain
    // run over the whole piece, each in a loop of its own.
    auto* peak = peakBlock.getWritePointer (0);
    auto* gain = gainBlock.getWritePointer (0);
    findPeaks (outputs, numChannels, peak, n);
    followEnvelope (peak, gain, n);

    for (int ch = 0; ch < numChannels; ++ch)
        delay (outputs[(size_t) ch], ch, n);

    writeIndex = (writeIndex + n) & ringMask;

    if (bypassed)
        return;

    // gain[i] holds the envelope until here.
    for (int i = 0; i < n; ++i)
        gain[i] = threshold / gain[i];

    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::multiply (outputs[(size_t) ch], gain, n);
}

void ZvLimiter::findPeaks (const std::array<float*, maxChannels>& inputs, int numChannels, float* peak, int n) noexcept
{
    // A NaN or infinite sample counts as silence: as a peak it would turn the envelope into NaN
    // and the gain of every following sample of the piece with it.
    constexpr auto largest = std::numeric_limits<float>::max();
    const auto* left = inputs[0];

    if (numChannels != maxChannels)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto l = std::abs (left[i]);
            peak[i] = l <= largest ? l : 0.0f;
        }

        return;
    }

    const auto* right = inputs[1];

    for (int i = 0; i < n; ++i)
    {
        const auto l = std::abs (left[i]), r = std::abs (right[i]);
        const auto larger = l > r ? l : r;    // as the SIMD maximum picks, NaN included
        peak[i] = larger <= largest ? larger : 0.0f;
    }
}

void ZvLimiter::followEnvelope (const float* peak, float* envelopeOut, int n) noexcept
{
    // Working on locals keeps the chain from sample to sample in registers: the stores into
    // envelopeOut could otherwise alias the members and force a reload each sample.
    const auto attack = attackEnvelope.getCoef();
    const auto release = releaseEnvelope.getCoef();
    auto held = heldPeak;
    auto counter = holdCounter;
    auto level = envelope;

    for (int i = 0; i < n; ++i)
    {
        const auto p = juce::jmax (threshold, peak[i]);

        // A new peak, or the end of the hold, takes the current peak; written as selects, since
        // with noisy input the choice is too irregular to predict.
        ++counter;
        const auto takePeak = (counter >= holdLength) | (held < p);
        held = takePeak ? p : held;
        counter = takePeak ? 0 : counter;

        level = held + (level - held) * (level < held ? attack : release);
        envelopeOut[i] = level;
    }

    heldPeak = held;
    holdCounter = counter;
    envelope = level;
}

void ZvLimiter::delay (float* samples, int channel, int n) noexcept
{
    // Sample by sample, each sample leaving the ring is read before the new one is stored:
    // out[i] = ring[(w + i - hold) & mask], then ring[(w + i) & mask] = in[i]. As the hold is
    // shorter than the ring, that is the old ring for the first `hold` samples and the input
    // itself, `hold` samples back, after them; the ring ends up holding the last inputs.
    auto* ring = delayRing.getWritePointer (channel);
    auto* input = inputCopy.getWritePointer (channel);
    juce::FloatVectorOperations::copy (input, samples, n);

    const auto fromRing = juce::jmin (holdLength, n);
    copyFromRing (samples, ring, (writeIndex - holdLength) & ringMask, fromRing);

    if (n > holdLength)
        juce::FloatVectorOperations::copy (samples + holdLength, input, n - holdLength);

    const auto kept = juce::jmin (n, ringLength);
    copyIntoRing (ring, (writeIndex + n - kept) & ringMask, input + n - kept, kept);
}

void ZvLimiter::copyFromRing (float* dest, const float* ring, int start, int count) noexcept
{
    const auto first = juce::jmin (count, ringLength - start);
    juce::FloatVectorOperations::copy (dest, ring + start, first);
    juce::FloatVectorOperations::copy (dest + first, ring, count - first);
}

void ZvLimiter::copyIntoRing (float* ring, int start, const float* source, int count) noexcept
{
    const auto first = juce::jmin (count, ringLength - start);
    juce::FloatVectorOperations::copy (ring + start, source, first);
    juce::FloatVectorOperations::copy (ring, source + first, count - first);
}
