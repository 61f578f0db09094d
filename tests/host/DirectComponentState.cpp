#include "DirectComponentState.h"

// The VST3 interfaces as the framework's hosting declares them; its module compiles the SDK's
// sources into this test program.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

namespace kerfmill::test
{
    namespace
    {
        Steinberg::Vst::IComponent* asComponent (void* component)
        {
            return static_cast<Steinberg::Vst::IComponent*> (component);
        }
    }

    DirectComponentState::DirectComponentState (juce::AudioPluginInstance& plugin)
    {
        struct Visitor : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { found = client.getIComponentPtr(); }
            void* found = nullptr;
        } visitor;

        plugin.getExtensions (visitor);
        component = visitor.found;
    }

    bool DirectComponentState::set (const juce::XmlElement& pluginState)
    {
        if (component == nullptr)
            return false;

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (pluginState, block);

        // Reference-counted by the SDK: the component takes its own reference while it reads, so
        // a stream on this thread's stack outlives the call.
        Steinberg::MemoryStream stream (block.getData(), (Steinberg::TSize) block.getSize());
        return asComponent (component)->setState (&stream) == Steinberg::kResultOk;
    }

    std::unique_ptr<juce::XmlElement> DirectComponentState::get()
    {
        if (component == nullptr)
            return {};

        Steinberg::MemoryStream stream;
        if (asComponent (component)->getState (&stream) != Steinberg::kResultOk)
            return {};

        return juce::AudioProcessor::getXmlFromBinary (stream.getData(), (int) stream.getSize());
    }
}
