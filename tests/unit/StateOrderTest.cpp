#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/PluginStateXml.h"
#include "core/ZvPresetArchiveBuilder.h"
#include "core/ZvStateClipboard.h"
#include "editor/PluginEditor.h"
#include "platform/CrashSafeFileWriter.h"
#include "support/HangWatchdog.h"
#include "support/HostStateBlocks.h"
#include "support/HostSavingLoop.h"
#include "support/TestHelpers.h"
#include <thread>

using namespace kerfmill::test;

// Loads and saves of the state from every side at once: a host's threads, which lock nothing of
// ours, and the window on the message thread. Every save must answer a state that one moment held
// entirely, and what plays must be what a save holds.
namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;
    constexpr int numPresets = 4;

    // Each preset k (1..numPresets) is told by its name, "Preset k", and by values that every
    // part of the state carries: the start step in the parameters and in every snapshot, the
    // first step's level in both, and the output gain.
    double levelOf (int k) { return 0.25 * k; }

    juce::XmlElement makePresetState (KerfmillAudioProcessor& processor, int k)
    {
        auto state = processor.getXmlStateForSaveingPreset();
        state.setAttribute ("presetName", "Preset " + juce::String (k));
        state.setAttribute ("seq_strt", (double) k);
        state.setAttribute ("grid_volstep1", levelOf (k));
        state.setAttribute ("out_gain", (double) k);
        for (auto* snapshot : state.getChildIterator())
        {
            snapshot->setAttribute ("seq_strt", k);
            snapshot->setAttribute ("grid_volstep1", levelOf (k));
        }

        return state;
    }

    /** The preset a saved state belongs to by its name (0 for one that no preset loaded), and
        whether every value agrees with it. */
    struct Verdict
    {
        int preset = 0;
        bool whole = true;
        juce::String mismatch;
    };

    Verdict judge (const juce::XmlElement& state)
    {
        Verdict verdict;
        const auto name = state.getStringAttribute ("presetName").upToFirstOccurrenceOf ("*", false, false);
        if (! name.startsWith ("Preset "))
            return verdict;

        verdict.preset = name.getTrailingIntValue();
        const auto k = verdict.preset;
        auto expect = [&verdict, k] (const juce::XmlElement& e, const char* id, double wanted, const juce::String& where)
        {
            if (verdict.whole && e.getDoubleAttribute (id, -1.0) != wanted)
            {
                verdict.whole = false;
                verdict.mismatch << "Preset " << k << ": " << where << " " << id << " = " << e.getStringAttribute (id);
            }
        };

        expect (state, "seq_strt", k, "parameter");
        expect (state, "grid_volstep1", levelOf (k), "parameter");
        expect (state, "out_gain", k, "parameter");

        int index = 0;
        for (auto* snapshot : state.getChildIterator())
        {
            expect (*snapshot, "seq_strt", k, "snapshot " + juce::String (index));
            expect (*snapshot, "grid_volstep1", levelOf (k), "snapshot " + juce::String (index));
            ++index;
        }

        if (verdict.whole && index != StepData::numSnapshots)
            verdict = { k, false, "Preset " + juce::String (k) + " with " + juce::String (index) + " snapshots" };

        return verdict;
    }
}

