#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kerfmill::test
{
    /** The plug-in's state as a host's worker threads reach it: the component's setState and
        getState called straight from the calling thread. The framework's hosting (which the
        other host tests use) takes its message lock around every state call, so its calls never
        overlap; a host of its own does not. */
    class DirectComponentState
    {
    public:
        explicit DirectComponentState (juce::AudioPluginInstance& plugin);

        bool isAvailable() const noexcept { return component != nullptr; }

        /** Hands the component the plug-in's state element; true when it accepted it. */
        bool set (const juce::XmlElement& pluginState);

        /** The plug-in's state element as the component saves it now; nullptr when it fails. */
        std::unique_ptr<juce::XmlElement> get();

    private:
        void* component = nullptr; // the component interface, held by the plug-in instance
    };
}
