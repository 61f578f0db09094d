#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/ZvPresetArchiveBuilder.h"
#include "core/ZvPresetStore.h"
#include "editor/PatternButtonPanel.h"
#include "editor/PluginEditor.h"
#include "editor/SeqCtrlPanel.h"
#include "platform/CrashSafeFileWriter.h"
#include "support/EditorTestHelpers.h"
#include "support/HangWatchdog.h"
#include "support/HostStateBlocks.h"
#include "support/HostSavingLoop.h"
#include "support/TestHelpers.h"
#include "support/WrapperRulesHost.h"
#include <mutex>
#include <thread>

using namespace kerfmill::test;

// Every change of the state passes one door: host sets and the message thread's changes are
// ordered by one lock, a change made after a host's set applies on top of it, no lock of the
// plug-in is held while it calls into the host, and a host's own set reports nothing.
namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;

    /** Runs `call` on a thread of the host's own while this thread, the message thread, waits
        for it: nothing of the message thread's runs meanwhile, as when the host holds it. */
    void whileTheMessageThreadIsHeld (const std::function<void()>& call)
    {
        std::thread (call).join();
    }

    void setOnHostThread (KerfmillAudioProcessor& processor, const juce::MemoryBlock& block)
    {
        whileTheMessageThreadIsHeld ([&] { processor.setStateInformation (block.getData(), (int) block.getSize()); });
    }

    std::unique_ptr<juce::XmlElement> save (KerfmillAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    juce::String stepId (const char* lane, int step) { return lane + juce::String (step + 1); }

    /** A level that tells snapshot k apart, exact in binary. */
    double levelOfSnapshot (int k) { return 0.0625 * (k + 1); }

    /** The processor's state with every snapshot k holding levelOfSnapshot (k) on all 16 steps. */
    juce::XmlElement stateWithDistinctSnapshots (KerfmillAudioProcessor& processor)
    {
        auto state = processor.getXmlStateForSaveingPreset();
        int k = 0;
        for (auto* snapshot : state.getChildIterator())
        {
            for (int step = 0; step < StepData::numSteps; ++step)
                snapshot->setAttribute (stepId ("grid_volstep", step), levelOfSnapshot (k));
            ++k;
        }

        for (int step = 0; step < StepData::numSteps; ++step)
            state.setAttribute (stepId ("grid_volstep", step), levelOfSnapshot (0));
        state.setAttribute ("ptrn_snap", 0);
        return state;
    }

    /** A save that names snapshot k must hold snapshot k's levels in its parameters, all 16 of
        them alike, as every change below leaves them. */
    juce::String levelsAgreeWithTheNamedSnapshot (const juce::XmlElement& state)
    {
        const auto k = state.getIntAttribute ("ptrn_snap", -1);
        const auto* snapshot = state.getChildElement (k);
        if (snapshot == nullptr)
            return "no snapshot " + juce::String (k);

        const auto first = state.getDoubleAttribute (stepId ("grid_volstep", 0));
        for (int step = 0; step < StepData::numSteps; ++step)
        {
            const auto id = stepId ("grid_volstep", step);
            if (state.getDoubleAttribute (id) != first)
                return "snapshot " + juce::String (k) + ": level of step 1 " + juce::String (first) + ", of step "
                       + juce::String (step + 1) + " " + state.getStringAttribute (id);
            if (snapshot->getDoubleAttribute (id) != first)
                return "snapshot " + juce::String (k) + ": parameter " + id + " " + juce::String (first)
                       + ", the snapshot's " + snapshot->getStringAttribute (id);
        }

        return {};
    }
}