// The window loads presets through the arrows, pastes states and undoes an edit, while a host's
// thread saves in a loop: every save holds one preset entirely (its name, its parameters and its
// snapshot trees), never the name of one with values of another.
TEST (StateOrder, EverySaveIsOneWholeStateWhileTheWindowLoadsPastesAndUndoes)
{
    KerfmillAudioProcessor processor;
    auto editor = std::make_unique<KerfmillAudioProcessorEditor> (processor, processor.meterLeft, processor.meterRight);

    const auto folder = makeTempFolder ("state-order-presets");
    processor.presetLocation = folder.getFullPathName();
    std::vector<juce::String> texts;
    for (int k = 1; k <= numPresets; ++k)
    {
        const auto state = makePresetState (processor, k);
        texts.push_back (state.toString());
        const auto file = folder.getChildFile ("Preset " + juce::String (k) + ".zip");
        ASSERT_TRUE (CrashSafeFileWriter::writeFile (file, ZvPresetArchiveBuilder::build (state, "Preset " + juce::String (k) + ".zvpreset",
                                                                                          juce::Time::getCurrentTime())).wasOk());
        if (k == 1)
            processor.currentPresetPath = file.getFullPathName();
    }

    // Two seconds, longer where saves are slow (under a sanitizer on a loaded machine), until
    // enough saves of a loaded preset have fallen between the window's changes.
    constexpr int minLoadedSaves = 20;
    constexpr juce::uint32 runMs = 2000, maxRunMs = 60000;
    std::atomic<int> loadedSaves { 0 };
    HostSavingLoop host (processor, [&loadedSaves] (const juce::XmlElement& state)
    {
        const auto verdict = judge (state);
        loadedSaves += verdict.preset > 0 ? 1 : 0;
        return verdict.whole ? juce::String() : verdict.mismatch;
    });
    const auto start = juce::Time::getMillisecondCounter();
    auto running = [&]
    {
        const auto elapsed = juce::Time::getMillisecondCounter() - start;
        return elapsed < runMs || (loadedSaves.load() < minLoadedSaves && elapsed < maxRunMs);
    };

    for (int round = 0; running(); ++round)
    {
        switch (round % 4)
        {
            case 0: editor->presetArrow (PresetAndClipboardActions::PresetStep::next); break;
            case 1: ASSERT_TRUE (ZvStateClipboard::pasteState (processor, texts[(size_t) (round % numPresets)])); break;
            case 2: editor->presetArrow (PresetAndClipboardActions::PresetStep::previous); break;
            default:
                // An edit of a value the verdict does not judge, and its undo.
                processor.setValueToValueTree (ParamIndex::revStep, 1.0f);
                pumpFor (80);
                processor.undoManager.undo();
                break;
        }

        pumpFor (1);
    }

    host.stop();
    EXPECT_GE (loadedSaves.load(), minLoadedSaves);
    EXPECT_EQ (host.faultySaves, 0) << host.saves << " saves; the first mixed one: " << host.firstFault;
}

// A host that saves under a lock of its own, which it also takes when the plug-in reports a
// parameter change: the window's loads report their changes after releasing the state's lock, so
// neither side waits for the other for good.
TEST (StateOrder, AWindowLoadReportsToTheHostAfterReleasingTheStateLock)
{
    KerfmillAudioProcessor processor;
    const std::array<juce::XmlElement, 2> states { makePresetState (processor, 1), makePresetState (processor, 2) };

    struct Host : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            const std::lock_guard<std::mutex> held (lock);
            ++reported;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::mutex lock;
        int reported = 0; // under lock
    } host;
    processor.addListener (&host);

    std::atomic<bool> done { false };
    std::thread worker ([&]
    {
        while (! done)
        {
            {
                const std::lock_guard<std::mutex> held (host.lock);
                juce::MemoryBlock block;
                processor.getStateInformation (block);
            }

            // A host's lock is free now and then for its other threads.
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
    });

    {
        const HangWatchdog watchdog ("window loads against a host saving under its own lock", 60000);
        for (int i = 0; i < 200; ++i)
            processor.loadStateFromXML (const_cast<juce::XmlElement*> (&states[(size_t) (i % 2)]));

        done = true;
        worker.join();
    }

    processor.removeListener (&host);
    EXPECT_GT (host.reported, 0) << "the window's loads reach the host as edits";
}

