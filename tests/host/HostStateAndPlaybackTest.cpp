#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include "support/ScriptedPlayHead.h"
#include "support/TestHelpers.h"

using namespace kerfmill::test;

namespace
{
    constexpr juce::uint32 stateMagic = 0x21324356;

    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double rate, int blockSize)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, juce::File (KERFMILL_VST3_BUNDLE).getFullPathName());
        if (types.isEmpty())
            return {};

        juce::String error;
        return format.createInstanceFromDescription (*types[0], rate, blockSize, error);
    }

    /** The plug-in's own state element inside the host's block (the component's stream). */
    std::unique_ptr<juce::XmlElement> extractPluginState (const juce::MemoryBlock& hostBlock)
    {
        auto head = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize());
        if (head == nullptr)
            return {};

        auto* component = head->getChildByName ("IComponent");
        juce::MemoryBlock stream;
        if (component == nullptr || ! stream.fromBase64Encoding (component->getAllSubText()))
            return {};

        if (stream.getSize() < 9 || juce::ByteOrder::littleEndianInt (stream.getData()) != stateMagic)
            return {};

        return juce::AudioProcessor::getXmlFromBinary (stream.getData(), (int) stream.getSize());
    }

    /** A host block that hands `pluginState` to the component. */
    juce::MemoryBlock makeHostBlock (const juce::XmlElement& pluginState)
    {
        juce::MemoryBlock stream;
        juce::AudioProcessor::copyXmlToBinary (pluginState, stream);

        juce::XmlElement head ("VST3PluginState");
        head.createNewChildElement ("IComponent")->addTextElement (stream.toBase64Encoding());
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (head, block);
        return block;
    }

    juce::RangedAudioParameter* findParameter (juce::AudioPluginInstance& plugin, int index)
    {
        return dynamic_cast<juce::RangedAudioParameter*> (plugin.getParameters()[index]);
    }
}

TEST (HostSideState, SavedStateRestoresIntoANewInstance)
{
    auto first = loadPlugin (48000.0, 512);
    ASSERT_NE (first, nullptr);

    // Edit a spread of parameters as a host would.
    const std::vector<std::pair<int, float>> edits { { 0, 4.0f / 35.0f }, { 17, 0.0f }, { 34, 1.0f }, { 50, 0.3f },
                                                     { 70, 1.0f }, { 80, 0.4f }, { 84, 0.6f }, { 86, 0.25f } };
    for (const auto& [index, value] : edits)
        first->getParameters()[index]->setValueNotifyingHost (value);
    pumpFor (100);

    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    ASSERT_NE (extractPluginState (saved), nullptr);

    auto second = loadPlugin (48000.0, 512);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    pumpFor (100);

    for (int i = 0; i < 91; ++i)
        EXPECT_NEAR (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue(), 1.0e-6f) << i;
}

TEST (HostSidePlayback, SlicesPlayInTimeWithTheHostTransport)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int sliceLength = 3000, plateau = 2500, samplesPerStep = 6000, probe = 1000;
    const auto level = [] (int slice) { return 0.05f * (float) (slice + 1); };

    const auto sample = writeWav (makeTempFolder ("host").getChildFile ("clicks.wav"), rate, 1, 16 * sliceLength,
                                  [&] (int, int i) { return i % sliceLength < plateau ? level (i / sliceLength) : 0.0f; });

    auto plugin = loadPlugin (rate, blockSize);
    ASSERT_NE (plugin, nullptr);

    juce::MemoryBlock initial;
    plugin->getStateInformation (initial);
    auto state = extractPluginState (initial);
    ASSERT_NE (state, nullptr);

    state->setAttribute ("samplepath", sample.getFullPathName());
    for (int n = 1; n <= 16; ++n)
    {
        state->setAttribute ("slice" + juce::String (n), (double) (n - 1) / 16.0);
        state->setAttribute ("grid_slicestep" + juce::String (n), (double) (n - 1));
    }
    for (auto* snapshot : state->getChildIterator())
        for (int n = 1; n <= 16; ++n)
            snapshot->setAttribute ("grid_slicestep" + juce::String (n), (double) (n - 1));

    const auto block = makeHostBlock (*state);
    plugin->setStateInformation (block.getData(), (int) block.getSize());

    ScriptedPlayHead playHead;
    playHead.sampleRate = rate;
    plugin->setPlayHead (&playHead);
    plugin->setPlayConfigDetails (2, 2, rate, blockSize);
    plugin->prepareToPlay (rate, blockSize);

    const auto render = [&] (int numSamples)
    {
        std::vector<float> out;
        for (int done = 0; done < numSamples; done += blockSize)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            juce::MidiBuffer midi;
            plugin->processBlock (buffer, midi);
            playHead.advance (blockSize);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        return out;
    };

    // Stopped blocks while the sample is decoded and installed.
    for (int i = 0; i < 20; ++i)
    {
        render (blockSize);
        pumpFor (10);
    }

    playHead.playing = true;
    const auto out = render (17 * samplesPerStep);
    const auto first = std::find_if (out.begin(), out.end(), [] (float v) { return std::abs (v) > 0.01f; });
    ASSERT_NE (first, out.end());
    const auto origin = (int) std::distance (out.begin(), first);

    for (int step = 0; step < 16; ++step)
        EXPECT_NEAR (out[(size_t) (origin + step * samplesPerStep + probe)], level (step), 0.002f) << step;

    plugin->releaseResources();
}