//==============================================================================
// A host that takes one lock of its own around each set on a worker thread and again whenever it
// hears of an edit, while the window loads states, edits parameters as its controls do, selects
// snapshots and undoes. The host's thread hears nothing during its set, and no lock of the
// plug-in is held while the message thread tells the host of an edit, so neither side waits for
// the other for good.
TEST (StateDoor, AHostThatLocksAroundItsSetsNeverHangsAgainstTheWindow)
{
    KerfmillAudioProcessor processor;
    auto editor = std::make_unique<KerfmillAudioProcessorEditor> (processor, processor.meterLeft, processor.meterRight);
    auto* snapshots = findChild<PatternButtonPanel> (*editor);
    ASSERT_NE (snapshots, nullptr);

    std::array<juce::XmlElement, 2> states { processor.getXmlStateForSaveingPreset(), processor.getXmlStateForSaveingPreset() };
    for (size_t i = 0; i < states.size(); ++i)
    {
        states[i].setAttribute ("presetName", "State " + juce::String ((int) i));
        states[i].setAttribute ("seq_strt", (double) (i + 1));
        states[i].setAttribute ("ptrn_snap", (double) (2 * i));
    }
    const std::array<juce::MemoryBlock, 2> blocks { hostBlockOf (states[0]), hostBlockOf (states[1]) };

    struct Host : juce::AudioProcessorListener, juce::AudioProcessorParameter::Listener
    {
        void edit()
        {
            const std::lock_guard<std::recursive_mutex> held (lock);
            countIfOnWorker();
        }

        void countIfOnWorker()
        {
            if (std::this_thread::get_id() == worker.load())
                heardOnWorker.fetch_add (1);
        }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { edit(); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { edit(); }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { edit(); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { edit(); }

        // Listens to each parameter as a window's control does.
        void parameterValueChanged (int, float) override { countIfOnWorker(); }
        void parameterGestureChanged (int, bool) override { countIfOnWorker(); }

        std::recursive_mutex lock;
        std::atomic<std::thread::id> worker {};
        std::atomic<int> heardOnWorker { 0 };
    } host;

    processor.addListener (&host);
    for (auto* parameter : processor.getParameters())
        parameter->addListener (&host);

    constexpr int minSets = 20;
    constexpr juce::uint32 runMs = 3000, maxRunMs = 45000;
    std::atomic<bool> done { false };
    std::atomic<int> sets { 0 };
    std::thread worker ([&]
    {
        host.worker = std::this_thread::get_id();
        for (int i = 0; ! done; ++i)
        {
            {
                const std::lock_guard<std::recursive_mutex> held (host.lock);
                processor.setStateInformation (blocks[(size_t) (i % 2)].getData(), (int) blocks[(size_t) (i % 2)].getSize());
            }

            sets.fetch_add (1, relaxed);
            std::this_thread::sleep_for (std::chrono::microseconds (50));
        }
    });

    {
        // Three seconds, longer where sets are slow (under a sanitizer on a loaded machine),
        // until enough of the host's sets have fallen between the window's changes.
        const HangWatchdog watchdog ("the window against a host holding its own lock around its sets", 60000);
        auto* level = processor.getParameterByIndex (ParamIndex::volStep + 4);
        const auto start = juce::Time::getMillisecondCounter();
        auto running = [&]
        {
            const auto elapsed = juce::Time::getMillisecondCounter() - start;
            return elapsed < runMs || (sets.load (relaxed) < minSets && elapsed < maxRunMs);
        };

        for (int round = 0; running(); ++round)
        {
            switch (round % 5)
            {
                case 0: processor.loadStateFromXML (&states[(size_t) (round % 2)]); break;
                case 1: snapshots->getButton (round % StepData::numSnapshots).onClick(); break;
                case 2: processor.undoManager.undo(); break;
                default:
                    // A drag of a control, as the window's attachments make it.
                    processor.runWindowEdit ([&] { level->beginChangeGesture(); });
                    processor.runWindowEdit ([&] { level->setValueNotifyingHost ((float) (round % 7) / 7.0f); });
                    processor.runWindowEdit ([&] { level->endChangeGesture(); });
                    break;
            }

            pumpFor (1);
        }

        done = true;
        worker.join();
    }

    for (auto* parameter : processor.getParameters())
        parameter->removeListener (&host);
    processor.removeListener (&host);

    EXPECT_GE (sets.load(), minSets);
    EXPECT_EQ (host.heardOnWorker.load(), 0) << "a set on the host's thread called a listener of the host or of a parameter";
}

//==============================================================================
// The user edits the start step, then a host restores a state (another start step); undo and
// redo pressed before the message thread's next turn take the host's state first, which begins
// a fresh history: neither reaches past the load, and every save holds the host's state whole.
TEST (StateDoor, UndoAndRedoRightAfterAHostSetLeaveTheSetWhole)
{
    constexpr double hostStart = 2.0;
    KerfmillAudioProcessor processor;

    processor.setValueToValueTree (ParamIndex::seqStart, 5.0f);
    ASSERT_TRUE (pumpUntil ([&] { return processor.undoManager.canUndo(); }));
    pumpFor (2 * KerfmillAudioProcessor::undoTransactionDelayMs + 100);

    auto state = processor.getXmlStateForSaveingPreset();
    state.setAttribute ("presetName", "B");
    state.setAttribute ("seq_strt", hostStart);
    state.getChildElement (0)->setAttribute ("seq_strt", (int) hostStart);

    for (const bool undo : { true, false })
    {
        SCOPED_TRACE (undo ? "undo" : "redo");
        if (! undo)
        {
            // Something to redo, made by the window.
            processor.setValueToValueTree (ParamIndex::seqStart, 7.0f);
            pumpFor (2 * KerfmillAudioProcessor::undoTransactionDelayMs + 100);
            processor.undoManager.undo();
            ASSERT_TRUE (processor.undoManager.canRedo());
        }

        setOnHostThread (processor, hostBlockOf (state));
        if (undo)
            processor.undoManager.undo();
        else
            processor.undoManager.redo();

        for (int check = 0; check < 2; ++check)
        {
            const auto saved = save (processor);
            ASSERT_NE (saved, nullptr);
            EXPECT_EQ (saved->getStringAttribute ("presetName"), "B");
            EXPECT_EQ (saved->getDoubleAttribute ("seq_strt"), hostStart);
            EXPECT_EQ (saved->getChildElement (0)->getIntAttribute ("seq_strt"), (int) hostStart);
            pumpFor (3 * KerfmillAudioProcessor::audioThreadRequestIntervalMs);
        }

        EXPECT_FALSE (processor.undoManager.canUndo());
        EXPECT_FALSE (processor.undoManager.canRedo());
    }
}

//==============================================================================
// A host's thread saves in a loop while the window selects snapshots, sets all levels with the
// step tools and pastes one snapshot onto the selected one: every save holds the levels of the
// snapshot it names, never the selection of one with the values of another.
TEST (StateDoor, EverySaveHoldsTheSnapshotItNamesWhileTheWindowRecallsCopiesAndSetsSteps)
{
    KerfmillAudioProcessor processor;
    auto editor = std::make_unique<KerfmillAudioProcessorEditor> (processor, processor.meterLeft, processor.meterRight);
    auto* snapshots = findChild<PatternButtonPanel> (*editor);
    ASSERT_NE (snapshots, nullptr);

    auto state = stateWithDistinctSnapshots (processor);
    processor.loadStateFromXML (&state);
    ASSERT_EQ (levelsAgreeWithTheNamedSnapshot (*save (processor)), juce::String());

    // A few seconds, longer where saves are slow (under a sanitizer), for enough saves to fall
    // between the window's writes.
    constexpr int minSaves = 300;
    constexpr juce::uint32 runMs = 2500, maxRunMs = 30000;
    HostSavingLoop host (processor, levelsAgreeWithTheNamedSnapshot);
    const auto start = juce::Time::getMillisecondCounter();
    auto running = [&]
    {
        const auto elapsed = juce::Time::getMillisecondCounter() - start;
        return elapsed < runMs || (host.getNumSaves() < minSaves && elapsed < maxRunMs);
    };

    for (int round = 0; running(); ++round)
    {
        const auto selected = StepData::clampSnapshot ((int) processor.getValueTreeState().getRawParameterValue ("ptrn_snap")->load());
        switch (round % 3)
        {
            case 0: snapshots->getButton ((round / 3) % StepData::numSnapshots).onClick(); break;
            case 1: processor.stepTools.setAll (StepToolActions::levelRow, (float) ((round / 3) % 17) / 16.0f); break;
            default: processor.copySnapshot ((selected + 5) % StepData::numSnapshots, selected); break;
        }

        pumpFor (1);
    }

    host.stop();
    EXPECT_GE (host.saves, minSaves);
    EXPECT_EQ (host.faultySaves, 0) << host.saves << " saves; the first faulty one: " << host.firstFault;
}

//==============================================================================
// The host selects a snapshot on its UI thread, and a thread of the host's saves before the
// message thread's next turn, which recalls the snapshot into the step parameters: the save
// already holds the selected snapshot's values in the parameters, as it plays, so restored into
// a fresh instance the controls show what plays; after the recall a save holds the same.
TEST (StateDoor, ASaveRightAfterTheHostSelectsASnapshotHoldsThatSnapshotsValues)
{
    constexpr int selected = 4;
    KerfmillAudioProcessor processor;
    auto state = stateWithDistinctSnapshots (processor);
    processor.loadStateFromXML (&state);

    WrapperRulesHost host (processor);
    host.hostChanges (ParamIndex::patternSnap, (float) selected / (float) (StepData::numSnapshots - 1));

    juce::MemoryBlock block;
    whileTheMessageThreadIsHeld ([&] { processor.getStateInformation (block); });
    const auto saved = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getIntAttribute ("ptrn_snap"), selected);
    EXPECT_EQ (levelsAgreeWithTheNamedSnapshot (*saved), juce::String());

    KerfmillAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    pumpFor (3 * KerfmillAudioProcessor::audioThreadRequestIntervalMs);
    const auto& store = restored.engine->getPatternStore();
    const auto playing = restored.engine->getSequencer().getCurrentSnapshot();
    EXPECT_EQ (playing, selected);
    for (int step = 0; step < StepData::numSteps; ++step)
    {
        const auto shown = restored.getValueTreeState().getRawParameterValue (stepId ("grid_volstep", step))->load();
        EXPECT_EQ ((double) shown, store.snapshots[(size_t) playing].volStep[(size_t) step].load()) << "step " << step + 1;
    }

    pumpFor (3 * KerfmillAudioProcessor::audioThreadRequestIntervalMs);
    const auto afterRecall = save (processor);
    ASSERT_NE (afterRecall, nullptr);
    for (int step = 0; step < StepData::numSteps; ++step)
        EXPECT_EQ (afterRecall->getStringAttribute (stepId ("grid_volstep", step)), saved->getStringAttribute (stepId ("grid_volstep", step)));
}

//==============================================================================
// A host restores a state, and before the message thread's next turn the user chooses a sample,
// moves a slice marker, clicks Mono or names a preset with Save as. The action applies on top of
// the host's state or is dropped as a whole: at once and once things have settled, what plays is
// what a save holds.
TEST (StateDoor, WindowActionsRightAfterAHostSetApplyOnTopOfItOrNotAtAll)
{
    const auto folder = makeTempFolder ("door-actions");
    const auto tone = [] (int, int i) { return 0.25f * (float) std::sin (0.01 * i); };
    constexpr int hostSampleLength = 4410, chosenSampleLength = 8820;
    const auto hostSample = writeWav (folder.getChildFile ("host.wav"), 44100.0, 1, hostSampleLength, tone);
    const auto chosenSample = writeWav (folder.getChildFile ("chosen.wav"), 44100.0, 1, chosenSampleLength, tone);

    struct Row
    {
        const char* action;
        std::function<void (KerfmillAudioProcessor&, KerfmillAudioProcessorEditor&, juce::uint32 slicesSeen)> act;
        std::function<juce::String (KerfmillAudioProcessor&, const juce::XmlElement& saved)> onTop;
    };

    const Row rows[] = {
        { "a sample is chosen",
          [&] (auto& p, auto&, auto) { p.loadingNewSample (chosenSample); },
          [&] (auto&, const juce::XmlElement& saved)
          {
              return saved.getStringAttribute ("samplepath") == chosenSample.getFullPathName() ? juce::String()
                                                                                                : "the save names " + saved.getStringAttribute ("samplepath");
          } },
        { "a slice marker is moved",
          [] (auto& p, auto&, juce::uint32 seen)
          {
              auto points = p.sliceData.readPoints();
              points.starts[1] = 0.75;
              p.sliceData.writePoints (points.starts, points.end, seen);
          },
          nullptr },
        { "Mono is clicked",
          [] (auto&, auto& editor, auto) { clickButton (findChild<SeqCtrlPanel> (editor)->monoButton); },
          [] (auto& p, const juce::XmlElement& saved)
          {
              if (! p.isMonoModeOn())
                  return juce::String ("the click was undone: mono is off, as the host set it");
              return saved.getDoubleAttribute ("monomode") > 0.0 ? juce::String() : juce::String ("the save holds mono off");
          } },
        { "a preset is named with Save as",
          [&] (auto& p, auto&, auto) { ZvPresetStore (p).saveAs (folder.getChildFile ("Typed")); },
          [&] (auto&, const juce::XmlElement& saved)
          {
              if (saved.getStringAttribute ("presetName") != "Typed")
                  return "the save names " + saved.getStringAttribute ("presetName");
              return saved.getStringAttribute ("lastPresetFolder") == folder.getChildFile ("Typed.zip").getFullPathName()
                         ? juce::String()
                         : "the save's preset file is " + saved.getStringAttribute ("lastPresetFolder");
          } },
    };

    // What plays and what a save holds of the sample, the slices and the mono switch.
    auto playsWhatTheSaveHolds = [] (KerfmillAudioProcessor& p, const juce::XmlElement& saved) -> juce::String
    {
        const auto& store = p.engine->getPatternStore();
        for (int n = 1; n <= SliceData::maxSlices; ++n)
            if (store.slicePositions[(size_t) n - 1].load() != saved.getDoubleAttribute (SliceData::sliceId (n)))
                return "slice " + juce::String (n) + " plays at " + juce::String (store.slicePositions[(size_t) n - 1].load())
                       + ", the save holds " + saved.getStringAttribute (SliceData::sliceId (n));

        if (p.isMonoModeOn() != (saved.getDoubleAttribute ("monomode") > 0.0))
            return "mono plays " + juce::String (p.isMonoModeOn() ? "on" : "off") + ", the save holds " + saved.getStringAttribute ("monomode");

        return {};
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.action);
        KerfmillAudioProcessor processor;
        processor.prepareToPlay (44100.0, 512);
        KerfmillAudioProcessorEditor editor (processor, processor.meterLeft, processor.meterRight);
        pumpFor (50);

        auto state = processor.getXmlStateForSaveingPreset();
        state.setAttribute ("presetName", "Host");
        state.setAttribute ("samplepath", hostSample.getFullPathName());
        state.setAttribute ("monomode", 0.0);
        state.setAttribute (SliceData::sliceId (1), 0.0);
        state.setAttribute (SliceData::sliceId (2), 0.5);

        const auto slicesSeen = processor.sliceData.getReplacementCount();
        setOnHostThread (processor, hostBlockOf (state));
        row.act (processor, editor, slicesSeen);

        const auto atOnce = save (processor);
        ASSERT_NE (atOnce, nullptr);
        EXPECT_EQ (playsWhatTheSaveHolds (processor, *atOnce), juce::String()) << "at once";

        // The sample that a save names is the one that plays once the loader has done.
        ASSERT_TRUE (pumpUntil ([&] { return ! processor.engine->isDecoding(); }));
        pumpFor (5 * KerfmillAudioProcessor::audioThreadRequestIntervalMs);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        const auto settled = save (processor);
        ASSERT_NE (settled, nullptr);
        EXPECT_EQ (playsWhatTheSaveHolds (processor, *settled), juce::String()) << "settled";
        const auto savedSample = settled->getStringAttribute ("samplepath");
        const auto expectedLength = savedSample == chosenSample.getFullPathName() ? chosenSampleLength : hostSampleLength;
        EXPECT_EQ (processor.engine->getSampleLength(), (double) expectedLength) << "the save names " << savedSample;
        if (row.onTop != nullptr)
            EXPECT_EQ (row.onTop (processor, *settled), juce::String());
    }
}

