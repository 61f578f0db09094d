/*
 * Sets up a sound that reads the caller's sample buffer in place, keeping up to two channel
 * pointers, a playable length capped by the rate, and envelope lengths in samples.
 */
#include "engine/SlicerSound.h"
#include <cmath>
#include <limits>

SlicerSound::SlicerSound (const juce::AudioBuffer<float>& sampleData, double sampleRate)
    : sourceSampleRate (sampleRate)
{
    const auto bufferSamples = sampleData.getNumSamples();

    // An empty buffer leaves numChannels at 0, so length becomes 0 and every read is silence.
    if (bufferSamples > 0)
    {
        numChannels = juce::jmin (maxChannels, sampleData.getNumChannels());

        for (int ch = 0; ch < numChannels; ++ch)
            channels[(size_t) ch] = sampleData.getReadPointer (ch);
    }

    // At 44100 Hz the cap is 882000 samples; a rate that is not positive gives 0.
    const auto cap = sampleRate > 0.0 ? sampleRate * maxPlayableSeconds : 0.0;
    length = numChannels > 0 ? (int) juce::jmin ((double) bufferSamples, cap) : 0;

    // At 44100 Hz the attack is 154.35, giving 154 samples.
    attackSamples = samplesForDuration (sampleRate, attackSeconds);
    releaseSamples = samplesForDuration (sampleRate, releaseSeconds);
}

bool SlicerSound::appliesToNote (int midiNoteNumber)
{
    return midiNoteNumber >= lowestNote && midiNoteNumber <= highestNote;
}

bool SlicerSound::appliesToChannel (int)
{
    return true;
}

int SlicerSound::samplesForDuration (double sampleRate, double seconds) noexcept
{
    const auto samples = sampleRate * seconds;

    // The negated test also rejects NaN.
    if (! (samples > 0.0) || samples > (double) std::numeric_limits<int>::max())
        return 0;

    // nearbyint follows the default rounding mode: to nearest, ties to even.
    return (int) std::nearbyint (samples);
}
