#include "editor/SampleFileCheck.h"
#include "platform/BoundedFileReader.h"
#include "engine/AudioFileLoader.h"
#include "engine/Kerfmill_MainEngine.h"
#include "core/PluginProcessor.h"
#include <limits>

bool SampleFileCheck::isLoadableSample (KerfmillAudioProcessor& processor, const juce::File& file)
{
    // stat() first: opening a FIFO would wait for a writer, and a device is no sample.
    if (! BoundedFileReader::isRegularFile (file))
        return false;

    std::unique_ptr<juce::AudioFormatReader> reader (processor.formatManager.createReaderFor (file));
    if (reader == nullptr || ! (reader->sampleRate > 0.0) || reader->lengthInSamples <= 0 || reader->numChannels == 0)
        return false;

    // The same judgement as the engine's loader makes, the size of the decoded audio included,
    // and a file that comes to no frame at the engine's rate is refused as an empty one is.
    const auto frames = (double) reader->lengthInSamples;
    const auto rate = juce::jmax (reader->sampleRate, Kerfmill_MainEngine::minimumLoadRate);
    const auto numChannels = (int) juce::jmin (reader->numChannels, (unsigned int) std::numeric_limits<int>::max());
    const DecodeRules engineRules { Kerfmill_MainEngine::minimumLoadRate };
    const auto engineRate = processor.engine != nullptr ? processor.engine->getSampleRequestRate() : 0.0;
    return AudioFileLoader::fitsDecodeLimits (frames, numChannels, rate)
        && AudioFileLoader::getDecodedFrames (frames, reader->sampleRate, engineRate, engineRules) >= 1.0;
}
