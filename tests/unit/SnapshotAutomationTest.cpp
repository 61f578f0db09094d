#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "support/HostCallback.h"
#include "support/HostSavingLoop.h"
#include "support/ScriptedPlayHead.h"
#include "support/TestHelpers.h"
#include <atomic>
#include <random>
#include <thread>

using namespace kerfmill::test;

// Host automation switches the pattern snapshot on the audio thread while a host's threads save
// and restore whole states: every save names one snapshot and holds its values in the host
// parameters, and once everything has stopped and settled, what each snapshot plays is what a
// save holds for it.
namespace
{
    constexpr int numChannels = 2;
    constexpr int blockSize = 256;
    constexpr double sampleRate = 44100.0;

    juce::String stepId (const char* lane, int step) { return lane + juce::String (step + 1); }

    /** A level that tells snapshot k of state variant v apart, exact in binary. */
    double levelOf (int variant, int k) { return 0.0078125 * (variant * StepData::numSnapshots + k + 1) / 4.0; }

    /** The processor's state with every snapshot k holding levelOf (variant, k) on all 16 steps,
        snapshot `selected` chosen and its levels in the parameters. */
    juce::XmlElement stateWithDistinctSnapshots (KerfmillAudioProcessor& processor, int variant, int selected)
    {
        auto state = processor.getXmlStateForSaveingPreset();
        int k = 0;
        for (auto* snapshot : state.getChildIterator())
        {
            for (int step = 0; step < StepData::numSteps; ++step)
                snapshot->setAttribute (stepId ("grid_volstep", step), levelOf (variant, k));
            ++k;
        }

        for (int step = 0; step < StepData::numSteps; ++step)
            state.setAttribute (stepId ("grid_volstep", step), levelOf (variant, selected));
        state.setAttribute ("ptrn_snap", selected);
        return state;
    }

    std::unique_ptr<juce::XmlElement> save (KerfmillAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    /** Empty when the step levels a save holds in its parameters are those of the snapshot it
        names; otherwise what differs. */
    juce::String levelsAgreeWithTheNamedSnapshot (const juce::XmlElement& state)
    {
        const auto k = state.getIntAttribute ("ptrn_snap", -1);
        const auto* snapshot = state.getChildElement (k);
        if (snapshot == nullptr)
            return "no snapshot " + juce::String (k);

        for (int step = 0; step < StepData::numSteps; ++step)
        {
            const auto id = stepId ("grid_volstep", step);
            if (state.getDoubleAttribute (id) != snapshot->getDoubleAttribute (id))
                return "names snapshot " + juce::String (k) + ": parameter " + id + " " + state.getStringAttribute (id)
                       + ", the snapshot's " + snapshot->getStringAttribute (id);
        }

        return {};
    }

    /** The host's audio thread: blocks with a playing transport, and automation of the snapshot
        selection between them (as the framework's wrapper applies it: the value, then the
        parameter's listeners, on this thread). */
    class AutomatingAudioThread
    {
    public:
        explicit AutomatingAudioThread (KerfmillAudioProcessor& p, bool playBlocks) : processor (p), withBlocks (playBlocks)
        {
            playHead.playing = true;
            processor.setPlayHead (&playHead);
            thread = std::thread ([this] { run(); });
        }

        ~AutomatingAudioThread() { stop(); }

        void stop()
        {
            done = true;
            if (thread.joinable())
                thread.join();
        }

        int getNumSelections() const noexcept { return selections.load(); }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (numChannels, blockSize);
            juce::MidiBuffer midi;
            std::minstd_rand random (7);
            auto* selection = processor.getParameters()[ParamIndex::patternSnap];

            while (! done)
            {
                const auto snapshot = (int) (random() % StepData::numSnapshots);
                const auto normalised = (float) snapshot / (float) (StepData::numSnapshots - 1);
                selection->setValue (normalised);
                selection->sendValueChangedMessageToListeners (normalised);
                ++selections;

                if (withBlocks)
                {
                    processAsTheHostDoes (processor, buffer, midi);
                    playHead.advance (blockSize);
                }

                std::this_thread::yield();
            }
        }

        KerfmillAudioProcessor& processor;
        const bool withBlocks;
        ScriptedPlayHead playHead;
        std::atomic<bool> done { false };
        std::atomic<int> selections { 0 };
        std::thread thread;
    };

