#include "engine/Kerfmill_MainOutProc.h"
#include "engine/FiniteSamples.h"
#include "engine/FloatParameter.h"
#include <cmath>

namespace
{
    // An inert parameter of the stage's own list: its id matches nothing in parameterChanged.
    constexpr const char* testParameterId = "test";
    constexpr const char* testParameterName = "Test";
    constexpr float testParameterInterval = 0.01f;
}

Kerfmill_MainOutProc::Kerfmill_MainOutProc()
{
    gain.setRampDurationSeconds (gainRampSeconds);
    level.setRampDurationSeconds (gainRampSeconds);
    gain.setGainLinear (gainTarget.load());
    level.setGainLinear (levelTarget.load());

    addParameter (std::make_unique<FloatParameter> (testParameterId, testParameterName,
                                                    juce::NormalisableRange<float> (0.0f, 1.0f, testParameterInterval, 1.0f),
                                                    0.0f, this).release());
}

//==============================================================================
float Kerfmill_MainOutProc::levelToDecibels (float value) noexcept
{
    return std::pow (value, levelCurveExponent) * levelRangeDecibels - levelRangeDecibels;
}

float Kerfmill_MainOutProc::decibelsToLinear (float decibels) noexcept
{
    // A NaN fails the comparison and gives silence as well.
    return decibels > minusInfinityDecibels ? std::pow (10.0f, decibels / 20.0f) : 0.0f;
}

void Kerfmill_MainOutProc::parameterChanged (const juce::String& id, float value)
{
    if (! std::isfinite (value))
        return;

    if (id == widthId)
        widthTarget.store (juce::jlimit (0.0f, maxWidth, value), std::memory_order_relaxed);
    else if (id == gainId)
        gainTarget.store (decibelsToLinear (value), std::memory_order_relaxed);
    else if (id == levelId)
        // The knob ends at 0 dB; a level above unity could overflow what the stage has made finite.
        levelTarget.store (decibelsToLinear (levelToDecibels (juce::jmin (value, 1.0f))), std::memory_order_relaxed);
    else if (id == limiterId)
        limiterOn.store (value > 0.0f, std::memory_order_relaxed);
}

//==============================================================================
void Kerfmill_MainOutProc::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto blockLength = juce::jmax (1, samplesPerBlock);
    spec = { sampleRate, (juce::uint32) blockLength, (juce::uint32) numStereoChannels };

    widthScratch.setSize (numStereoChannels, blockLength);
    widthScratch.clear();
    widthRampLength = (int) std::floor (sampleRate * widthRampBlocksPerHertz);
    width.reset (widthRampLength);
    width.setCurrentAndTargetValue (widthTarget.load (std::memory_order_relaxed));

    gain.prepare (spec);
    level.prepare (spec);
    limiter.prepare (spec);

    setPlayConfigDetails (numStereoChannels, numStereoChannels, sampleRate, blockLength);
    reset();
}

void Kerfmill_MainOutProc::reset()
{
    widthScratch.clear();

    gain.setGainLinear (gainTarget.load (std::memory_order_relaxed));
    level.setGainLinear (levelTarget.load (std::memory_order_relaxed));
    gain.reset();
    level.reset();

    limiter.reset();
}

//==============================================================================
void Kerfmill_MainOutProc::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto maxPiece = (int) spec.maximumBlockSize;
    const auto numSamples = buffer.getNumSamples();

    if (numSamples == 0 || buffer.getNumChannels() == 0)
        return;

    if (maxPiece <= 0)
    {
        FiniteSamples::zeroNonFinite (buffer);
        return;
    }

    juce::ScopedNoDenormals noDenormals;
    const juce::dsp::AudioBlock<float> block (buffer);

    for (int start = 0; start < numSamples; start += maxPiece)
    {
        const auto length = juce::jmin (maxPiece, numSamples - start);
        processPiece (block.getSubBlock ((size_t) start, (size_t) length));
    }
}

void Kerfmill_MainOutProc::processPiece (const juce::dsp::AudioBlock<float>& block) noexcept
{
    takeUpTargets();
    const auto limiterBypassed = ! limiterOn.load (std::memory_order_relaxed);

    applyWidth (block);
    applyGain (gain, block);

    // Whatever arrives, and whatever the width and the gain made of it, the limiter takes only
    // finite samples: its envelope and delay line never hold a NaN or an infinity. Its gain is at
    // most 1, and so is the level, so what leaves the stage stays finite.
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        FiniteSamples::zeroNonFinite (block.getChannelPointer (ch), (int) block.getNumSamples());

    limiter.process (block, limiterBypassed);
    applyGain (level, block);
}

void Kerfmill_MainOutProc::takeUpTargets() noexcept
{
    // Each call restarts a ramp only when the target differs from the one already set.
    width.setTargetValue (widthTarget.load (std::memory_order_relaxed));
    gain.setGainLinear (gainTarget.load (std::memory_order_relaxed));
    level.setGainLinear (levelTarget.load (std::memory_order_relaxed));
}

void Kerfmill_MainOutProc::applyWidth (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto w = width.getNextValue();
    midGain = 1.0f / juce::jmax (2.0f, w + 1.0f);
    sideGain = w * midGain;

    if (w == 1.0f || block.getNumChannels() != numStereoChannels)
        return;

    const auto n = juce::jmin ((int) block.getNumSamples(), widthScratch.getNumSamples());
    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);
    auto* sum = widthScratch.getWritePointer (0);
    auto* difference = widthScratch.getWritePointer (1);

    juce::FloatVectorOperations::add (sum, left, right, n);
    juce::FloatVectorOperations::subtract (difference, right, left, n);
    juce::FloatVectorOperations::multiply (sum, midGain, n);
    juce::FloatVectorOperations::multiply (difference, sideGain, n);
    juce::FloatVectorOperations::subtract (left, sum, difference, n);
    juce::FloatVectorOperations::add (right, sum, difference, n);
}

void Kerfmill_MainOutProc::applyGain (juce::dsp::Gain<float>& processor,
                                      const juce::dsp::AudioBlock<float>& block) noexcept
{
    // Not ramping, the processor would multiply every sample by its target all the same: do it
    // in one vector pass. A gain of 1 still multiplies, which flushes subnormal input to zero.
    if (! processor.isSmoothing())
    {
        block.multiplyBy (processor.getGainLinear());
        return;
    }

    const auto numSamples = (int) block.getNumSamples();

    for (int start = 0; start < numSamples; start += gainSliceLength)
    {
        auto slice = block.getSubBlock ((size_t) start, (size_t) juce::jmin (gainSliceLength, numSamples - start));
        processor.process (juce::dsp::ProcessContextReplacing<float> (slice));
    }
}
