/*
 * Helpers for host-side tests: loadPlugin instantiates the built VST3 bundle through JUCE's
 * hosting, and the state helpers convert between the host's state block and the plug-in's own XML.
 * The host block is XML in JUCE's binary form whose IComponent child holds the component stream as
 * base64 text; extractPluginState unwraps it and makeHostBlock builds it. HostWindow shows an
 * editor it does not own.
 */
#include "HostSupport.h"
#include "support/TestHelpers.h"
#include <cmath>

namespace kerfmill::test
{
    namespace
    {
        constexpr juce::uint32 stateMagic = 0x21324356;
        constexpr size_t streamHeaderBytes = 8;
    }

    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate, int blockSize)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        // The bundle path comes from the build; an unbuilt or unloadable bundle yields no types,
        // and so nullptr.
        format.findAllTypesForFile (types, juce::File (KERFMILL_VST3_BUNDLE).getFullPathName());
        if (types.isEmpty())
            return {};

        juce::String error;
        // Only the first type found is used, and the error text is dropped, so a failed
        // instantiation shows only as nullptr.
        return format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    }

    std::unique_ptr<juce::XmlElement> extractPluginState (const juce::MemoryBlock& hostBlock)
    {
        auto head = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize());
        if (head == nullptr)
            return {};

        auto* component = head->getChildByName ("IComponent");
        juce::MemoryBlock stream;
        if (component == nullptr || ! stream.fromBase64Encoding (component->getAllSubText()))
            return {};

        // A stream of 8 bytes or fewer, or one whose first four bytes read little-endian differ
        // from stateMagic, is rejected before parsing; the whole stream, header included, then
        // goes to getXmlFromBinary.
        if (stream.getSize() <= streamHeaderBytes || juce::ByteOrder::littleEndianInt (stream.getData()) != stateMagic)
            return {};

        return juce::AudioProcessor::getXmlFromBinary (stream.getData(), (int) stream.getSize());
    }

    juce::MemoryBlock makeHostBlock (const juce::MemoryBlock& stream)
    {
        juce::XmlElement head ("VST3PluginState");
        // This is the same shape extractPluginState reads, so a stream wrapped here and unwrapped
        // there comes back unchanged.
        head.createNewChildElement ("IComponent")->addTextElement (stream.toBase64Encoding());
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (head, block);
        return block;
    }

    juce::MemoryBlock makeHostBlock (const juce::XmlElement& pluginState)
    {
        juce::MemoryBlock stream;
        juce::AudioProcessor::copyXmlToBinary (pluginState, stream);
        return makeHostBlock (stream);
    }

    std::unique_ptr<juce::XmlElement> savePluginState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock block;
        plugin.getStateInformation (block);
        return extractPluginState (block);
    }

    void playSliceNOnStepN (juce::XmlElement& state, int numSteps)
    {
        // The root comes first, then every direct child whatever its name; for numSteps 3 each
        // gets grid_slicestep1 = 0, grid_slicestep2 = 1 and grid_slicestep3 = 2, replacing earlier
        // values.
        std::vector<juce::XmlElement*> stepHolders { &state };
        for (auto* snapshot : state.getChildIterator())
            stepHolders.push_back (snapshot);

        for (auto* element : stepHolders)
            for (int n = 1; n <= numSteps; ++n)
                element->setAttribute ("grid_slicestep" + juce::String (n), (double) (n - 1));
    }

    bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    return false;
        // A buffer with no channels or no samples counts as finite.
        return true;
    }

    //==============================================================================
    HostWindow::HostWindow (juce::AudioProcessorEditor& editor)
        : juce::DocumentWindow ("host", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        // The framework's own title bar: a window framed by the window manager is not told where
        // the frame put it, so the framework would move it back to the position it believes at
        // its next size change, under a test's pointer. Undecorated, it lies where it asks to be.
        setUsingNativeTitleBar (false);
        // The caller keeps ownership of the editor; true resizes the window to the editor.
        setContentNonOwned (&editor, true);
        setVisible (true);
    }

    int HostWindow::getDesktopWindowStyleFlags() const
    {
        return juce::DocumentWindow::getDesktopWindowStyleFlags() | juce::ComponentPeer::windowIgnoresKeyPresses;
    }

    HostWindow::~HostWindow()
    {
        setVisible (false);
        clearContentComponent();
        // Hiding the window and removing its content come before the pump, so the calls they queue
        // run within settleMs while the editor still exists.
        pumpFor (settleMs);
    }
}
