#pragma once

#include "core/PluginStateXml.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <string>

namespace kerfmill::test
{
    /** A host-state block framing `text` as it stands, as the framework frames the state's
        XML (PluginStateXml's magic number, the text's length, the text, a zero byte): how a
        test or a benchmark hands the processor text that no XmlElement could hold. */
    inline juce::MemoryBlock hostBlockHolding (const std::string& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt ((int) PluginStateXml::hostBlockMagicNumber);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
        out.flush();
        return block;
    }

    /** The host-state block of `state`, as the framework writes it. */
    inline juce::MemoryBlock hostBlockOf (const juce::XmlElement& state)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        return block;
    }
}
