#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include "HostSupport.h"
#include "support/ScriptedPlayHead.h"
#include "support/TestHelpers.h"
#include <cmath>
#include <cstdlib>

using namespace kerfmill::test;

namespace
{
    constexpr juce::uint32 stateMagic = 0x21324356;

    /** One block of the plug-in's output; true when every sample is finite. */
    bool renderFinite (juce::AudioPluginInstance& plugin, int blockSize)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
        return allFinite (buffer);
    }

    /** Restores `state` as a host does, then prepares the plug-in to play in stereo at `rate`,
        following `playHead`. */
    void restoreAndPrepare (juce::AudioPluginInstance& plugin, const juce::XmlElement& state, ScriptedPlayHead& playHead,
                            double rate, int blockSize)
    {
        const auto block = makeHostBlock (state);
        plugin.setStateInformation (block.getData(), (int) block.getSize());

        playHead.sampleRate = rate;
        plugin.setPlayHead (&playHead);
        plugin.setPlayConfigDetails (2, 2, rate, blockSize);
        plugin.prepareToPlay (rate, blockSize);
    }
}

TEST (HostSideState, SavedStateRestoresIntoANewInstance)
{
    auto first = loadPlugin (48000.0, 512);
    ASSERT_NE (first, nullptr);

    // Edit a spread of parameters as a host would.
    const std::vector<std::pair<int, float>> edits { { 0, 4.0f / 35.0f }, { 17, 0.0f }, { 34, 1.0f }, { 50, 0.3f },
                                                     { 70, 1.0f }, { 80, 0.4f }, { 84, 0.6f }, { 86, 0.25f } };
    for (const auto& [index, value] : edits)
        first->getParameters()[index]->setValueNotifyingHost (value);
    pumpFor (100);

    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    ASSERT_NE (extractPluginState (saved), nullptr);

    auto second = loadPlugin (48000.0, 512);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    pumpFor (100);

    for (int i = 0; i < 91; ++i)
        EXPECT_NEAR (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue(), 1.0e-6f) << i;
}

// With no window open the framework runs the plug-in's message thread on a thread of its own,
// whose timers work on the state (queued snapshot writes, parameter flushes, undo steps). A host
// restores and saves from another thread, editing steps between the calls as its automation
// lanes would: every state it reads back is the one it set, and the plug-in survives.
TEST (HostSideState, StateCallsFromAHostThreadReadBackWhatWasSet)
{
    constexpr int numRounds = 150;
    constexpr int firstStepParameter = 16; // the steps' on/off lane

    auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    const auto initial = savePluginState (*plugin);
    ASSERT_NE (initial, nullptr);
    juce::MemoryBlock blocks[2];
    for (int k = 0; k < 2; ++k)
    {
        juce::XmlElement state (*initial);
        state.setAttribute ("presetName", "Host " + juce::String (k));
        state.setAttribute ("slice2", k == 0 ? 0.25 : 0.5);
        blocks[k] = makeHostBlock (state);
    }

    juce::StringArray wrongAnswers;
    callFromHostThread ([&]
    {
        auto& parameters = plugin->getParameters();
        const auto editSteps = [&] (int round)
        {
            for (int step = 0; step < 16; ++step)
                parameters[firstStepParameter + step]->setValueNotifyingHost ((float) ((round + step) % 2));
        };

        for (int round = 0; round < numRounds; ++round)
        {
            // Each edit queues a snapshot write that the plug-in's message thread applies, maybe
            // just as the next call replaces or saves the snapshots.
            editSteps (round);
            const auto& block = blocks[round % 2];
            plugin->setStateInformation (block.getData(), (int) block.getSize());
            editSteps (round + 1);

            juce::MemoryBlock saved;
            plugin->getStateInformation (saved);
            const auto answer = extractPluginState (saved);
            const auto expected = "Host " + juce::String (round % 2);
            // The step edits above mark the name as modified.
            if (answer == nullptr || ! answer->getStringAttribute ("presetName").startsWith (expected))
                wrongAnswers.add (juce::String (round) + ": " + (answer != nullptr ? answer->getStringAttribute ("presetName") : "no state"));
        }
    });

    EXPECT_TRUE (wrongAnswers.isEmpty()) << wrongAnswers.joinIntoString ("; ");
}

