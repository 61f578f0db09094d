#include "engine/SlicerVoice.h"
#include "engine/ProbTable.h"
#include "engine/StepData.h"
#include <cmath>

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;
    constexpr int leftChannel = 0;
    constexpr int rightChannel = 1;
    constexpr float monoMixGain = 0.5f;    // a mono output gets the average of left and right

    /** A slice position as a fraction 0..1 of the sample; `fallback` for a value that is not
        finite. Loaded state may hold anything. */
    double toFraction (double value, double fallback) noexcept
    {
        return std::isfinite (value) ? juce::jlimit (0.0, 1.0, value) : fallback;
    }
}

SlicerVoice::SlicerVoice (const juce::dsp::ProcessSpec&, StepData& store, ProbTable&, ProbTable&)
    : patternStore (store)
{
}

bool SlicerVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<SlicerSound*> (sound) != nullptr;
}

void SlicerVoice::startNote (int midiNoteNumber, float, juce::SynthesiserSound* sound, int)
{
    const auto* slicerSound = dynamic_cast<const SlicerSound*> (sound);
    const auto step = ((midiNoteNumber % StepData::numSteps) + StepData::numSteps) % StepData::numSteps;
    const auto note = ((midiNoteNumber % StepData::numNotes) + StepData::numNotes) % StepData::numNotes;
    const auto slice = patternStore.noteSlices[(size_t) note].load (relaxed);

    // Nothing playable: free the voice at once rather than leave it holding the note.
    if (slicerSound == nullptr || slice < 0 || slice >= StepData::maxSlices)
    {
        endNote();
        return;
    }

    playingSound = slicerSound;

    const auto& positions = patternStore.slicePositions;
    const auto& snapshot = patternStore.snapshots[(size_t) StepData::clampSnapshot (patternStore.playingSnapshot.load (relaxed))];

    // Start just before the marker; an empty (-1) or out-of-range marker starts at the sample start.
    const auto rawStart = positions[(size_t) slice].load (relaxed) - markerLead;
    const auto start = toFraction (rawStart, 0.0);

    // The next slot ends the slice unless it is empty (below the start): then the end point does.
    auto end = positions[(size_t) slice + 1].load (relaxed);

    if (! (end >= start))
        end = positions[(size_t) StepData::endPointIndex].load (relaxed);

    end = toFraction (end, StepData::defaultEndPoint);

    const auto length = (double) slicerSound->getLength();
    sliceLength = std::floor (juce::jmax ((end - start) * length, 1.0));
    sliceStart = std::floor (juce::jmax (start * length, 0.0));

    reverse = snapshot.revStep[(size_t) step].load (relaxed);
    position = reverse ? sliceStart + sliceLength : sliceStart;
    lastRenderedPosition = position;

    const auto level = snapshot.volStep[(size_t) step].load (relaxed);
    gainLeft = gainRight = std::isfinite (level) ? (float) juce::jlimit (0.0, StepData::maxLevel, level) : 0.0f;

    pitchRatio = 1.0;
    inRelease = false;

    const auto attackSamples = slicerSound->getAttackSamples();
    inAttack = attackSamples > 0;
    envelopeLevel = inAttack ? 0.0f : 1.0f;
    attackIncrement = inAttack ? 1.0f / (float) attackSamples : 0.0f;

    const auto releaseSamples = slicerSound->getReleaseSamples();
    releaseIncrement = releaseSamples > 0 ? -1.0f / (float) releaseSamples : -1.0f;
}

void SlicerVoice::stopNote (float, bool)
{
    // The release always runs, so even a stop without tail-off never clicks; the voice frees
    // itself when the release reaches 0.
    inAttack = false;
    inRelease = true;
}

void SlicerVoice::endNote() noexcept
{
    playingSound = nullptr;
    clearCurrentNote();
}

//==============================================================================
namespace
{
    /** Where a voice adds its samples: both channels of a stereo output, or only the left of a
        mono one (which gets the average of left and right). */
    struct VoiceOutput
    {
        float* left;
        float* right;    // nullptr for a mono output
    };

    /** Adds `count` samples of a steady note (no ramp running) whose reads stay inside the
        sample: linear interpolation between data[i] and data[i + 1] with the same fraction for
        every sample, times the gains. `data` points at the first sample's index i; the index
        moves by `direction` per output sample. The arithmetic is the per-sample rendering's,
        in the same order, so the result is the same to the last bit; only the work around it
        (state tests, bounds checks, position updates) is taken out of the loop, which lets the
        compiler vectorise it. */
    template <bool stereoInput, bool stereoOutput, int direction>
    void addSteadyRun (const float* const* data, VoiceOutput out, int count,
                       float fraction, float gainLeft, float gainRight) noexcept
    {
        const auto* inLeft = data[0];
        const auto* inRight = stereoInput ? data[1] : data[0];
        auto* outLeft = out.left;
        auto* outRight = out.right;
        const auto weight0 = 1.0f - fraction;
        const auto weight1 = fraction;

        for (int k = 0; k < count; ++k)
        {
            const auto i = direction * k;
            const auto left = (inLeft[i] * weight0 + inLeft[i + 1] * weight1) * gainLeft;
            const auto right = (inRight[i] * weight0 + inRight[i + 1] * weight1) * gainRight;

            if constexpr (stereoOutput)
            {
                outLeft[k] += left;
                outRight[k] += right;
            }
            else
            {
                outLeft[k] += (left + right) * monoMixGain;
            }
        }
    }

