#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>

/** The loaded sample as the slice synthesiser's one sound. It applies to notes 0..127 on
    every channel.

    The sound refers to the engine's decoded sample buffer without copying it. The buffer must
    outlive the sound (and every voice still holding the sound) and must be neither resized nor
    written while the sound exists; the engine keeps each decoded buffer immutable and frees it
    only after the sound built on it and the voices that played it are gone.

    At most the first maxPlayableSeconds of the buffer are playable. A read position may reach
    numGuardSamples past the playable length (a reversed last slice interpolates there); those
    guard samples, and any other index outside the playable length, read as silence, so no
    read ever leaves the sample memory.

    Built off the audio thread; read-only afterwards, so voices may read it from the audio
    thread without synchronisation. */
class SlicerSound : public juce::SynthesiserSound
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<SlicerSound>;

    static constexpr double maxPlayableSeconds = 20.0;
    static constexpr double attackSeconds = 0.0035;
    static constexpr double releaseSeconds = 0.005;
    static constexpr int numGuardSamples = 4;
    static constexpr int maxChannels = 2;
    static constexpr int lowestNote = 0;
    static constexpr int highestNote = 127;
    static constexpr int rootNote = 60;    // kept for completeness; the voices play at the sample's own pitch

    /** Refers to the first one or two channels of `sampleData`, which holds the sample at
        `sampleRate`. The envelope lengths follow from the rate. */
    SlicerSound (const juce::AudioBuffer<float>& sampleData, double sampleRate);

    bool appliesToNote (int midiNoteNumber) override;
    bool appliesToChannel (int midiChannel) override;

    /** Playable samples: min(buffer samples, rate x maxPlayableSeconds). */
    int getLength() const noexcept { return length; }

    /** Samples a read position may reach: the playable length plus the guard samples. */
    int getNumDataSamples() const noexcept { return length + numGuardSamples; }

    int getNumChannels() const noexcept { return numChannels; }
    bool isStereo() const noexcept { return numChannels == maxChannels; }
    double getSourceSampleRate() const noexcept { return sourceSampleRate; }
    int getAttackSamples() const noexcept { return attackSamples; }
    int getReleaseSamples() const noexcept { return releaseSamples; }
    const juce::String& getName() const noexcept { return name; }

    /** One sample of a channel (0 or 1); silence outside 0..length-1 or for a missing
        channel. Never reads outside the buffer. */
    float getSample (int channel, int index) const noexcept
    {
        const auto* data = channels[(size_t) (channel & 1)];
        return data != nullptr && (unsigned) index < (unsigned) length ? data[index] : 0.0f;
    }

    /** A channel's (0 or 1) data from its first sample, for reads the caller has already kept
        inside 0..length-1; nullptr for a missing channel. */
    const float* getChannelData (int channel) const noexcept { return channels[(size_t) (channel & 1)]; }

    /** Linear interpolation between `index` and `index + 1`. */
    float interpolate (int channel, int index, float fraction) const noexcept
    {
        return getSample (channel, index) * (1.0f - fraction) + getSample (channel, index + 1) * fraction;
    }

    /** A duration in samples, rounded to the nearest integer with halves going to the even
        neighbour (220.5 gives 220); 0 for a rate that is not a positive number. */
    static int samplesForDuration (double sampleRate, double seconds) noexcept;

private:
    const juce::String name { "sample" };
    std::array<const float*, maxChannels> channels {};
    int numChannels = 0;
    double sourceSampleRate = 0.0;
    int length = 0;
    int attackSamples = 0;
    int releaseSamples = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlicerSound)
};
