#pragma once

#include "engine/SlicerSound.h"
#include "engine/SlicerVoice.h"

/** The slice synthesiser: numVoices SlicerVoices and one SlicerSound once a sample is loaded,
    none before. It keeps the framework's voice handling: note stealing on, a 32-sample minimum
    sub-block between MIDI events, sub-block division not strict.

    How the engine creates and replaces the sound and the voices:
    1. Off the audio thread, once a decoded sample buffer is complete, createInstrument() builds
       a sound on that buffer and numVoices voices. This allocates.
    2. On the audio thread at the start of a block, swapInstrument() takes the synthesiser's
       lock and exchanges the prepared voices and sound with the current ones, which it leaves
       in the Instrument passed in. Nothing is allocated or freed there.
    3. Off the audio thread, that Instrument (the previous voices and sound) is destroyed, and
       only then the previous sample buffer is freed: a sound refers to its buffer without
       owning it, and the buffer must stay unchanged (never resized or written) while a sound
       built on it exists.
    Where the audio thread is not running (prepareToPlay), the same two calls may be made one
    after the other, and the old Instrument destroyed at once.

    renderNextBlock() takes the synthesiser's lock itself. */
class Slicer : public juce::Synthesiser
{
public:
    static constexpr int numVoices = 8;

    /** A set of voices and sounds prepared for swapInstrument(), or handed back by it. */
    struct Instrument
    {
        juce::OwnedArray<juce::SynthesiserVoice> voices;
        juce::ReferenceCountedArray<juce::SynthesiserSound> sounds;
    };

    Slicer() = default;

    /** Deletes the voices (last first) and then the sounds, under the synthesiser's lock. */
    ~Slicer() override;

    /** Builds a sound on `sampleData` at `sampleRate` and numVoices voices reading `store`.
        Allocates: call it off the audio thread. */
    static Instrument createInstrument (const juce::AudioBuffer<float>& sampleData, double sampleRate,
                                        const juce::dsp::ProcessSpec& spec, StepData& store,
                                        ProbTable& shapeTable1, ProbTable& shapeTable2);

    /** Installs the voices and sounds of `instrument` in place of the current ones, which end up
        in `instrument`. The new voices get the synthesiser's playback rate, and note stealing is
        switched on. Under the synthesiser's lock; allocates and frees nothing, so the audio
        thread may call it. */
    void swapInstrument (Instrument& instrument) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Slicer)
};