    /** Pumps the message thread until `enough` holds, at least `minMs` and at most `maxMs`. */
    void pumpWhile (const std::function<bool()>& enough, juce::uint32 minMs, juce::uint32 maxMs)
    {
        const auto start = juce::Time::getMillisecondCounter();
        for (;;)
        {
            const auto elapsed = juce::Time::getMillisecondCounter() - start;
            if ((elapsed >= minMs && enough()) || elapsed >= maxMs)
                return;
            pumpFor (5);
        }
    }
}

//==============================================================================
// A host's thread saves in a loop while automation switches snapshots on the audio thread and
// the message thread recalls them: each save holds, in the host parameters, the levels of the
// snapshot it names, whichever snapshot the audio thread selects while it is made.
TEST (SnapshotAutomation, EverySaveHoldsTheValuesOfTheSnapshotItNames)
{
    KerfmillAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    auto state = stateWithDistinctSnapshots (processor, 0, 0);
    processor.loadStateFromXML (&state);
    ASSERT_EQ (levelsAgreeWithTheNamedSnapshot (*save (processor)), juce::String());

    constexpr int minSaves = 300, minSelections = 5000;
    HostSavingLoop host (processor, levelsAgreeWithTheNamedSnapshot);
    AutomatingAudioThread audio (processor, false);
    pumpWhile ([&] { return host.getNumSaves() >= minSaves && audio.getNumSelections() >= minSelections; }, 1000, 60000);
    audio.stop();
    host.stop();

    EXPECT_GE (host.saves, minSaves);
    EXPECT_EQ (host.faultySaves, 0) << host.saves << " saves; the first faulty one: " << host.firstFault;
}

//==============================================================================
// A host's thread restores whole states while automation switches snapshots on the audio
// thread between blocks and the message thread takes the states and recalls the selections.
// Once both have stopped and the plug-in has settled, every snapshot plays the levels a save
// holds for it, and the host parameters hold the selected snapshot's.
TEST (SnapshotAutomation, WhatEachSnapshotPlaysIsWhatASaveHoldsAfterSetsRaceAutomation)
{
    KerfmillAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    constexpr int numVariants = 4;
    std::vector<juce::MemoryBlock> blocks;
    for (int v = 0; v < numVariants; ++v)
    {
        auto state = stateWithDistinctSnapshots (processor, v, (5 * v + 3) % StepData::numSnapshots);
        blocks.emplace_back();
        juce::AudioProcessor::copyXmlToBinary (state, blocks.back());
    }

    constexpr int minSets = 200, minSelections = 10000;
    std::atomic<bool> stopSets { false };
    std::atomic<int> sets { 0 };
    int lastVariant = -1;
    std::thread hostThread ([&]
    {
        for (int n = 0; ! stopSets; ++n)
        {
            lastVariant = n % numVariants;
            const auto& block = blocks[(size_t) lastVariant];
            processor.setStateInformation (block.getData(), (int) block.getSize());
            ++sets;
        }
    });

    {
        AutomatingAudioThread audio (processor, true);
        pumpWhile ([&] { return sets.load() >= minSets && audio.getNumSelections() >= minSelections; }, 3000, 60000);
        stopSets = true;
        hostThread.join();

        // Automation goes on after the last set, while the message thread takes it and recalls
        // the selections.
        const auto selectionsBefore = audio.getNumSelections();
        pumpWhile ([&] { return audio.getNumSelections() >= selectionsBefore + minSelections; }, 1000, 60000);
        audio.stop();
    }

    // Settled: the message thread's turns take what waits and recall what is due.
    pumpFor (1500);

    const auto saved = save (processor);
    ASSERT_NE (saved, nullptr);
    EXPECT_GE (sets.load(), minSets);
    EXPECT_EQ (levelsAgreeWithTheNamedSnapshot (*saved), juce::String());

    // Every set carried all snapshots and automation only selects them: each snapshot plays, and
    // a save holds, its own levels as the last set brought them, none of another snapshot's.
    const auto& store = processor.engine->getPatternStore();
    int parted = 0, foreign = 0;
    juce::String firstParted, firstForeign;
    for (int k = 0; k < StepData::numSnapshots; ++k)
    {
        const auto* snapshot = saved->getChildElement (k);
        ASSERT_NE (snapshot, nullptr);
        for (int step = 0; step < StepData::numSteps; ++step)
        {
            const auto where = "snapshot " + juce::String (k) + " step " + juce::String (step + 1);
            const auto held = snapshot->getDoubleAttribute (stepId ("grid_volstep", step));
            const auto plays = store.snapshots[(size_t) k].volStep[(size_t) step].load();
            if (held != plays && parted++ == 0)
                firstParted = where + " plays " + juce::String (plays) + ", a save holds " + juce::String (held);
            if (plays != levelOf (lastVariant, k) && foreign++ == 0)
                firstForeign = where + " plays " + juce::String (plays) + ", the last set brought " + juce::String (levelOf (lastVariant, k));
        }
    }

    EXPECT_EQ (parted, 0) << firstParted;
    EXPECT_EQ (foreign, 0) << firstForeign;
    EXPECT_EQ (processor.engine->getSequencer().getCurrentSnapshot(), saved->getIntAttribute ("ptrn_snap"));
}