    template <bool stereoInput, bool stereoOutput>
    void addSteadyRun (const float* const* data, VoiceOutput out, int count, bool reversed,
                       float fraction, float gainLeft, float gainRight) noexcept
    {
        if (reversed)
            addSteadyRun<stereoInput, stereoOutput, -1> (data, out, count, fraction, gainLeft, gainRight);
        else
            addSteadyRun<stereoInput, stereoOutput, 1> (data, out, count, fraction, gainLeft, gainRight);
    }
}

int SlicerVoice::getSteadyRunLength (const SlicerSound& sound) const noexcept
{
    // Only whole-sample positions moving by one sample keep the same interpolation fraction
    // (exactly 0) from sample to sample; anything else is rendered one sample at a time.
    if (inAttack || inRelease || pitchRatio != 1.0)
        return 0;

    const auto index = (int) position;

    if ((double) index != position)
        return 0;

    // Reads of index and index + 1 must both lie inside the playable length, and the position
    // after each sample must stay inside it too: the samples at the ends go one at a time,
    // through the bounds-checked reads and the end-of-note tests.
    const auto lastReadable = sound.getLength() - 1;

    if (index >= lastReadable)
        return 0;

    return reverse ? index : lastReadable - index;
}

bool SlicerVoice::renderOneSample (const SlicerSound& sound, float* outLeft, float* outRight, int n) noexcept
{
    const auto index = (int) position;
    const auto fraction = (float) (position - (double) index);

    auto left = sound.interpolate (leftChannel, index, fraction);
    auto right = sound.isStereo() ? sound.interpolate (rightChannel, index, fraction) : left;

    left *= gainLeft;
    right *= gainRight;

    if (inAttack)
    {
        left *= envelopeLevel;
        right *= envelopeLevel;
        envelopeLevel += attackIncrement;

        if (envelopeLevel >= 1.0f)
        {
            envelopeLevel = 1.0f;
            inAttack = false;
        }
    }
    else if (inRelease)
    {
        const auto oldLevel = envelopeLevel;
        envelopeLevel += releaseIncrement;

        if (envelopeLevel <= 0.0f)
        {
            endNote();
            return false;
        }

        left *= oldLevel;
        right *= oldLevel;
    }

    if (outRight != nullptr)
    {
        outLeft[n] += left;
        outRight[n] += right;
    }
    else
    {
        outLeft[n] += (left + right) * monoMixGain;
    }

    position += reverse ? -pitchRatio : pitchRatio;

    if (position < 0.0 || position >= (double) sound.getLength())
    {
        endNote();
        return false;
    }

    return true;
}

void SlicerVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    if (playingSound == nullptr || getCurrentlyPlayingSound() == nullptr)
        return;

    const auto& sound = *playingSound;

    // A position that can no longer be read (NaN, infinite or past the data) ends the note
    // instead of leaving the voice stuck.
    if (! (position >= 0.0 && position <= (double) sound.getNumDataSamples()))
    {
        endNote();
        return;
    }

    const auto numOutputs = outputBuffer.getNumChannels();

    if (numOutputs < 1 || numSamples <= 0)
        return;

    auto* outLeft = outputBuffer.getWritePointer (leftChannel, startSample);
    auto* outRight = numOutputs > rightChannel ? outputBuffer.getWritePointer (rightChannel, startSample) : nullptr;
    const auto stereoInput = sound.isStereo();

    // The block splits into runs: the attack and release ramps and the samples next to the
    // ends of the sample go one at a time; between them a steady run goes in one loop.
    for (int n = 0; n < numSamples;)
    {
        if (const auto run = juce::jmin (numSamples - n, getSteadyRunLength (sound)); run > 0)
        {
            const auto index = (int) position;
            const float* data[] = { sound.getChannelData (leftChannel) + index,
                                    sound.getChannelData (stereoInput ? rightChannel : leftChannel) + index };
            const VoiceOutput out { outLeft + n, outRight != nullptr ? outRight + n : nullptr };
            const auto fraction = (float) (position - (double) index);

            if (stereoInput && out.right != nullptr)
                addSteadyRun<true, true> (data, out, run, reverse, fraction, gainLeft, gainRight);
            else if (stereoInput)
                addSteadyRun<true, false> (data, out, run, reverse, fraction, gainLeft, gainRight);
            else if (out.right != nullptr)
                addSteadyRun<false, true> (data, out, run, reverse, fraction, gainLeft, gainRight);
            else
                addSteadyRun<false, false> (data, out, run, reverse, fraction, gainLeft, gainRight);

            position += reverse ? -(double) run : (double) run;
            n += run;
            continue;
        }

        if (! renderOneSample (sound, outLeft, outRight, n))
            break;

        ++n;
    }

    lastRenderedPosition = position;
}