// With the window open, the plug-in's messages run on the host's own message thread, and this
// host (the framework's hosting) holds that thread's lock around a state call made from a worker
// thread. A save from a worker after the host changed a parameter holds the change, and comes
// back at once: nothing in it waits for the message thread the host holds.
TEST (HostSideState, AWorkerSavesTheLatestChangeWithTheWindowOpen)
{
    constexpr int directionParameter = 80;       // "SEQ Dir", 0..5
    constexpr float changedDirection = 0.8f;     // normalised: direction 4
    constexpr double saveBoundMs = 500.0;        // far below the second a wait would take

    getSettingsFile().deleteFile();
    auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    const auto initial = savePluginState (*plugin);
    ASSERT_NE (initial, nullptr);
    juce::XmlElement loaded (*initial);
    loaded.setAttribute ("presetName", "Loaded");
    loaded.setAttribute ("seq_dir", 1.0);
    const auto block = makeHostBlock (loaded);
    plugin->setStateInformation (block.getData(), (int) block.getSize());

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    {
        HostWindow window (*editor);
        pumpFor (300);

        // The host changes a parameter after its last state call, then saves from a worker.
        plugin->getParameters()[directionParameter]->setValueNotifyingHost (changedDirection);

        juce::MemoryBlock saved;
        double saveMs = 0.0;
        callFromHostThread ([&]
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            plugin->getStateInformation (saved);
            saveMs = juce::Time::getMillisecondCounterHiRes() - start;
        });

        const auto state = extractPluginState (saved);
        ASSERT_NE (state, nullptr);
        EXPECT_TRUE (state->getStringAttribute ("presetName").startsWith ("Loaded"));
        EXPECT_DOUBLE_EQ (state->getDoubleAttribute ("seq_dir"), 4.0);
        ASSERT_NE (state->getChildElement (0), nullptr);
        EXPECT_EQ (state->getChildElement (0)->getIntAttribute ("seq_dir"), 4);
        EXPECT_LT (saveMs, saveBoundMs);
    }

    editor.reset();
    plugin.reset();
}

TEST (HostSidePlayback, SlicesPlayInTimeWithTheHostTransport)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int sliceLength = 3000, plateau = 2500, samplesPerStep = 6000, probe = 1000;
    const auto level = [] (int slice) { return 0.05f * (float) (slice + 1); };

    const auto sample = writeWav (makeTempFolder ("host").getChildFile ("clicks.wav"), rate, 1, 16 * sliceLength,
                                  [&] (int, int i) { return i % sliceLength < plateau ? level (i / sliceLength) : 0.0f; });

    auto plugin = loadPlugin (rate, blockSize);
    ASSERT_NE (plugin, nullptr);

    juce::MemoryBlock initial;
    plugin->getStateInformation (initial);
    auto state = extractPluginState (initial);
    ASSERT_NE (state, nullptr);

    state->setAttribute ("samplepath", sample.getFullPathName());
    for (int n = 1; n <= 16; ++n)
    {
        state->setAttribute ("slice" + juce::String (n), (double) (n - 1) / 16.0);
        state->setAttribute ("grid_slicestep" + juce::String (n), (double) (n - 1));
    }
    for (auto* snapshot : state->getChildIterator())
        for (int n = 1; n <= 16; ++n)
            snapshot->setAttribute ("grid_slicestep" + juce::String (n), (double) (n - 1));

    ScriptedPlayHead playHead;
    restoreAndPrepare (*plugin, *state, playHead, rate, blockSize);

    const auto render = [&] (int numSamples)
    {
        std::vector<float> out;
        for (int done = 0; done < numSamples; done += blockSize)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            juce::MidiBuffer midi;
            plugin->processBlock (buffer, midi);
            playHead.advance (blockSize);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        return out;
    };

    // Stopped blocks while the sample is decoded and installed.
    for (int i = 0; i < 20; ++i)
    {
        render (blockSize);
        pumpFor (10);
    }

    playHead.playing = true;
    const auto out = render (17 * samplesPerStep);
    const auto first = std::find_if (out.begin(), out.end(), [] (float v) { return std::abs (v) > 0.01f; });
    ASSERT_NE (first, out.end());
    const auto origin = (int) std::distance (out.begin(), first);

    for (int step = 0; step < 16; ++step)
        EXPECT_NEAR (out[(size_t) (origin + step * samplesPerStep + probe)], level (step), 0.002f) << step;

    plugin->releaseResources();
}

