#include "editor/SampleFileCheck.h"
#include "platform/BoundedFileReader.h"
#include "engine/AudioFileLoader.h"
#include "engine/Kerfmill_MainEngine.h"
#include <limits>

bool SampleFileCheck::isLoadableSample (juce::AudioFormatManager& formats, const juce::File& file)
{
    // stat() first: opening a FIFO would wait for a writer, and a device is no sample.
    if (! BoundedFileReader::isRegularFile (file))
        return false;

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr || ! (reader->sampleRate > 0.0) || reader->lengthInSamples <= 0 || reader->numChannels == 0)
        return false;

    // The same judgement as the engine's loader makes, the size of the decoded audio included.
    const auto rate = juce::jmax (reader->sampleRate, Kerfmill_MainEngine::minimumLoadRate);
    const auto numChannels = (int) juce::jmin (reader->numChannels, (unsigned int) std::numeric_limits<int>::max());
    return AudioFileLoader::fitsDecodeLimits ((double) reader->lengthInSamples, numChannels, rate);
}
