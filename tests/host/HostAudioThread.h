#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "support/ScriptedPlayHead.h"
#include <atomic>

namespace kerfmill::test
{
    /** A host's audio thread: renders the plug-in block after block at about the pace of real
        time, with a scripted transport that only this thread touches (it advances the play head
        after each block). The plug-in must be prepared before `startThread` and is released by
        the caller after the thread has stopped. */
    class HostAudioThread : public juce::Thread
    {
    public:
        HostAudioThread (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize, bool transportPlaying);
        ~HostAudioThread() override;

        void run() override;

        /** Blocks rendered so far. */
        int getNumBlocks() const noexcept { return numBlocks.load(); }

        /** False once a block held a sample that is not finite. */
        bool isOutputFinite() const noexcept { return outputFinite.load(); }

        /** The largest magnitude rendered since the last call; resets it. */
        float takePeak() noexcept { return peak.exchange (0.0f); }

        /** Pumps the message loop until `count` more blocks have been rendered; false on time out. */
        bool waitForBlocks (int count, int timeoutMs = 20000) const;

    private:
        juce::AudioPluginInstance& plugin;
        ScriptedPlayHead playHead;
        const int blockSize;
        const int blockMs;

        // Written by the audio thread, read by the test on the message thread.
        std::atomic<int> numBlocks { 0 };
        std::atomic<bool> outputFinite { true };
        std::atomic<float> peak { 0.0f };
    };
}
