#include "editor/SampleFileCheck.h"
#include "engine/AudioFileLoader.h"
#include "engine/Kerfmill_MainEngine.h"

bool SampleFileCheck::isLoadableSample (juce::AudioFormatManager& formats, const juce::File& file)
{
    // stat() first: opening a FIFO would wait for a writer, and a device is no sample.
    if (! AudioFileLoader::isRegularFile (file))
        return false;

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr || ! (reader->sampleRate > 0.0) || reader->lengthInSamples <= 0 || reader->numChannels == 0)
        return false;

    // The same judgement as the engine's loader makes.
    const auto rate = juce::jmax (reader->sampleRate, Kerfmill_MainEngine::minimumLoadRate);
    return (double) reader->lengthInSamples / rate < AudioFileLoader::maxFileSeconds;
}