// An export right after a project loads: with non-real-time processing the host renders the
// first bar at once, long before a 19-second sample could be decoded, and hears every sixteenth.
TEST (HostSidePlayback, AnOfflineRenderRightAfterARestorePlaysEverySixteenthOfTheFirstBar)
{
    constexpr double rate = 48000.0, sampleSeconds = 19.0, slicedSeconds = 2.0;
    constexpr int blockSize = 512, numSlices = 16, samplesPerStep = 6000;
    constexpr int onsetMargin = 1000;   // past the output's delay and the attack
    constexpr float heardLevel = 0.1f;
    const auto sample = writeWav (makeTempFolder ("host-offline").getChildFile ("long.wav"), rate, 1,
                                  (int) (sampleSeconds * rate), [] (int, int i) { return 0.5f * std::sin (0.03f * (float) i); });

    auto plugin = loadPlugin (rate, blockSize);
    ASSERT_NE (plugin, nullptr);
    auto state = savePluginState (*plugin);
    ASSERT_NE (state, nullptr);

    // 16 slices over the first two seconds, step n playing slice n.
    state->setAttribute ("samplepath", sample.getFullPathName());
    for (int n = 1; n <= numSlices; ++n)
        state->setAttribute ("slice" + juce::String (n), slicedSeconds / sampleSeconds * (n - 1) / numSlices);
    state->setAttribute ("sliceEnd", slicedSeconds / sampleSeconds);
    playSliceNOnStepN (*state, numSlices);

    plugin->setNonRealtime (true);
    ScriptedPlayHead playHead;
    restoreAndPrepare (*plugin, *state, playHead, rate, blockSize);

    playHead.playing = true;
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    while ((int) out.size() < numSlices * samplesPerStep)
    {
        buffer.clear();
        plugin->processBlock (buffer, midi);
        playHead.advance (blockSize);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }

    for (int step = 0; step < numSlices; ++step)
    {
        float loudest = 0.0f;
        for (int i = step * samplesPerStep + onsetMargin; i < (step + 1) * samplesPerStep; ++i)
            loudest = juce::jmax (loudest, std::abs (out[(size_t) i]));
        EXPECT_GT (loudest, heardLevel) << "sixteenth " << step + 1;
    }

    plugin->releaseResources();
}

TEST (HostSidePlayback, AFloatFileHoldingDamagedValuesPlaysThemAsSilence)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512, numSlices = 16, sliceLength = 3000;
    const auto sample = writeFloatWav (makeTempFolder ("host-hostile").getChildFile ("hostile.wav"), rate, 2,
                                       numSlices * sliceLength, hostileSample);

    auto plugin = loadPlugin (rate, blockSize);
    ASSERT_NE (plugin, nullptr);
    auto state = savePluginState (*plugin);
    ASSERT_NE (state, nullptr);
    state->setAttribute ("samplepath", sample.getFullPathName());
    for (int n = 1; n <= numSlices; ++n)
        state->setAttribute ("slice" + juce::String (n), (double) (n - 1) / numSlices);
    for (auto* element : { state.get(), state->getFirstChildElement() })
        for (int n = 1; n <= numSlices; ++n)
            element->setAttribute ("grid_slicestep" + juce::String (n), (double) (n - 1));

    ScriptedPlayHead playHead;
    restoreAndPrepare (*plugin, *state, playHead, rate, blockSize);

    const auto render = [&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);
        playHead.advance (blockSize);
        return buffer;
    };

    // Stopped blocks while the sample is decoded and installed.
    for (int i = 0; i < 20; ++i)
    {
        render();
        pumpFor (10);
    }

    // Every step once: the file's NaN, infinities and absurd value are silent, its loud value is
    // heard.
    playHead.playing = true;
    float peak = 0.0f;
    for (int done = 0; done < (numSlices + 1) * 6000; done += blockSize)
    {
        const auto buffer = render();
        ASSERT_TRUE (allFinite (buffer)) << "sample " << done;
        peak = juce::jmax (peak, buffer.getMagnitude (0, blockSize));
    }

    EXPECT_GT (peak, loudSample / 2.0f);
    EXPECT_LT (peak, 2.0f * loudSample);
    plugin->releaseResources();
}