//==============================================================================
// A host restores a state on a thread of its own; while the load runs, after it has selected its
// snapshot and before it ends, automation on the audio thread selects another snapshot, and
// selects nothing after that. A selection made while a load runs asks for no recall (the load's
// values are going into the parameters), so the load asks for it as it ends: the host parameters
// come to hold the values of the snapshot that plays.
TEST (SnapshotAutomation, ASelectionMadeWhileALoadRunsIsRecalledOnceTheLoadEnds)
{
    constexpr int variant = 1, selectedByTheLoad = 3, selectedByAutomation = 11;
    constexpr int waitMs = 10000;
    KerfmillAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    juce::MemoryBlock set;
    juce::AudioProcessor::copyXmlToBinary (stateWithDistinctSnapshots (processor, variant, selectedByTheLoad), set);

    /** Holds the host's thread where the load sets the last step's level (after its selection),
        until the audio thread has selected another snapshot. */
    struct MidLoad : juce::AudioProcessorValueTreeState::Listener
    {
        explicit MidLoad (juce::AudioProcessorValueTreeState& s) : state (s) { state.addParameterListener (id, this); }
        ~MidLoad() override { state.removeParameterListener (id, this); }

        void parameterChanged (const juce::String&, float) override
        {
            if (std::this_thread::get_id() != loadingThread.load() || wasReached.exchange (true))
                return;

            reached.signal();
            selected.wait (waitMs);
        }

        juce::AudioProcessorValueTreeState& state;
        const juce::String id = stepId ("grid_volstep", StepData::numSteps - 1);
        std::atomic<std::thread::id> loadingThread {};
        std::atomic<bool> wasReached { false }, selectionMade { false };
        juce::WaitableEvent reached, selected;
    } midLoad (processor.getValueTreeState());

    std::thread host ([&]
    {
        midLoad.loadingThread = std::this_thread::get_id();
        processor.setStateInformation (set.getData(), (int) set.getSize());
    });

    std::thread audio ([&]
    {
        if (! midLoad.reached.wait (waitMs))
            return;

        // As the framework's wrapper applies automation: the value, then the listeners.
        auto* selection = processor.getParameters()[ParamIndex::patternSnap];
        const auto normalised = (float) selectedByAutomation / (float) (StepData::numSnapshots - 1);
        selection->setValue (normalised);
        selection->sendValueChangedMessageToListeners (normalised);
        midLoad.selectionMade = true;
        midLoad.selected.signal();
    });

    audio.join();
    host.join();
    ASSERT_TRUE (midLoad.wasReached.load() && midLoad.selectionMade.load()) << "the load was not held";
    EXPECT_EQ (processor.engine->getSequencer().getCurrentSnapshot(), selectedByAutomation);

    const auto* firstLevel = processor.getValueTreeState().getRawParameterValue (stepId ("grid_volstep", 0));
    EXPECT_TRUE (pumpUntil ([&] { return firstLevel->load() == (float) levelOf (variant, selectedByAutomation); }, 2000))
        << "the parameters hold " << firstLevel->load() << ", the load's snapshot has " << levelOf (variant, selectedByTheLoad);

    const auto saved = save (processor);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getIntAttribute ("ptrn_snap"), selectedByAutomation);
    EXPECT_EQ (levelsAgreeWithTheNamedSnapshot (*saved), juce::String());
}
