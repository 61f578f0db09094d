#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kerfmill::test
{
    /** One audio callback as the framework's wrapper makes it: under the processor's callback
        lock, and a cleared block while the processor is suspended. The host's audio thread. */
    inline void processAsTheHostDoes (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        const juce::ScopedLock sl (processor.getCallbackLock());
        midi.clear();

        if (processor.isSuspended())
            buffer.clear();
        else
            processor.processBlock (buffer, midi);
    }
}