// A host sets a whole state and, before the message thread has taken it, one without snapshots
// or sample: the snapshots and the sample of the first play on, so the message thread takes them
// too, and the window, the trees and every save hold what plays.
TEST (StateOrder, ASupersededSetLeavesNothingPlayingThatNoSaveHolds)
{
    KerfmillAudioProcessor processor;
    constexpr int snapshot = 5, direction = 3;
    const auto sample = writeWav (makeTempFolder ("superseded").getChildFile ("kept.wav"), 44100.0, 1, 4410,
                                  [] (int, int i) { return 0.1f * std::sin (0.05f * (float) i); });

    auto full = processor.getXmlStateForSaveingPreset();
    full.setAttribute ("samplepath", sample.getFullPathName());
    full.getChildElement (snapshot)->setAttribute ("seq_dir", direction);
    auto bare = processor.getXmlStateForSaveingPreset();
    bare.setAttribute ("presetName", "bare");
    bare.deleteAllChildElements();

    const auto fullBlock = hostBlockOf (full), bareBlock = hostBlockOf (bare);
    juce::MemoryBlock saved;
    std::thread ([&]
    {
        processor.setStateInformation (fullBlock.getData(), (int) fullBlock.getSize());
        processor.setStateInformation (bareBlock.getData(), (int) bareBlock.getSize());
        processor.getStateInformation (saved);
    }).join();

    const auto& store = processor.engine->getPatternStore();
    ASSERT_EQ (store.snapshots[snapshot].seqDir.load (relaxed), direction);
    const auto savedAtOnce = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (savedAtOnce, nullptr);
    EXPECT_EQ (savedAtOnce->getChildElement (snapshot)->getIntAttribute ("seq_dir"), direction);
    EXPECT_EQ (savedAtOnce->getStringAttribute ("samplepath"), sample.getFullPathName());

    ASSERT_TRUE (pumpUntil ([&] { return processor.currentPresetName.toString() == "bare"; }));
    EXPECT_EQ ((int) store.snapshots[snapshot].state["seq_dir"], direction);
    EXPECT_EQ (store.snapshots[snapshot].seqDir.load (relaxed), direction);
    EXPECT_EQ (processor.currentSamplePath.toString(), sample.getFullPathName());

    const auto savedLater = std::make_unique<juce::XmlElement> (processor.getXmlStateForSaveingPreset());
    EXPECT_EQ (savedLater->getChildElement (snapshot)->getIntAttribute ("seq_dir"), direction);
    EXPECT_EQ (savedLater->getStringAttribute ("samplepath"), sample.getFullPathName());
}

// Host automation of the step lanes goes on while a host's thread loads states and the message
// thread takes them: once all has settled, every snapshot plays what its tree and a save hold.
TEST (StateOrder, UnderAutomationDuringLoadsWhatPlaysIsWhatASaveHolds)
{
    KerfmillAudioProcessor processor;
    const std::array<juce::MemoryBlock, 2> blocks { hostBlockOf (makePresetState (processor, 1)),
                                                    hostBlockOf (makePresetState (processor, 3)) };
    const std::array<int, 4> lanes { ParamIndex::volStep, ParamIndex::sliceStep, ParamIndex::revStep, ParamIndex::onOffStep };

    std::atomic<bool> done { false }, loaded { false };
    std::thread automation ([&]
    {
        juce::Random random (7);
        while (! done)
            for (const auto lane : lanes)
                processor.getParameterByIndex (lane + random.nextInt (StepData::numSteps))->setValueNotifyingHost (random.nextFloat());
    });

    std::thread loader ([&]
    {
        for (int i = 0; i < 300; ++i)
            processor.setStateInformation (blocks[(size_t) (i % 2)].getData(), (int) blocks[(size_t) (i % 2)].getSize());
        loaded = true;
    });

    // The message thread takes the loads and applies the journal meanwhile, on its timer.
    EXPECT_TRUE (pumpUntil ([&] { return loaded.load(); }, 60000));
    done = true;
    automation.join();
    loader.join();
    pumpFor (200);

    const auto saved = processor.getXmlStateForSaveingPreset();
    const auto& store = processor.engine->getPatternStore();
    StepData probe;
    int k = 0;
    for (auto* child : saved.getChildIterator())
    {
        auto tree = PluginStateXml::readSnapshot (*child);
        probe.loadSnapshotFields (k, tree);
        const auto& playing = store.snapshots[(size_t) k];
        const auto& fromSave = probe.snapshots[(size_t) k];
        for (size_t step = 0; step < (size_t) StepData::numSteps; ++step)
        {
            EXPECT_EQ (playing.sliceStep[step].load (relaxed), fromSave.sliceStep[step].load (relaxed)) << k << " " << step;
            EXPECT_EQ (playing.onOffStep[step].load (relaxed), fromSave.onOffStep[step].load (relaxed)) << k << " " << step;
            EXPECT_EQ (playing.revStep[step].load (relaxed), fromSave.revStep[step].load (relaxed)) << k << " " << step;
            // Within the framework's reading of number text, which may miss the last bit.
            EXPECT_NEAR (playing.volStep[step].load (relaxed), fromSave.volStep[step].load (relaxed), 1.0e-12) << k << " " << step;
        }

        EXPECT_EQ (playing.seqStart.load (relaxed), fromSave.seqStart.load (relaxed)) << k;
        for (int i = 0; i < child->getNumAttributes(); ++i)
            EXPECT_EQ (playing.state[child->getAttributeName (i)].toString(), child->getAttributeValue (i))
                << k << " " << child->getAttributeName (i);
        ++k;
    }

    EXPECT_EQ (k, StepData::numSnapshots);
}

