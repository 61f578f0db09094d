#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include "HostSupport.h"
#include "support/ScriptedPlayHead.h"
#include "support/TestHelpers.h"
#include <thread>

using namespace kerfmill::test;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int numSlices = 16, clickLength = 400, sliceLength = 3000;
    constexpr int numBlocks = 188 * 2; // a little more than two bars at 120 bpm
    constexpr int blockPauseMs = 2;

    /** Plays a pattern of one click per sixteenth from the start of the transport and returns
        every block of the left channel, one after the other. While it plays, `duringPlayback`
        runs on a thread of its own with the plug-in, until the flag it gets says the last block
        is rendered. */
    std::vector<float> playPattern (const juce::File& sample, const std::function<void (juce::AudioPluginInstance&, const std::atomic<bool>&)>& duringPlayback)
    {
        auto plugin = loadPlugin (rate, blockSize);
        if (plugin == nullptr)
            return {};

        auto state = savePluginState (*plugin);
        state->setAttribute ("samplepath", sample.getFullPathName());
        for (int n = 1; n <= numSlices; ++n)
            state->setAttribute ("slice" + juce::String (n), (double) (n - 1) / numSlices);
        playSliceNOnStepN (*state, numSlices);

        // Rendered offline, so the sample is in place from the first block on and both runs are
        // the same wherever the loader thread is.
        const auto block = makeHostBlock (*state);
        plugin->setStateInformation (block.getData(), (int) block.getSize());
        plugin->setNonRealtime (true);
        ScriptedPlayHead playHead;
        playHead.sampleRate = rate;
        playHead.playing = true;
        plugin->setPlayHead (&playHead);
        plugin->setPlayConfigDetails (2, 2, rate, blockSize);
        plugin->prepareToPlay (rate, blockSize);

        // The host's audio thread renders while its message thread (this one) serves the
        // framework's hosting, which takes the message lock around a save.
        std::vector<float> out;
        std::atomic<bool> rendered { false }, otherDone { false };
        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            for (int i = 0; i < numBlocks; ++i)
            {
                buffer.clear();
                midi.clear();
                plugin->processBlock (buffer, midi);
                playHead.advance (blockSize);
                out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);

                // Paced, so that the saves fall between and during many blocks.
                juce::Thread::sleep (blockPauseMs);
            }

            rendered = true;
        });
        std::thread other ([&]
        {
            duringPlayback (*plugin, rendered);
            otherDone = true;
        });

        pumpUntil ([&] { return rendered && otherDone; }, 120000);
        audio.join();
        other.join();
        plugin->releaseResources();
        return out;
    }
}

// Hosts save while they play (periodic backups, an undo point after every tweak): a save must
// not change one sample of what the host plays.
TEST (HostSidePlayback, SavingInALoopWhilePlayingChangesNoBlock)
{
    const auto sample = writeWav (makeTempFolder ("host-save-playing").getChildFile ("clicks.wav"), rate, 1, numSlices * sliceLength,
                                  [] (int, int i) { return i % sliceLength < clickLength ? 0.5f : 0.0f; });

    const auto quiet = playPattern (sample, [] (juce::AudioPluginInstance&, const std::atomic<bool>&) {});
    ASSERT_EQ ((int) quiet.size(), numBlocks * blockSize);

    std::atomic<int> saves { 0 };
    const auto saved = playPattern (sample, [&saves] (juce::AudioPluginInstance& plugin, const std::atomic<bool>& done)
    {
        while (! done)
        {
            juce::MemoryBlock state;
            plugin.getStateInformation (state);
            ++saves;
        }
    });
    ASSERT_EQ (saved.size(), quiet.size());

    int soundingBlocks = 0, changedBlocks = 0;
    for (int b = 0; b < numBlocks; ++b)
    {
        const auto first = (size_t) (b * blockSize);
        const auto last = first + (size_t) blockSize;
        soundingBlocks += std::any_of (quiet.begin() + (long) first, quiet.begin() + (long) last, [] (float v) { return v != 0.0f; }) ? 1 : 0;
        changedBlocks += std::equal (quiet.begin() + (long) first, quiet.begin() + (long) last, saved.begin() + (long) first) ? 0 : 1;
    }

    EXPECT_GT (soundingBlocks, numBlocks / 10);
    EXPECT_GT (saves.load(), 20);
    EXPECT_EQ (changedBlocks, 0) << "of " << numBlocks << " blocks, " << soundingBlocks << " sounding, with " << saves.load() << " saves";
}
