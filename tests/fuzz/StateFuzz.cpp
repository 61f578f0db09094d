// Feeds arbitrary bytes to the host-state entry point, as a host or a damaged project would.
// Half of the inputs (first byte odd) are framed as a well-formed state block around the rest,
// so that the XML reading behind the frame is reached as well as the frame checks.

#include "core/PluginProcessor.h"
#include "core/PluginStateXml.h"
#include <cmath>
#include <cstdlib>

namespace
{
    constexpr double fuzzRate = 48000.0;
    constexpr int fuzzBlock = 256;

    struct FuzzHost : public juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (140.0);
            info.setPpqPosition (ppq);
            info.setIsPlaying (true);
            return info;
        }

        double ppq = 0.0;
    };

    struct FuzzState
    {
        juce::ScopedJuceInitialiser_GUI juce;
        FuzzHost host;
        KerfmillAudioProcessor processor;

        FuzzState()
        {
            processor.setPlayHead (&host);
            processor.prepareToPlay (fuzzRate, fuzzBlock);
        }
    };

    FuzzState& state()
    {
        // Lives for the whole run: building a processor per input would drown the fuzzer.
        static auto* instance = new FuzzState();
        return *instance;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    state();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& s = state();

    if (size > 0 && (data[0] & 1) != 0)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt ((int) PluginStateXml::hostBlockMagicNumber);
        out.writeInt ((int) size - 1);
        out.write (data + 1, size - 1);
        out.writeByte (0);
        out.flush();
        s.processor.setStateInformation (block.getData(), (int) block.getSize());
    }
    else
    {
        s.processor.setStateInformation (data, (int) size);
    }

    juce::AudioBuffer<float> buffer (2, fuzzBlock);
    buffer.clear();
    juce::MidiBuffer midi;
    s.processor.processBlock (buffer, midi);
    s.host.ppq += 0.25;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                std::abort();

    return 0;
}
