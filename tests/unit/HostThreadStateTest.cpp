#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "editor/SeqDirButton.h"
#include "support/EditorTestHelpers.h"
#include "support/MessageThreadProbe.h"
#include "support/TestHelpers.h"
#include <cmath>
#include <thread>

using namespace kerfmill::test;

namespace
{
    constexpr int stepWithSlice = 2;
    constexpr float sliceOfThatStep = 7.0f;
    constexpr int numSetSlices = 5;

    /** A host block with the processor's state under another preset name, with five equal slices,
        another slice on one step (in the parameters and in the current snapshot, snapshot 0),
        mono off and direction `direction`. */
    juce::MemoryBlock makeHostState (KerfmillAudioProcessor& processor, const juce::String& presetName,
                                     float direction = 1.0f)
    {
        auto state = processor.getXmlStateForSaveingPreset();
        state.setAttribute ("presetName", presetName);
        state.setAttribute ("monomode", 0.0);
        for (int n = 1; n <= SliceData::maxSlices; ++n)
            state.setAttribute (SliceData::sliceId (n),
                                n <= numSetSlices ? (double) (n - 1) / numSetSlices : SliceData::emptySlot);

        const auto sliceId = processor.stateParamIds[ParamIndex::sliceStep + stepWithSlice];
        const auto directionId = processor.stateParamIds[ParamIndex::seqDir];
        state.setAttribute (sliceId, (double) sliceOfThatStep);
        state.setAttribute (directionId, (double) direction);
        if (auto* current = state.getChildElement (0))
        {
            current->setAttribute (sliceId, (int) sliceOfThatStep);
            current->setAttribute (directionId, (int) direction);
        }

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        return block;
    }

