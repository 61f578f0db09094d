#pragma once

#include "engine/SlicerSound.h"
#include <juce_dsp/juce_dsp.h>

class StepData;
class ProbTable;

/** One voice of the slice synthesiser: plays one note as one slice of the loaded sample.

    The note number names the step (note modulo 16). When the note starts, the voice reads the
    rest from the pattern store: the slice the sequencer resolved for that very note
    (noteSlices), and the step's reverse switch and level in the snapshot being played. A forward voice then reads on
    towards the end of the sample and a reversed one back towards its start; the slice's end
    is the note-off that the sequencer schedules, after which the voice fades out over the
    release time. Velocity and pitch wheel have no effect.

    Threads: audio thread only (the engine renders under the synthesiser's lock). The pattern
    store fields it reads are relaxed atomics written by other threads; a value that changes
    during a note start is simply read old or new. Every value read is brought into range
    before it indexes anything, so loaded or half-written state cannot send a read outside
    the slice table or the sample. Rendering allocates nothing and takes no lock. */
class SlicerVoice : public juce::SynthesiserVoice
{
public:
    /** Playback starts this far (as a fraction of the sample) before the slice's marker. */
    static constexpr double markerLead = 0.000461680523585528;

    /** The ProcessSpec and the two weighted shape tables are accepted for the engine's sake; shapes
        have no effect on playback in this edition. Any thread. */
    SlicerVoice (const juce::dsp::ProcessSpec& spec, StepData& store, ProbTable& shapeTable1, ProbTable& shapeTable2);

    bool canPlaySound (juce::SynthesiserSound*) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition) override;

    /** Always fades out over the release time, also when no tail-off is allowed (note that the
        framework's noteOff() without tail-off asserts, in debug builds, that the voice stopped
        at once; MIDI note-offs and allNotesOff() do not). */
    void stopNote (float velocity, bool allowTailOff) override;

    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}

    /** Adds the voice into `outputBuffer`: both channels of a stereo output, or the average of
        left and right into a mono one. */
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

    //==============================================================================
    // Read by the engine on the audio thread, after rendering.

    /** The envelope's current level (0..1). */
    float getEnvelopeLevel() const noexcept { return envelopeLevel; }

    /** The read position (in samples) after the last rendered block. */
    double getLastRenderedPosition() const noexcept { return lastRenderedPosition; }

    /** The slice as computed at note start, in samples; playback itself is not bounded by it. */
    double getSliceStart() const noexcept { return sliceStart; }
    double getSliceLength() const noexcept { return sliceLength; }

    bool isReversed() const noexcept { return reverse; }

    /** The step level the note started with, applied to both channels. */
    float getGain() const noexcept { return gainLeft; }

private:
    void endNote() noexcept;

    /** Samples from the current position that can go through the steady loop: no ramp running,
        a whole-sample position, and every read inside the sample; 0 when the next sample has to
        go through renderOneSample. */
    int getSteadyRunLength (const SlicerSound& sound) const noexcept;

    /** Renders output sample n on its own, ramps and bounds checks included; false when the
        note ended (that sample is then not written). */
    bool renderOneSample (const SlicerSound& sound, float* outLeft, float* outRight, int n) noexcept;

    const StepData& patternStore;
    const SlicerSound* playingSound = nullptr;    // the sound of the current note, held by the base class

    double pitchRatio = 1.0;
    double position = 0.0;
    float gainLeft = 0.0f, gainRight = 0.0f;
    float envelopeLevel = 0.0f, attackIncrement = 0.0f, releaseIncrement = 0.0f;
    bool inAttack = false, inRelease = false, reverse = false;
    double lastRenderedPosition = 0.0;
    double sliceLength = 0.0, sliceStart = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlicerVoice)
};
