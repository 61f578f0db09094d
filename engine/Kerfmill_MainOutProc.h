#pragma once

#include "engine/ZvFxChainProcBase.h"
#include "engine/ZvLimiter.h"
#include <atomic>

/** The output stage: stereo width, gain, the lookahead limiter and output level, in this
    order, applied in place to the engine's output.

    prepareToPlay and reset run on the thread that prepares the processor, processBlock on the
    audio thread, never concurrently. parameterChanged may run on any thread: it only stores
    atomic targets, which the audio thread takes up at the start of its next block. */
class Kerfmill_MainOutProc : public ZvFxChainProcBase
{
public:
    static constexpr const char* widthId = "out_width";
    static constexpr const char* gainId = "out_gain";
    static constexpr const char* levelId = "out_lev";
    static constexpr const char* limiterId = "out_limit";

    /** The width parameter runs to 2, but the width stops just short of it. */
    static constexpr float maxWidth = 1.99f;
    /** One width step is taken per block; a change spreads over floor (rate × this) blocks. */
    static constexpr double widthRampBlocksPerHertz = 0.0004;
    static constexpr double gainRampSeconds = 0.01;
    /** Decibel values at or below this are silence. */
    static constexpr float minusInfinityDecibels = -100.0f;
    /** The level knob's curve: decibels = value^exponent × range − range. */
    static constexpr float levelCurveExponent = 0.4f;
    static constexpr float levelRangeDecibels = 60.0f;

    Kerfmill_MainOutProc();
    ~Kerfmill_MainOutProc() override = default;

    //==============================================================================
    const juce::String getName() const override { return "Main Output"; }

    /** Allocates for blocks of up to samplesPerBlock samples and resets. Not real-time safe. */
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;

    /** Audio thread. Processes the buffer in place; the MIDI is ignored. A buffer longer than
        the prepared block size is processed in pieces of at most that size, each piece counting
        as a block. No sample leaves that is NaN or infinite: such samples, arriving or made by
        the width and gain, become silence. Before the first prepareToPlay the buffer is left as
        it is, but for that silencing. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    /** Clears the scratch and the limiter's delay line; gain and level jump to their targets.
        The width keeps its state. */
    void reset() override;

    /** Any thread. Takes out_width, out_gain, out_lev and out_limit with their plain values. */
    void parameterChanged (const juce::String& id, float value) override;

    using ZvFxChainProcBase::processBlock;

    //==============================================================================
    /** The delay every sample goes through, limiter on or off, in samples. */
    int getLookaheadSamples() const noexcept { return limiter.getHoldLength(); }

    /** The number of blocks a width change spreads over (0 before the first prepareToPlay). */
    int getWidthRampLength() const noexcept { return widthRampLength; }

    /** The output level in decibels for a knob value 0..1. */
    static float levelToDecibels (float value) noexcept;

    /** A linear gain for decibels; silence at or below minusInfinityDecibels. */
    static float decibelsToLinear (float decibels) noexcept;

private:
    static constexpr int numStereoChannels = 2;
    /** juce::dsp::Gain keeps one ramp value per sample on the stack while ramping, so it is
        handed slices of bounded length. */
    static constexpr int gainSliceLength = 1024;

    void processPiece (const juce::dsp::AudioBlock<float>& block) noexcept;
    void takeUpTargets() noexcept;
    void applyWidth (const juce::dsp::AudioBlock<float>& block) noexcept;
    static void applyGain (juce::dsp::Gain<float>& processor, const juce::dsp::AudioBlock<float>& block) noexcept;

    float midGain = 1.0f;
    float sideGain = 1.0f;
    juce::LinearSmoothedValue<float> width { 1.0f };
    int widthRampLength = 0;
    juce::AudioBuffer<float> widthScratch;
    juce::dsp::Gain<float> gain;
    ZvLimiter limiter;
    juce::dsp::Gain<float> level;

    // Written by parameterChanged on any thread, read by the audio thread at the start of each
    // block. Each is an independent value, so relaxed order suffices; the ramps restart on the
    // audio thread when a target differs from the one it is heading for.
    std::atomic<float> widthTarget { 1.0f };
    std::atomic<float> gainTarget { 1.0f };
    std::atomic<float> levelTarget { 1.0f };
    std::atomic<bool> limiterOn { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_MainOutProc)
};
