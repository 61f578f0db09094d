#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace kerfmill::test
{
    /** An audio format for files named "*.gated" (whatever they hold) whose reader, asked for
        samples, waits until the gate opens and then gives a constant tone: a decode that lasts
        exactly as long as a test wants. Register it with the format manager the loader reads
        through before a gated file is requested. */
    class GatedAudioFormat : public juce::AudioFormat
    {
    public:
        static constexpr const char* extension = ".gated";
        static constexpr double rate = 48000.0;
        static constexpr int length = 48000;
        static constexpr float level = 0.5f;
        /** A reader never waits longer, so a test that fails to open the gate still ends. */
        static constexpr int guardMs = 60000;

        /** The gate must outlive every reader this format makes. */
        explicit GatedAudioFormat (const juce::WaitableEvent& gateToWaitFor);

        /** A file the format reads: an existing regular file with the format's extension. */
        static juce::File makeFile (const juce::File& folder, const juce::String& name);

        juce::Array<int> getPossibleSampleRates() override { return { (int) rate }; }
        juce::Array<int> getPossibleBitDepths() override { return { 32 }; }
        bool canDoStereo() override { return false; }
        bool canDoMono() override { return true; }
        juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                                  bool deleteStreamIfOpeningFails) override;

        using juce::AudioFormat::createWriterFor;
        juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                  const juce::StringPairArray&, int) override
        {
            return nullptr;
        }

    private:
        const juce::WaitableEvent& gate;
    };
}