//==============================================================================
// A host that saves whenever it hears of an edit: a preset load tells it of the loaded values
// only once the preset's file is set, so every one of those saves names the file, and "Save"
// after restoring one of them finds the preset to overwrite.
TEST (StateDoor, APresetLoadTellsTheHostOfItsEditsOnceItsFileIsSet)
{
    KerfmillAudioProcessor processor;
    const auto folder = makeTempFolder ("door-preset");
    auto preset = processor.getXmlStateForSaveingPreset();
    preset.setAttribute ("presetName", "Loaded");
    preset.setAttribute ("seq_strt", 3.0);
    preset.setAttribute ("out_gain", 4.0);
    const auto archive = folder.getChildFile ("Loaded.zip");
    ASSERT_TRUE (CrashSafeFileWriter::writeFile (archive, ZvPresetArchiveBuilder::build (preset, "Loaded.zvpreset",
                                                                                         juce::Time::getCurrentTime())).wasOk());

    struct SavingOnEveryEdit : juce::AudioProcessorListener
    {
        explicit SavingOnEveryEdit (KerfmillAudioProcessor& p) : processor (p) {}

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            if (auto state = save (processor))
                files.add (state->getStringAttribute ("lastPresetFolder"));
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        KerfmillAudioProcessor& processor;
        juce::StringArray files;
    } host (processor);

    processor.addListener (&host);
    ZvPresetStore store (processor);
    ASSERT_EQ (store.load (archive), ZvPresetArchive::Status::ok);
    processor.removeListener (&host);

    ASSERT_FALSE (host.files.isEmpty()) << "the host heard of no edit";
    for (const auto& file : host.files)
        EXPECT_EQ (file, archive.getFullPathName());

    // The host restores what it saved, and the user presses "Save" at once: it overwrites the
    // preset.
    KerfmillAudioProcessor restored;
    const auto saved = processor.getXmlStateForSaveingPreset();
    setOnHostThread (restored, hostBlockOf (saved));
    const auto result = ZvPresetStore (restored).saveOverCurrent();
    EXPECT_EQ (result.outcome, ZvPresetStore::SaveResult::Outcome::saved);
    EXPECT_EQ (result.archive, archive);
}

//==============================================================================
// A host sets a state while "Save as" waits for its name, and the save then fails (a name no
// file system takes): the preset's name and file stay the host's, in the processor and in every
// save, as if the save had never been tried.
TEST (StateDoor, ASaveAsThatFailsAfterAHostSetKeepsTheHostsPreset)
{
    KerfmillAudioProcessor processor;
    const auto hostPreset = makeTempFolder ("host presets").getChildFile ("From the host.zip").getFullPathName();
    auto state = processor.getXmlStateForSaveingPreset();
    state.setAttribute ("presetName", "From the host");
    state.setAttribute ("lastPresetFolder", hostPreset);
    setOnHostThread (processor, hostBlockOf (state));

    const auto result = ZvPresetStore (processor).saveAs (makeTempFolder ("presets").getChildFile (std::string (300, 'x')));
    EXPECT_EQ (result.outcome, ZvPresetStore::SaveResult::Outcome::failed);

    EXPECT_EQ (processor.currentPresetName.toString(), "From the host");
    EXPECT_TRUE (processor.currentPresetPath == hostPreset);
    const auto saved = save (processor);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("presetName"), "From the host");
    EXPECT_EQ (saved->getStringAttribute ("lastPresetFolder"), hostPreset);
}
