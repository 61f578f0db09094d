/*
 * A test audio format whose readers block on a shared gate before giving any samples. Each reader
 * gets the format's gate reference. Its readSamples waits on that gate for at most guardMs, then
 * fills the requested range of each destination channel with the constant level. It never reads
 * from its input stream, so makeFile only needs an ordinary file with the right extension to
 * exist.
 */
#include "support/GatedAudioFormat.h"

namespace kerfmill::test
{
    namespace
    {
        class GatedReader : public juce::AudioFormatReader
        {
        public:
            GatedReader (juce::InputStream* source, const juce::WaitableEvent& gateToWaitFor)
                : juce::AudioFormatReader (source, "Gated"),
                  gate (gateToWaitFor)
            {
                // Mono 32-bit float data, length samples at rate: 48000 samples at 48000 Hz is one
                // second of audio.
                sampleRate = GatedAudioFormat::rate;
                bitsPerSample = 32;
                lengthInSamples = GatedAudioFormat::length;
                numChannels = 1;
                usesFloatingPointData = true;
            }

            bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer, juce::int64,
                              int numSamples) override
            {
                // Samples are produced whether the gate opened or the guard time ran out, and true
                // is returned either way.
                gate.wait (GatedAudioFormat::guardMs);

                // The int pointers are written as floats because usesFloatingPointData is set.
                // Null destination channels are skipped.
                for (int ch = 0; ch < numDestChannels; ++ch)
                    if (destChannels[ch] != nullptr)
                        juce::FloatVectorOperations::fill (reinterpret_cast<float*> (destChannels[ch]) +
                                                               startOffsetInDestBuffer,
                                                           GatedAudioFormat::level, numSamples);
                return true;
            }

        private:
            const juce::WaitableEvent& gate;
        };
    }

    GatedAudioFormat::GatedAudioFormat (const juce::WaitableEvent& gateToWaitFor)
        : juce::AudioFormat ("Gated", juce::StringArray (extension)),
          gate (gateToWaitFor)
    {
    }

    juce::File GatedAudioFormat::makeFile (const juce::File& folder, const juce::String& name)
    {
        auto file = folder.getChildFile (name + extension);
        file.replaceWithText ("gated");
        return file;
    }

    // The open-failure flag is ignored because a reader is always made. The reader is built on the
    // JUCE AudioFormatReader base, which takes ownership of the stream, and the caller owns the
    // reader.
    juce::AudioFormatReader* GatedAudioFormat::createReaderFor (juce::InputStream* sourceStream, bool)
    {
        return new GatedReader (sourceStream, gate);
    }
}
