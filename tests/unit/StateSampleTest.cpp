// The sample a state names: kept when a state names none, reported when missing or unusable.
#include "StateTestRig.h"

using namespace kerfmill::test;
using namespace kerfmill::test::state;

TEST (State, StateWithoutASampleKeepsTheLoadedSampleForTheNextSave)
{
    KerfmillAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    const auto sample = writeWav (makeTempFolder ("kept").getChildFile ("kept.wav"), 48000.0, 1, 4800,
                                  [] (int, int i) { return (float) (i % 50) / 100.0f; });
    processor.loadingNewSample (sample);
    ASSERT_TRUE (pumpUntil ([&] { return ! processor.engine->isDecoding(); }));
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi); // installs the sample
    ASSERT_DOUBLE_EQ (processor.engine->getSampleLength(), 4800.0);

    // A pattern-only preset: no samplepath attribute, or an empty one.
    for (const auto* samplePath : { (const char*) nullptr, "" })
    {
        auto preset = processor.getXmlStateForSaveingPreset();
        preset.removeAttribute ("samplepath");
        if (samplePath != nullptr)
            preset.setAttribute ("samplepath", samplePath);
        processor.loadStateFromXML (&preset);

        EXPECT_EQ (processor.currentSamplePath.toString(), sample.getFullPathName());
        EXPECT_EQ (processor.sampleDisplayName.toString(), "kept.wav");
        EXPECT_EQ (processor.getXmlStateForSaveingPreset().getStringAttribute ("samplepath"), sample.getFullPathName());
        EXPECT_FALSE (processor.engine->isSampleLoadPending());
        EXPECT_DOUBLE_EQ (processor.engine->getSampleLength(), 4800.0);
    }
}

TEST (State, MissingSampleIsReportedWithoutAWindowAndKeptForTheNextSave)
{
    const auto folder = makeTempFolder ("missing");
    const auto missing = folder.getChildFile ("moved away.wav");
    const auto present = writeWav (folder.getChildFile ("present.wav"), 48000.0, 1, 480, [] (int, int) { return 0.1f; });

    KerfmillAudioProcessor processor;
    auto state = processor.getXmlStateForSaveingPreset();
    state.setAttribute ("samplepath", missing.getFullPathName());
    processor.loadStateFromXML (&state);

    // The check runs 500 ms after the load: it reports the path and opens nothing.
    pumpFor (300);
    EXPECT_TRUE (processor.missingSamplePath.toString().isEmpty());
    ASSERT_TRUE (pumpUntil ([&] { return processor.missingSamplePath.toString().isNotEmpty(); }, 2000));
    EXPECT_EQ (processor.missingSamplePath.toString(), missing.getFullPathName());
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0);
    EXPECT_EQ (processor.getXmlStateForSaveingPreset().getStringAttribute ("samplepath"), missing.getFullPathName());
    EXPECT_EQ (KerfmillAudioProcessor::getMissingSampleTitle (processor.missingSamplePath.toString()),
               "\"moved away.wav\" is missing. Please select it manually.");

    // Picking a file (the editor's chooser answers through loadingNewSample) clears the report.
    processor.loadingNewSample (present);
    EXPECT_TRUE (processor.missingSamplePath.toString().isEmpty());
    EXPECT_EQ (processor.sampleDisplayName.toString(), "present.wav");

    // A newer load within 500 ms stops the check of the earlier one: a state naming no sample
    // never asks about an empty path, and one naming an existing file clears the report.
    for (const auto& newer : { juce::String(), present.getFullPathName() })
    {
        processor.missingSamplePath = "";
        processor.loadStateFromXML (&state);
        pumpFor (100);
        auto next = processor.getXmlStateForSaveingPreset();
        next.setAttribute ("samplepath", newer);
        processor.loadStateFromXML (&next);
        pumpFor (800);
        EXPECT_TRUE (processor.missingSamplePath.toString().isEmpty()) << newer;
        EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0);
    }
    EXPECT_EQ (processor.sampleDisplayName.toString(), "present.wav");
}

namespace
{
    /** Sample files that cannot be used, each named by a state: a missing one, and some that
        exist. */
    struct UnusableSample
    {
        const char* name;
        juce::File file;
    };

    std::vector<UnusableSample> makeUnusableSamples (const juce::File& folder)
    {
        constexpr double slowRate = 8000.0;
        auto garbage = folder.getChildFile ("garbage.wav");
        garbage.replaceWithText ("no audio in here");
        auto directory = folder.getChildFile ("directory.wav");
        directory.createDirectory();

        return {
            { "missing", folder.getChildFile ("gone.wav") },
            { "a device", juce::File ("/dev/zero") },
            { "a directory", directory },
            { "30.1 seconds", writeWav (folder.getChildFile ("long.wav"), slowRate, 1, (int) (slowRate * 30.1), [] (int, int) { return 0.1f; }) },
            { "no audio", garbage },
            // 29 s of 16 channels at 192 kHz: the header reads well, the decoded audio would not fit.
            { "too big to decode", writeClaimingWav (folder.getChildFile ("wide.wav"), 192000u, 16, 8, 16u * 5568000u) },
        };
    }