// A host's save reads what it needs without muting processing: the framework's wrapper clears
// every block it is asked for while the processor is suspended.
TEST (StateOrder, ASaveNeverSuspendsProcessing)
{
    KerfmillAudioProcessor processor;
    int loadedSaves = 0; // on the saving thread until it stops
    HostSavingLoop host (processor, [&loadedSaves] (const juce::XmlElement& state)
    {
        const auto verdict = judge (state);
        loadedSaves += verdict.preset > 0 ? 1 : 0;
        return verdict.whole ? juce::String() : verdict.mismatch;
    });

    // Watched until the host has saved often enough, however long that takes on a loaded machine
    // or under a sanitizer; the bound only ends a save that never returns.
    constexpr int enoughSaves = 20;
    constexpr juce::uint32 boundMs = 120000;
    bool everSuspended = false;
    const auto start = juce::Time::getMillisecondCounter();
    while (host.getNumSaves() < enoughSaves && juce::Time::getMillisecondCounter() - start < boundMs)
        everSuspended = everSuspended || processor.isSuspended();

    host.stop();
    EXPECT_GE (host.saves, enoughSaves);
    EXPECT_FALSE (everSuspended);
}

// A host builds the plug-in on a thread of its own while the message thread runs the timers of
// an instance already open, and of the framework: nothing of the new processor runs on the
// message thread before it is complete, and it works as one built there.
TEST (ProcessorConstruction, BuiltOnAHostThreadWhileTheMessageThreadRunsTimers)
{
    KerfmillAudioProcessor running;
    auto editor = std::make_unique<KerfmillAudioProcessorEditor> (running, running.meterLeft, running.meterRight);
    const auto state = hostBlockOf (makePresetState (running, 2));

    for (int round = 0; round < 4; ++round)
    {
        std::unique_ptr<KerfmillAudioProcessor> built;
        std::atomic<bool> ready { false };
        std::thread host ([&]
        {
            built = std::make_unique<KerfmillAudioProcessor>();
            built->setStateInformation (state.getData(), (int) state.getSize());
            ready = true;
        });

        // The message thread keeps busy with the open instance and every timer meanwhile.
        while (! ready)
        {
            running.setValueToValueTree (ParamIndex::volStep + round, 0.5f);
            pumpFor (1);
        }

        host.join();
        ASSERT_TRUE (pumpUntil ([&] { return built->currentPresetName.toString() == "Preset 2"; }));
        EXPECT_EQ (built->engine->getPatternStore().snapshots[7].seqStart.load (relaxed), 2);
        EXPECT_EQ ((int) built->engine->getPatternStore().snapshots[7].state["seq_strt"], 2);

        // A flush of the parameter state that ran while its parameters were still being added
        // would have left their children without a value for good (and their first edit out of
        // the undo history).
        for (const auto& child : built->getValueTreeState().state)
            if (child.hasType ("PARAM"))
                EXPECT_TRUE (child.hasProperty ("value")) << child["id"].toString();
    }
}
