#pragma once

#include "engine/SlicerSound.h"
#include "engine/SlicerVoice.h"
#include <typeinfo>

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

    /** Calls visit (index, voice) for the voice slots 0..numVoices-1 with the lock taken once;
        voice is nullptr for a missing slot or a voice that is not a SlicerVoice. Lets the
        engine report every voice per block without a lock and a type check per voice. */
    template <typename Visitor>
    void visitSlicerVoices (Visitor&& visit) const
    {
        const juce::ScopedLock sl (lock);

        for (int i = 0; i < numVoices; ++i)
            visit (i, asSlicerVoice (i < voices.size() ? voices.getUnchecked (i) : nullptr));
    }

    /** The voice as a SlicerVoice, or nullptr. The voices this class creates are of exactly
        that type, which a type comparison answers at once; anything else gets the full cast. */
    static const SlicerVoice* asSlicerVoice (const juce::SynthesiserVoice* voice) noexcept
    {
        if (voice == nullptr)
            return nullptr;

        if (typeid (*voice) == typeid (SlicerVoice))
            return static_cast<const SlicerVoice*> (voice);

        return dynamic_cast<const SlicerVoice*> (voice);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Slicer)
};