    std::unique_ptr<juce::XmlElement> stateIn (const juce::MemoryBlock& block)
    {
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    juce::String presetNameIn (const juce::MemoryBlock& block)
    {
        const auto state = stateIn (block);
        return state != nullptr ? state->getStringAttribute ("presetName") : juce::String ("no state");
    }

    float plainValue (KerfmillAudioProcessor& processor, int index)
    {
        return processor.getValueTreeState().getRawParameterValue (processor.stateParamIds[index])->load();
    }

    void setOnHostThread (KerfmillAudioProcessor& processor, int index, float plain)
    {
        auto* parameter = processor.getParameterByIndex (index);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    /** Runs `call` on a thread of the host's own while this thread, the message thread, waits
        for it: nothing of the message thread's runs meanwhile, as when the host holds it. */
    void whileTheMessageThreadIsHeld (const std::function<void()>& call)
    {
        std::thread (call).join();
    }

    /** Counts the parameter changes the processor reports to its host. */
    struct ReportedChanges : juce::AudioProcessorListener
    {
        explicit ReportedChanges (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
        ~ReportedChanges() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { count.fetch_add (1); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        juce::AudioProcessor& processor;
        std::atomic<int> count { 0 };
    };
}

// A host sets a state from its own thread and reads it back at once, while the message thread
// is held. The set is played before it returns (parameters, the engine's snapshot, slices and
// mono switch) and the get answers it; the message thread's own objects follow at its next turn,
// and only the message thread touches them.
TEST (HostThreadState, ASetPlaysBeforeItReturnsAndTheMessageThreadFollows)
{
    KerfmillAudioProcessor processor;
    MessageThreadProbe slices (processor.sliceData.slicePoints);
    const auto set = makeHostState (processor, "Round trip");

    juce::MemoryBlock readBack;
    whileTheMessageThreadIsHeld ([&]
    {
        processor.setStateInformation (set.getData(), (int) set.getSize());
        processor.getStateInformation (readBack);
    });

    EXPECT_EQ (presetNameIn (readBack), "Round trip");
    EXPECT_FLOAT_EQ (plainValue (processor, ParamIndex::sliceStep + stepWithSlice), sliceOfThatStep);

    const auto& store = processor.engine->getPatternStore();
    EXPECT_EQ (store.snapshots[0].sliceStep[(size_t) stepWithSlice].load(), (int) sliceOfThatStep);
    EXPECT_DOUBLE_EQ (store.slicePositions[numSetSlices - 1].load(), (double) (numSetSlices - 1) / numSetSlices);
    EXPECT_FALSE (processor.engine->getSequencer().isMonoMode.load());

    EXPECT_TRUE (pumpUntil ([&] { return processor.currentPresetName.toString() == "Round trip"; }));
    EXPECT_NEAR (processor.sliceData.readPoints().starts[numSetSlices - 1], (double) (numSetSlices - 1) / numSetSlices, 1.0e-9);
    EXPECT_EQ ((int) store.snapshots[0].state.getProperty (processor.stateParamIds[ParamIndex::sliceStep + stepWithSlice]),
               (int) sliceOfThatStep);

    EXPECT_GT (slices.getChanges(), 0);
    EXPECT_EQ (slices.getChangesOffTheMessageThread(), 0) << "the slice model was changed off the message thread";
}

// A host changes a parameter right after a set returns, before the message thread has taken the
// set: the change is in the next get, in the parameter and in the snapshot that plays, and the
// message thread taking the set later keeps it.
TEST (HostThreadState, AHostChangeAfterASetOutlivesTheMessageThreadTakingIt)
{
    constexpr float setDirection = 1.0f, laterDirection = 4.0f;
    KerfmillAudioProcessor processor;
    const auto set = makeHostState (processor, "Set", setDirection);
    const auto directionId = processor.stateParamIds[ParamIndex::seqDir];

    juce::MemoryBlock answer;
    whileTheMessageThreadIsHeld ([&]
    {
        processor.setStateInformation (set.getData(), (int) set.getSize());
        setOnHostThread (processor, ParamIndex::seqDir, laterDirection);
        processor.getStateInformation (answer);
    });

    const auto state = stateIn (answer);
    ASSERT_NE (state, nullptr);
    EXPECT_DOUBLE_EQ (state->getDoubleAttribute (directionId), laterDirection);
    ASSERT_NE (state->getChildElement (0), nullptr);
    EXPECT_EQ (state->getChildElement (0)->getIntAttribute (directionId), (int) laterDirection);

    ASSERT_TRUE (pumpUntil ([&] { return processor.currentPresetName.toString() == "Set"; }));
    pumpFor (3 * KerfmillAudioProcessor::audioThreadRequestIntervalMs);

    EXPECT_FLOAT_EQ (plainValue (processor, ParamIndex::seqDir), laterDirection);
    const auto& current = processor.engine->getPatternStore().snapshots[0];
    EXPECT_EQ (current.seqDir.load(), (int) laterDirection);
    EXPECT_EQ ((int) current.state.getProperty (directionId), (int) laterDirection);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    EXPECT_EQ (stateIn (saved)->getChildElement (0)->getIntAttribute (directionId), (int) laterDirection);
}

// A host sets a state from its own thread, and before the message thread's next turn takes it,
// the host edits a level on its UI thread (the message thread), which brings the snapshot trees
// in line with the journal: the set's own parameter writes among them, journalled before the set
// filled what plays. What plays stays the set's, lanes no parameter carries included: until the
// message thread takes the set, its own tree of the snapshot is older than what plays, and nothing
// plays from it; once taken, the set and the edit both play.
TEST (HostThreadState, AnEditOnTheMessageThreadBeforeItTakesASetKeepsWhatTheSetPlays)
{
    constexpr int stepWithPitch = 2, setPitch = 67, defaultPitch = 60;
    constexpr float setLevel = 0.5f, editedLevel = 0.25f;
    KerfmillAudioProcessor processor;

    // Snapshot 0, the one selected: a pitch (a lane no host parameter carries) and a level (one
    // that the set's parameters carry too, so the set writes it through the parameters).
    auto state = processor.getXmlStateForSaveingPreset();
    state.setAttribute ("presetName", "Set");
    const auto levelId = processor.stateParamIds[ParamIndex::volStep];
    state.setAttribute (levelId, (double) setLevel);
    auto* selected = state.getChildElement (0);
    ASSERT_NE (selected, nullptr);
    selected->setAttribute (levelId, (double) setLevel);
    selected->setAttribute ("grid_pitchstep" + juce::String (stepWithPitch + 1), setPitch);
    juce::MemoryBlock set;
    juce::AudioProcessor::copyXmlToBinary (state, set);

    const auto& playing = processor.engine->getPatternStore().snapshots[0];
    ASSERT_EQ (playing.pitchStep[(size_t) stepWithPitch].load(), defaultPitch);

    whileTheMessageThreadIsHeld ([&] { processor.setStateInformation (set.getData(), (int) set.getSize()); });
    ASSERT_NE (processor.currentPresetName.toString(), "Set") << "the message thread took the set already";
    EXPECT_EQ (playing.pitchStep[(size_t) stepWithPitch].load(), setPitch);

    auto* otherLevel = processor.getParameterByIndex (ParamIndex::volStep + 5);
    otherLevel->setValueNotifyingHost (otherLevel->convertTo0to1 (editedLevel));

    EXPECT_EQ (playing.pitchStep[(size_t) stepWithPitch].load(), setPitch) << "the message thread's older tree played before it took the set";
    EXPECT_DOUBLE_EQ (playing.volStep[0].load(), (double) setLevel);
    EXPECT_DOUBLE_EQ (playing.volStep[5].load(), (double) editedLevel);

    ASSERT_TRUE (pumpUntil ([&] { return processor.currentPresetName.toString() == "Set"; }));
    EXPECT_EQ (playing.pitchStep[(size_t) stepWithPitch].load(), setPitch);
    EXPECT_DOUBLE_EQ (playing.volStep[5].load(), (double) editedLevel);
    EXPECT_EQ ((int) playing.state.getProperty ("grid_pitchstep" + juce::String (stepWithPitch + 1)), setPitch);
}

// Two sets in a row while the message thread is held: the second is what a get answers, what
// plays, and what the message thread takes; the first is never taken after it.
TEST (HostThreadState, TwoSetsInARowLeaveTheSecond)
{
    KerfmillAudioProcessor processor;
    const auto first = makeHostState (processor, "First", 2.0f);
    const auto second = makeHostState (processor, "Second", 3.0f);

    juce::MemoryBlock answer;
    whileTheMessageThreadIsHeld ([&]
    {
        processor.setStateInformation (first.getData(), (int) first.getSize());
        processor.setStateInformation (second.getData(), (int) second.getSize());
        processor.getStateInformation (answer);
    });

    EXPECT_EQ (presetNameIn (answer), "Second");
    EXPECT_FLOAT_EQ (plainValue (processor, ParamIndex::seqDir), 3.0f);

    juce::StringArray namesShown;
    pumpUntil ([&]
    {
        namesShown.addIfNotAlreadyThere (processor.currentPresetName.toString());
        return processor.currentPresetName.toString() == "Second";
    });
    pumpFor (3 * KerfmillAudioProcessor::audioThreadRequestIntervalMs);

    EXPECT_EQ (processor.currentPresetName.toString(), "Second");
    EXPECT_FALSE (namesShown.contains ("First"));
    EXPECT_EQ (processor.engine->getPatternStore().snapshots[0].seqDir.load(), 3);
}

// With the window open, a set from a host's thread, or from the host on the message thread (its
// UI thread), reaches the window's controls at the message thread's next turn, and the host hears
// of none of it, neither during the set (a host may hold a lock of its own there and take it
// again when it hears of an edit) nor afterwards: it reads back what it set.
TEST (HostThreadState, TheWindowShowsASetWithoutReportingEditsToTheHost)
{
    for (const bool onMessageThread : { false, true })
    {
        SCOPED_TRACE (onMessageThread ? "set on the message thread" : "set on a host's thread");
        const int direction = onMessageThread ? 4 : 5;
        KerfmillAudioProcessor processor;
        KerfmillAudioProcessorEditor editor (processor, processor.meterLeft, processor.meterRight);
        auto* directions = findChild<SeqDirButton> (editor);
        ASSERT_NE (directions, nullptr);
        const auto set = makeHostState (processor, "Shown", (float) direction);
        pumpFor (50);

        ReportedChanges reported (processor);
        if (onMessageThread)
            processor.setStateInformation (set.getData(), (int) set.getSize());
        else
            whileTheMessageThreadIsHeld ([&] { processor.setStateInformation (set.getData(), (int) set.getSize()); });
        EXPECT_EQ (reported.count.load(), 0) << "the host heard of its own set during it";

        EXPECT_TRUE (pumpUntil ([&] { return editor.getMenuPanel().presetButton.getButtonText() == "Shown"; }));
        EXPECT_TRUE (pumpUntil ([&] { return directions->dirButtons[(size_t) direction].getToggleState(); }))
            << "the window's direction switches do not show the set's direction";
        pumpFor (10 * KerfmillAudioProcessor::audioThreadRequestIntervalMs);
        EXPECT_EQ (reported.count.load(), 0) << "the host heard of its own set's parameters as edits";
    }
}

// While the message thread is held, a get answers every change made before it: the message
// thread's edits (name, slice, mono switch, a step) and a host's change on its own thread, in
// the parameters and in the snapshot that plays.
TEST (HostThreadState, AGetAnswersEveryChangeMadeBeforeIt)
{
    KerfmillAudioProcessor processor;
    const auto levelId = processor.stateParamIds[ParamIndex::volStep + 3];
    const auto directionId = processor.stateParamIds[ParamIndex::seqDir];

    processor.currentPresetName = "Edited";
    processor.currentPresetPath = "/presets/Edited.zip";
    processor.sliceData.slicePoints.setProperty (SliceData::sliceId (1), 0.125, nullptr);
    processor.getValueTreeState().state.getChildWithName (ZvParamBase::uiStateType).setProperty (ZvParamBase::monoModeId, 0.0, nullptr);
    processor.setValueToValueTree (ParamIndex::volStep + 3, 0.5f);

    juce::MemoryBlock answer;
    whileTheMessageThreadIsHeld ([&]
    {
        setOnHostThread (processor, ParamIndex::seqDir, 2.0f);
        processor.getStateInformation (answer);
    });

    const auto state = stateIn (answer);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("presetName"), "Edited");
    EXPECT_EQ (state->getStringAttribute ("lastPresetFolder"), "/presets/Edited.zip");
    EXPECT_DOUBLE_EQ (state->getDoubleAttribute ("slice1"), 0.125);
    EXPECT_DOUBLE_EQ (state->getDoubleAttribute ("monomode", -1.0), 0.0);
    EXPECT_DOUBLE_EQ (state->getDoubleAttribute (levelId), 0.5);
    EXPECT_DOUBLE_EQ (state->getDoubleAttribute (directionId), 2.0);

    const auto* current = state->getChildElement (0);
    ASSERT_NE (current, nullptr);
    EXPECT_DOUBLE_EQ (current->getDoubleAttribute (levelId), 0.5);
    EXPECT_EQ (current->getIntAttribute (directionId), 2);

    // The message thread's own save, once it runs, says the same.
    pumpFor (3 * KerfmillAudioProcessor::audioThreadRequestIntervalMs);
    const auto saved = processor.getXmlStateForSaveingPreset();
    EXPECT_TRUE (saved.isEquivalentTo (state.get(), false));
}

// Hosts prepare from a thread of their own as well, and a new rate reloads the sample and the
// preview, whose files the message thread sets when the user picks them. No pick is read
// half-written, and the sample picked last plays at the rate prepared last.
TEST (HostThreadState, PreparingFromAHostThreadWhileSamplesArePicked)
{
    constexpr int minPicks = 50, maxPreparePairs = 5000;
    constexpr double fileRate = 44100.0, lastRate = 48000.0;
    constexpr int shortLength = 4410, longLength = 8820;
    const auto tone = [] (int, int i) { return 0.25f * (float) std::sin (0.01 * i); };

    KerfmillAudioProcessor processor;
    const auto folder = makeTempFolder ("host-prepare");
    const juce::File files[] = { writeWav (folder.getChildFile ("short.wav"), fileRate, 1, shortLength, tone),
                                 writeWav (folder.getChildFile ("long.wav"), fileRate, 1, longLength, tone) };
    processor.prepareToPlay (96000.0, 512);

    std::atomic<int> picks { 0 };
    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        for (int n = 0; n < maxPreparePairs && picks.load (std::memory_order_relaxed) < minPicks; ++n)
        {
            processor.prepareToPlay (fileRate, 512);
            processor.prepareToPlay (lastRate, 512);
        }
        done.store (true, std::memory_order_release);
    });

    for (int pick = 0; ! done.load (std::memory_order_acquire); ++pick)
    {
        processor.loadingNewSample (files[pick % 2]);
        processor.requestPreview (files[(pick + 1) % 2]);
        picks.fetch_add (1, std::memory_order_relaxed);
        pumpFor (1);
    }
    host.join();

    processor.loadingNewSample (files[1]);
    ASSERT_TRUE (pumpUntil ([&] { return ! processor.engine->isDecoding(); }));
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi); // installs the decoded sample
    EXPECT_DOUBLE_EQ (processor.engine->getSampleLength(), longLength * lastRate / fileRate);
}
