#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** What the host-side tests share: loading the built bundle, the host's window around a
    plug-in's editor, and the plug-in's own state inside the host's state block. */
namespace kerfmill::test
{
    /** Loads the built bundle through JUCE's VST3 hosting, as a host would; nullptr when it does
        not load. */
    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate = 44100.0, int blockSize = 512);

    /** The plug-in's own state element inside the host's block (the component's stream). */
    std::unique_ptr<juce::XmlElement> extractPluginState (const juce::MemoryBlock& hostBlock);

    /** A host block that hands `stream` to the component as its state, byte for byte. */
    juce::MemoryBlock makeHostBlock (const juce::MemoryBlock& stream);

    /** A host block that hands `pluginState` to the component. */
    juce::MemoryBlock makeHostBlock (const juce::XmlElement& pluginState);

    /** The plug-in's state element as the host would save it now. */
    std::unique_ptr<juce::XmlElement> savePluginState (juce::AudioPluginInstance& plugin);

    /** Makes step n play slice n (n = 1..numSteps) in a state element: in its parameters and in
        every snapshot it carries. */
    void playSliceNOnStepN (juce::XmlElement& state, int numSteps);

    /** True when every sample of `buffer` is finite. */
    bool allFinite (const juce::AudioBuffer<float>& buffer);

    /** A host's window holding a plug-in's editor. */
    class HostWindow : public juce::DocumentWindow
    {
    public:
        explicit HostWindow (juce::AudioProcessorEditor& editor);

        /** The framework's X11 embedding answers a configure event of the plug-in's window with
            an asynchronous call that captures the embedding component without checking that it
            still exists; taking the editor out of its window sends such an event. Deleting the
            editor before that call runs would crash this test host (not the plug-in), so the
            window lets those calls run while the editor still exists. */
        ~HostWindow() override;

        void closeButtonPressed() override {}

        /** The host takes no keys of its own. A framework window that takes keys answers the
            window manager's focus offer, made at every click in it, by moving the keyboard focus
            to a key window of its own, while the plug-in grabs the focus for the same click: on
            a loaded machine the host's move came last now and then, and the plug-in, no longer
            focused, took itself for a program in the background, closed the menu or call-out
            just opened, and the keys typed next went to the host. Declining keys, the host
            leaves the focus where the click put it: with the plug-in. */
        int getDesktopWindowStyleFlags() const override;

        static constexpr int settleMs = 60;
    };
}
