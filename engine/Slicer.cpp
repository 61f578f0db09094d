/*
 * Builds, installs and tears down the slice synthesiser's voices and sound: createInstrument
 * allocates a full set off the audio thread, swapInstrument exchanges it with the current set
 * under the lock, and the destructor deletes what remains.
 */
#include "engine/Slicer.h"

Slicer::~Slicer()
{
    const juce::ScopedLock sl (lock);
    voices.clear();    // deletes from the last to the first
    sounds.clear();
}

Slicer::Instrument Slicer::createInstrument (const juce::AudioBuffer<float>& sampleData, double sampleRate,
                                             const juce::dsp::ProcessSpec& spec, StepData& store,
                                             ProbTable& shapeTable1, ProbTable& shapeTable2)
{
    Instrument instrument;
    instrument.sounds.add (new SlicerSound (sampleData, sampleRate));

    for (int i = 0; i < numVoices; ++i)
        instrument.voices.add (new SlicerVoice (spec, store, shapeTable1, shapeTable2));

    return instrument;
}

void Slicer::swapInstrument (Instrument& instrument) noexcept
{
    const juce::ScopedLock sl (lock);

    voices.swapWith (instrument.voices);
    sounds.swapWith (instrument.sounds);

    // Voices from createInstrument carry no playback rate yet; each gets the synthesiser's current
    // rate here.
    const auto rate = getSampleRate();

    for (auto* voice : voices)
        voice->setCurrentPlaybackSampleRate (rate);

    setNoteStealingEnabled (true);
}
