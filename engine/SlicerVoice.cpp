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
    const auto length = (double) sound.getLength();
    const auto step = reverse ? -pitchRatio : pitchRatio;

    for (int n = 0; n < numSamples; ++n)
    {
        const auto index = (int) position;
        const auto fraction = (float) (position - (double) index);

        auto left = sound.interpolate (leftChannel, index, fraction);
        auto right = stereoInput ? sound.interpolate (rightChannel, index, fraction) : left;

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
                break;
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

        position += step;

        if (position < 0.0 || position >= length)
        {
            endNote();
            break;
        }
    }

    lastRenderedPosition = position;
}