    /** Restores a state naming `samplePath`: through the host's block or as a preset or a paste. */
    void restoreNamingSample (KerfmillAudioProcessor& processor, const juce::String& samplePath, bool throughHost)
    {
        auto state = processor.getXmlStateForSaveingPreset();
        state.setAttribute ("samplepath", samplePath);

        if (throughHost)
        {
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (state, block);
            processor.setStateInformation (block.getData(), (int) block.getSize());
        }
        else
        {
            processor.loadStateFromXML (&state);
        }
    }

    void renderBlock (KerfmillAudioProcessor& processor)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    /** Loads `file` as the user would and installs it; true when it plays. */
    bool playSample (KerfmillAudioProcessor& processor, const juce::File& file)
    {
        processor.loadingNewSample (file);
        if (! pumpUntil ([&] { return ! processor.engine->isDecoding(); }))
            return false;
        renderBlock (processor);
        return ! processor.engine->isSampleLoadPending();
    }
}

TEST (State, UnusableSampleIsOfferedLikeAMissingOneWhileThePlayingSampleKeepsItsName)
{
    const auto folder = makeTempFolder ("unusable");
    const auto playing = writeWav (folder.getChildFile ("playing.wav"), 48000.0, 1, 4800, [] (int, int) { return 0.2f; });

    KerfmillAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (playSample (processor, playing));

    bool throughHost = false;
    for (const auto& c : makeUnusableSamples (folder))
    {
        throughHost = ! throughHost;
        restoreNamingSample (processor, c.file.getFullPathName(), throughHost);
        ASSERT_TRUE (pumpUntil ([&] { return processor.missingSamplePath.toString() == c.file.getFullPathName(); }, 5000)) << c.name;
        renderBlock (processor);

        // What plays, what the window shows and what is saved agree; the chooser names the file.
        EXPECT_DOUBLE_EQ (processor.engine->getSampleLength(), 4800.0) << c.name;
        EXPECT_EQ (processor.currentSamplePath.toString(), playing.getFullPathName()) << c.name;
        EXPECT_EQ (processor.sampleDisplayName.toString(), "playing.wav") << c.name;
        EXPECT_EQ (processor.getXmlStateForSaveingPreset().getStringAttribute ("samplepath"), playing.getFullPathName()) << c.name;
        EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0) << c.name;
    }
}

TEST (State, UnusableSampleRestoredWithNothingPlayingIsKeptForTheNextSave)
{
    // As when a project is opened again: nothing played before, so the state's path stays.
    const auto folder = makeTempFolder ("unusable-fresh");

    for (const auto& c : makeUnusableSamples (folder))
    {
        KerfmillAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        restoreNamingSample (processor, c.file.getFullPathName(), true);
        ASSERT_TRUE (pumpUntil ([&] { return processor.missingSamplePath.toString() == c.file.getFullPathName(); }, 5000)) << c.name;
        renderBlock (processor);

        EXPECT_DOUBLE_EQ (processor.engine->getSampleLength(), 0.0) << c.name;
        EXPECT_EQ (processor.sampleDisplayName.toString(), "--------") << c.name;
        EXPECT_EQ (processor.getXmlStateForSaveingPreset().getStringAttribute ("samplepath"), c.file.getFullPathName()) << c.name;
    }
}

TEST (State, UnusableSampleRightAfterAnotherStateNamesTheSampleThatPlays)
{
    // Presets stepped through faster than the check's delay: the check of the earlier one never
    // runs, yet the name that comes back is that of the sample the engine installed.
    const auto folder = makeTempFolder ("unusable-quick");
    const auto first = writeWav (folder.getChildFile ("first.wav"), 48000.0, 1, 4800, [] (int, int) { return 0.2f; });
    const auto second = writeWav (folder.getChildFile ("second.wav"), 48000.0, 1, 2400, [] (int, int) { return 0.3f; });
    const juce::File device ("/dev/zero");

    for (const auto installedBetween : { true, false })
    {
        KerfmillAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        ASSERT_TRUE (playSample (processor, first));

        restoreNamingSample (processor, second.getFullPathName(), false);
        ASSERT_TRUE (pumpUntil ([&] { return ! processor.engine->isDecoding(); }));
        if (installedBetween)
            renderBlock (processor);

        restoreNamingSample (processor, device.getFullPathName(), false);
        ASSERT_TRUE (pumpUntil ([&] { return processor.missingSamplePath.toString() == device.getFullPathName(); }, 5000));
        renderBlock (processor);

        const auto& expected = installedBetween ? second : first;
        EXPECT_DOUBLE_EQ (processor.engine->getSampleLength(), installedBetween ? 2400.0 : 4800.0);
        EXPECT_EQ (processor.currentSamplePath.toString(), expected.getFullPathName());
        EXPECT_EQ (processor.sampleDisplayName.toString(), expected.getFileName());
    }
}