TEST (HostSideState, SurvivesRandomAndMutatedStateBlocksAndLoadsAValidOneAfter)
{
    constexpr int numBlocks = 3000;
    constexpr int blockSize = 256;

    auto plugin = loadPlugin (48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    ScriptedPlayHead playHead;
    playHead.playing = true;
    plugin->setPlayHead (&playHead);
    plugin->setPlayConfigDetails (2, 2, 48000.0, blockSize);
    plugin->prepareToPlay (48000.0, blockSize);

    // The component's own stream of a valid state, to mutate.
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    const auto state = extractPluginState (saved);
    ASSERT_NE (state, nullptr);
    juce::MemoryBlock valid;
    juce::AudioProcessor::copyXmlToBinary (*state, valid);

    juce::Random random (1313);
    const auto randomBytes = [&] (juce::MemoryBlock& block, size_t from)
    {
        for (auto i = from; i < block.getSize(); ++i)
            block[i] = (char) random.nextInt (256);
    };

    for (int n = 0; n < numBlocks; ++n)
    {
        juce::MemoryBlock stream;
        switch (n % 3)
        {
            case 0: // anything at all
                stream.setSize ((size_t) random.nextInt (600));
                randomBytes (stream, 0);
                break;

            case 1: // a well-formed frame around random text
                stream.setSize (8 + (size_t) random.nextInt (600));
                randomBytes (stream, 8);
                static_cast<juce::uint32*> (stream.getData())[0] = juce::ByteOrder::swapIfBigEndian (stateMagic);
                static_cast<juce::uint32*> (stream.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) stream.getSize() - 8);
                break;

            default: // the valid state with a few bytes changed (half of them to bytes that are not UTF-8), maybe cut
                stream = valid;
                for (int k = 1 + random.nextInt (8); --k >= 0;)
                    stream[(size_t) random.nextInt ((int) stream.getSize())] = (char) (random.nextBool() ? 0x80 | random.nextInt (128)
                                                                                                          : random.nextInt (128));
                if (random.nextBool())
                    stream.setSize ((size_t) random.nextInt ((int) stream.getSize()));
                break;
        }

        const auto block = makeHostBlock (stream);
        plugin->setStateInformation (block.getData(), (int) block.getSize());

        if (n % 50 == 0)
        {
            ASSERT_TRUE (renderFinite (*plugin, blockSize)) << n;
            playHead.advance (blockSize);
        }
    }

    // A valid state still loads after all of that.
    state->setAttribute ("presetName", "After the storm");
    state->setAttribute ("seq_dir", 4.0);
    const auto good = makeHostBlock (*state);
    plugin->setStateInformation (good.getData(), (int) good.getSize());
    pumpFor (50);

    juce::MemoryBlock after;
    plugin->getStateInformation (after);
    const auto restored = extractPluginState (after);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getStringAttribute ("presetName"), "After the storm");
    EXPECT_NEAR (plugin->getParameters()[80]->getValue(), 0.8f, 1.0e-6f); // seq_dir 4 of 0..5
    EXPECT_TRUE (renderFinite (*plugin, blockSize));
    plugin->releaseResources();
}

namespace
{
    const char* const missingSampleTest = "HostSideMissingSample.RestoringAStateWhoseSampleIsMissingOpensNoWindow";

    /** The X server's window tree as text, or an empty string without a display. */
    juce::String windowTree()
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            return {};

        juce::ChildProcess xwininfo;
        if (! xwininfo.start (juce::StringArray { "xwininfo", "-root", "-tree" }))
            return {};
        return xwininfo.readAllProcessOutput();
    }
}

TEST (HostSideMissingSample, RestoringAStateWhoseSampleIsMissingOpensNoWindow)
{
    constexpr int blockSize = 512;
    auto plugin = loadPlugin (48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);

    juce::MemoryBlock initial;
    plugin->getStateInformation (initial);
    auto state = extractPluginState (initial);
    ASSERT_NE (state, nullptr);
    const auto missing = makeTempFolder ("host-missing").getChildFile ("moved away.wav");
    state->setAttribute ("samplepath", missing.getFullPathName());

    ScriptedPlayHead playHead;
    plugin->setPlayHead (&playHead);
    plugin->setPlayConfigDetails (2, 2, 48000.0, blockSize);
    const auto block = makeHostBlock (*state);
    plugin->setStateInformation (block.getData(), (int) block.getSize());
    plugin->prepareToPlay (48000.0, blockSize);

    // Past the 500 ms check, with blocks rendered as a host exporting the project would.
    playHead.playing = true;
    for (int i = 0; i < 80; ++i)
    {
        ASSERT_TRUE (renderFinite (*plugin, blockSize)) << i;
        playHead.advance (blockSize);
        pumpFor (10);
    }

    EXPECT_FALSE (windowTree().contains ("is missing")) << windowTree();

    // The next save still names the sample.
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    const auto restored = extractPluginState (saved);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getStringAttribute ("samplepath"), missing.getFullPathName());
    plugin->releaseResources();
}

TEST (HostSideMissingSample, AHostWithoutADisplaySurvivesTheSameRestore)
{
    // The test above again, in a process of its own with no display (a command-line export).
    const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
    unsetenv ("DISPLAY");
    juce::ChildProcess child;
    const auto started = child.start (juce::StringArray {
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
        juce::String ("--gtest_filter=") + missingSampleTest });
    if (display.isNotEmpty())
        setenv ("DISPLAY", display.toRawUTF8(), 1);
    ASSERT_TRUE (started);

    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (60000));
    // A crash prints no summary (and a signal does not show in the exit code here).
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test.")) << output;
    EXPECT_EQ (child.getExitCode(), 0u) << output;
}
