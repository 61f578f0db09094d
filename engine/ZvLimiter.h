#pragma once

#include "engine/EnvDetectorForLimiter.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <array>

/** Lookahead peak limiter of the output stage. The audio runs through a delay of
    (int) (rate × 0.001) samples while the gain is computed from the undelayed signal, so the
    gain is already down when a peak leaves the delay line. The delay always runs; the bypass
    flag of process() only decides whether the gain is applied.

    prepare() and reset() run on the thread that prepares the stage, process() on the audio
    thread, never concurrently. */
class ZvLimiter
{
public:
    /** One-pole envelope whose coefficient covers 99 % of a step in one time constant. */
    class FastEnvelope : public EnvDetectorForLimiter
    {
    public:
        FastEnvelope() = default;

        float getCoef() const noexcept { return coefficient; }

    protected:
        void setCoef() override;

    private:
        float coefficient = 0.0f;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FastEnvelope)
    };

    //==============================================================================
    static constexpr float ceilingDecibels = -0.1f;
    static constexpr double lookaheadSeconds = 0.001;
    static constexpr float attackSeconds = 0.001f;
    static constexpr float releaseSeconds = 0.01f;
    /** The delay ring wraps at 1024 samples whatever the block size. */
    static constexpr int ringMask = 1023;
    static constexpr int ringLength = ringMask + 1;
    /** The scratch blocks never hold fewer samples than this. */
    static constexpr int minimumBlockLength = 1024;

    ZvLimiter();

    /** Allocates the scratch blocks for newSpec's block size and resets. Not real-time safe. */
    void prepare (const juce::dsp::ProcessSpec& newSpec);

    /** Clears the blocks and the delay line; envelope and held peak restart at the threshold. */
    void reset() noexcept;

    /** Limits the first two channels of the block in place. A block of any length is accepted:
        it is worked through in pieces that fit the scratch blocks. */
    void process (const juce::dsp::AudioBlock<float>& block, bool bypassed) noexcept;

    /** The lookahead, which is also the hold time of a peak, in samples. */
    int getHoldLength() const noexcept { return holdLength; }

    /** The ceiling as a linear gain. */
    float getThreshold() const noexcept { return threshold; }

    const FastEnvelope& getAttackEnvelope() const noexcept { return attackEnvelope; }
    const FastEnvelope& getReleaseEnvelope() const noexcept { return releaseEnvelope; }

private:
    static constexpr int maxChannels = 2;

    void processPiece (const juce::dsp::AudioBlock<float>& block, bool bypassed) noexcept;
    void allocateBlocks();

    /** peak[i] = the largest magnitude of the channels at sample i. */
    static void findPeaks (const std::array<float*, maxChannels>& inputs, int numChannels, float* peak, int n) noexcept;
    /** Runs hold and envelope over the peaks; writes the envelope of each sample. */
    void followEnvelope (const float* peak, float* envelopeOut, int n) noexcept;
    /** Passes n samples of a channel through its delay ring, in place; the write index is moved
        on by the caller once every channel is through. */
    void delay (float* samples, int channel, int n) noexcept;
    static void copyFromRing (float* dest, const float* ring, int start, int count) noexcept;
    static void copyIntoRing (float* ring, int start, const float* source, int count) noexcept;

    juce::dsp::ProcessSpec spec { 1000.0, 10, 2 };
    float thresholdDecibels = 0.0f;
    float threshold = 1.0f;
    int holdLength = 1;
    int holdCounter = 0;
    float heldPeak = 1.0f;
    FastEnvelope attackEnvelope;
    FastEnvelope releaseEnvelope;
    float envelope = 1.0f;
    int writeIndex = 0;

    // Scratch of blockLength samples, and the delay ring; all allocated in prepare().
    int blockLength = minimumBlockLength;
    juce::AudioBuffer<float> inputCopy;    // a piece's input while the delayed samples replace it
    juce::AudioBuffer<float> delayRing;    // ringLength samples per channel
    juce::AudioBuffer<float> gainBlock;    // each sample's envelope, then its gain
    juce::AudioBuffer<float> peakBlock;    // each sample's largest magnitude across the channels

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvLimiter)
};
