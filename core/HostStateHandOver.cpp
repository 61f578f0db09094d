#include "core/HostStateHandOver.h"
#include <juce_audio_processors/juce_audio_processors.h>

void HostStateHandOver::post (std::unique_ptr<juce::XmlElement> state)
{
    std::shared_ptr<const juce::XmlElement> waiting (std::move (state));
    const juce::ScopedLock sl (lock);
    pending.swap (waiting);
    // The superseded state, if any, is freed outside the lock.
}

std::unique_ptr<juce::XmlElement> HostStateHandOver::takePending()
{
    std::shared_ptr<const juce::XmlElement> taken;
    {
        const juce::ScopedLock sl (lock);
        if (pending == nullptr)
            return {};

        // The latest state from the moment it is taken: a get that finds nothing waiting while
        // it loads answers with it.
        latest = pending;
        taken = std::move (pending);
    }

    return std::make_unique<juce::XmlElement> (*taken);
}

void HostStateHandOver::discardPending()
{
    std::shared_ptr<const juce::XmlElement> discarded;
    const juce::ScopedLock sl (lock);
    pending.swap (discarded);
}

void HostStateHandOver::remember (std::unique_ptr<juce::XmlElement> state)
{
    std::shared_ptr<const juce::XmlElement> kept (std::move (state));
    const juce::ScopedLock sl (lock);
    latest.swap (kept);
}

bool HostStateHandOver::copyLatestTo (juce::MemoryBlock& destData) const
{
    std::shared_ptr<const juce::XmlElement> answer;
    {
        const juce::ScopedLock sl (lock);
        answer = pending != nullptr ? pending : latest;
    }

    if (answer == nullptr)
        return false;

    juce::AudioProcessor::copyXmlToBinary (*answer, destData);
    return true;
}
