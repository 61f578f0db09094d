/*
 * Drives a prepared plug-in from its own thread as a host's audio callback would: each pass
 * renders a cleared stereo buffer, advances the scripted play head, and records finiteness, peak
 * magnitude and block count in atomics the test reads from the message thread.
 */
#include "HostAudioThread.h"
#include "HostSupport.h"
#include "support/TestHelpers.h"

namespace kerfmill::test
{
    namespace
    {
        constexpr int stopTimeoutMs = 10000;
    }

    // blockMs rounds down but is at least 1: 64 samples at 48000 Hz gives 1.33 ms, so 1.
    HostAudioThread::HostAudioThread (juce::AudioPluginInstance& p, double sampleRate, int size, bool transportPlaying)
        : juce::Thread ("host audio"), plugin (p), blockSize (size),
          blockMs (juce::jmax (1, (int) (1000.0 * size / sampleRate)))
    {
        playHead.sampleRate = sampleRate;
        playHead.playing = transportPlaying;
        plugin.setPlayHead (&playHead);
    }

    HostAudioThread::~HostAudioThread()
    {
        // The thread stops before the play head is detached, so processBlock never runs while it
        // is being cleared.
        stopThread (stopTimeoutMs);
        plugin.setPlayHead (nullptr);
    }

    void HostAudioThread::run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        while (! threadShouldExit())
        {
            buffer.clear();
            midi.clear();
            plugin.processBlock (buffer, midi);
            playHead.advance (blockSize);

            if (! allFinite (buffer))
                outputFinite = false;

            const auto magnitude = buffer.getMagnitude (0, blockSize);
            // A failed exchange reloads p, so the loop ends once the stored peak is at least this
            // magnitude.
            for (auto p = peak.load(); magnitude > p && ! peak.compare_exchange_weak (p, magnitude);)
            {
            }

            ++numBlocks;
            wait (blockMs);
        }
    }

    bool HostAudioThread::waitForBlocks (int count, int timeoutMs) const
    {
        // The target counts from now, so blocks already rendered do not count.
        const auto target = numBlocks.load() + count;
        return pumpUntil ([&] { return numBlocks.load() >= target; }, timeoutMs);
    }
}
