#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <functional>
#include <thread>

namespace kerfmill::test
{
    /** A host's thread saving the plug-in's state as fast as it can until stopped, locking
        nothing of the plug-in's (a host that saves without a lock of its own). Each save is
        handed to `judge`, which answers an empty text for a save it accepts and a description of
        what is wrong otherwise; the first fault is kept. */
    class HostSavingLoop
    {
    public:
        using Judge = std::function<juce::String (const juce::XmlElement& state)>;

        HostSavingLoop (juce::AudioProcessor& p, Judge judgeToUse)
            : processor (p), judge (std::move (judgeToUse)), thread ([this] { run(); })
        {
        }

        ~HostSavingLoop() { stop(); }

        void stop()
        {
            done = true;
            if (thread.joinable())
                thread.join();
        }

        /** The saves made so far. Any thread. */
        int getNumSaves() const noexcept { return numSaves.load(); }

        // Read after stop().
        int saves = 0, faultySaves = 0;
        juce::String firstFault;

    private:
        void run()
        {
            while (! done)
            {
                juce::MemoryBlock block;
                processor.getStateInformation (block);
                const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
                const auto fault = state != nullptr ? judge (*state) : juce::String ("no state");
                ++saves;
                ++numSaves;
                if (fault.isNotEmpty() && faultySaves++ == 0)
                    firstFault = fault;
            }
        }

        juce::AudioProcessor& processor;
        const Judge judge;
        std::atomic<bool> done { false };
        std::atomic<int> numSaves { 0 };
        std::thread thread;
    };
}
