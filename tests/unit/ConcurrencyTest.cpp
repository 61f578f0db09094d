#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "editor/Kerfmill_FooterPanelMain.h"
#include "editor/PluginEditor.h"
#include "support/HostCallback.h"
#include "support/MessageThreadProbe.h"
#include "support/ScriptedPlayHead.h"
#include "views/ZvSliceEditor.h"
#include "support/TestHelpers.h"
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace kerfmill::test;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    constexpr int numChannels = 2;
    constexpr int numSlices = 4;
    constexpr int firstLength = 48000;
    constexpr int stateSampleLength = 36000;
    constexpr int numRounds = 80;
    constexpr int roundPumpMs = 2;
    constexpr int maxAudioBlocks = 50000;          // bounds the audio thread whatever the timing
    constexpr int minOverlappingBlocks = 50;

    float toneSample (int channel, int i)
    {
        return 0.3f * (float) std::sin (0.013 * (channel + 1) * i);
    }

    /** Two threads as a host runs them: this one is the message thread, a std::thread is the
        audio thread. The audio thread's callback is wrapped as JUCE's plug-in wrappers do it:
        under the processor's callback lock, and silent while processing is suspended. */
    class Concurrency : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            processor.setPlayHead (&playHead);
            playHead.sampleRate = rate;
            processor.prepareToPlay (rate, blockSize);

            auto& points = processor.sliceData.slicePoints;
            for (int n = 1; n <= numSlices; ++n)
                points.setProperty (SliceData::sliceId (n), (double) (n - 1) / numSlices, nullptr);

            for (int step = 0; step < ParamIndex::numSteps; ++step)
                processor.setValueToValueTree (ParamIndex::sliceStep + step, (float) (step % numSlices));

            folder = makeTempFolder ("concurrency");
            processor.loadingNewSample (writeWav (folder.getChildFile ("first.wav"), rate, numChannels, firstLength, toneSample));
            ASSERT_TRUE (pumpUntil ([&] { return ! processor.engine->isDecoding(); }));
        }

        /** A saved state that differs from the running one: other sample, slices, steps, window,
            output settings and mono mode, in a snapshot of its own. */
        std::unique_ptr<juce::XmlElement> makeOtherState()
        {
            const auto stateSample = writeWav (folder.getChildFile ("state.wav"), rate, 1, stateSampleLength, toneSample);
            processor.loadingNewSample (stateSample);
            EXPECT_TRUE (pumpUntil ([&] { return ! processor.engine->isDecoding(); }));

            processor.setValueToValueTree (ParamIndex::patternSnap, 7.0f);
            for (int step = 0; step < ParamIndex::numSteps; ++step)
            {
                processor.setValueToValueTree (ParamIndex::sliceStep + step, (float) ((step + 1) % numSlices));
                processor.setValueToValueTree (ParamIndex::revStep + step, (float) (step % 2));
            }
            processor.setValueToValueTree (ParamIndex::seqDir, 3.0f);
            processor.setValueToValueTree (ParamIndex::outLimit, 1.0f);
            processor.sliceData.slicePoints.setProperty (SliceData::sliceId (2), 0.3, nullptr);
            processor.engine->getSequencer().isMonoMode = false;

            auto xml = std::make_unique<juce::XmlElement> (processor.getXmlStateForSaveingPreset());

            processor.setValueToValueTree (ParamIndex::patternSnap, 0.0f);
            processor.loadingNewSample (folder.getChildFile ("first.wav"));
            EXPECT_TRUE (pumpUntil ([&] { return ! processor.engine->isDecoding(); }));
            return xml;
        }

        /** True when no sample of the block is NaN or infinite. Sample by sample: a vectorised
            minimum and maximum can pass over a NaN. */
        static bool isFinite (const juce::AudioBuffer<float>& buffer)
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        return false;
            return true;
        }

        /** The audio thread of a host playing the transport, until `stop`; counts its blocks and
            whether every output sample was finite. */
        std::thread startPlaying (std::atomic<bool>& stop, std::atomic<int>& blocksDone, bool& outputFinite)
        {
            playHead.playing = true;
            return std::thread ([&]
            {
                juce::AudioBuffer<float> buffer (numChannels, blockSize);
                juce::MidiBuffer midi;

                for (int b = 0; b < maxAudioBlocks && ! stop.load (std::memory_order_acquire); ++b)
                {
                    processAsTheHostDoes (processor, buffer, midi);
                    playHead.advance (blockSize);
                    outputFinite = outputFinite && isFinite (buffer);
                    blocksDone.fetch_add (1, std::memory_order_relaxed);
                    std::this_thread::sleep_for (std::chrono::microseconds (500));
                }
            });
        }

        /** Host automation between blocks, on parameters the message thread's script leaves to
            the host: the groove amount, a lock switch and the snapshot selection. */
        void automate (int block)
        {
            constexpr int everyBlocks = 8;
            if (block % everyBlocks != 0)
                return;

            const auto set = [this] (int index, float normalised)
            {
                auto* param = processor.getParameterByIndex (index);
                param->setValue (normalised);
                param->sendValueChangedMessageToListeners (normalised);
            };

            const auto turn = block / everyBlocks;
            set (ParamIndex::grooveAmount, (float) (turn % 10) / 10.0f);
            set (ParamIndex::lockStep + turn % ParamIndex::numSteps, (float) (turn % 2));
            if (turn % 16 == 5)
                set (ParamIndex::patternSnap, (float) (turn % StepData::numSnapshots) / (float) (StepData::numSnapshots - 1));
        }

        KerfmillAudioProcessor processor;
        ScriptedPlayHead playHead;
        juce::File folder;
    };
}

TEST_F (Concurrency, MessageThreadEditsStateWhileTheAudioThreadPlays)
{
    const auto otherState = makeOtherState();

    std::atomic<bool> stop { false };
    std::atomic<int> blocksDone { 0 };
    bool outputFinite = true;

    // The transport runs in a two-beat loop and stops now and then; tempo changes on the way.
    playHead.looping = true;
    playHead.loopStart = 0.0;
    playHead.loopEnd = 2.0;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;

        for (int b = 0; b < maxAudioBlocks && ! stop.load (std::memory_order_acquire); ++b)
        {
            playHead.playing = b % 200 < 170;
            playHead.bpm = b % 500 < 250 ? 120.0 : 171.0;

            automate (b);
            processAsTheHostDoes (processor, buffer, midi);
            playHead.advance (blockSize);

            outputFinite = outputFinite && isFinite (buffer);

            blocksDone.fetch_add (1, std::memory_order_relaxed);
            // Leaves the message thread room, as the time between a host's callbacks does.
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
    });

    auto& points = processor.sliceData.slicePoints;
    for (int round = 0; round < numRounds; ++round)
    {
        const auto step = round % ParamIndex::numSteps;
        processor.setValueToValueTree (ParamIndex::sliceStep + step, (float) ((round / 3) % numSlices));
        processor.setValueToValueTree (ParamIndex::onOffStep + (step + 5) % ParamIndex::numSteps, (float) (round % 3 != 0));
        processor.setValueToValueTree (ParamIndex::revStep + step, (float) (round % 2));
        processor.setValueToValueTree (ParamIndex::volStep + (step * 3) % ParamIndex::numSteps, 0.5f + 0.1f * (float) (round % 10));
        processor.setValueToValueTree (ParamIndex::seqDir, (float) (round % 6));
        processor.setValueToValueTree (ParamIndex::seqSize, (float) (8 + round % 8));
        processor.setValueToValueTree (ParamIndex::seqSpeed, (float) (round % 4));
        processor.setValueToValueTree (ParamIndex::outWidth, 0.5f + 0.1f * (float) (round % 10));
        processor.setValueToValueTree (ParamIndex::outGain, (float) (round % 7));
        processor.setValueToValueTree (ParamIndex::outLimit, (float) (round % 2));

        points.setProperty (SliceData::sliceId (2 + round % 3), 0.25 * (1 + round % 3) + 0.01 * (round % 5), nullptr);
        if (round % 11 == 4)
            points.setProperty (SliceData::sliceId (4), SliceData::emptySlot, nullptr);

        if (round % 4 == 1)
            processor.setValueToValueTree (ParamIndex::patternSnap, (float) (round % StepData::numSnapshots));

        if (round % 10 == 3)
            processor.loadStateFromXML (otherState.get());

        if (round % 10 == 7)
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            processor.setStateInformation (block.getData(), (int) block.getSize());
        }

        // What the editor's timers read meanwhile.
        for (const auto position : processor.engine->getPlayPositions())
            EXPECT_TRUE (position == Kerfmill_MainEngine::noPosition || (position >= 0.0f && position <= 1.0f)) << position;
        processor.engine->getSequencer().flushPositions();

        pumpFor (roundPumpMs);
    }

    // The last state load asked for its sample: the audio thread installs it while it runs.
    processor.loadStateFromXML (otherState.get());
    const auto installed = pumpUntil ([&] { return ! processor.engine->isSampleLoadPending(); }, 10000);

    stop.store (true, std::memory_order_release);
    audio.join();

    ASSERT_TRUE (installed);
    EXPECT_DOUBLE_EQ (processor.engine->getSampleLength(), (double) stateSampleLength);
    EXPECT_GE (blocksDone.load(), minOverlappingBlocks);
    EXPECT_TRUE (outputFinite);

    // Every snapshot's tree, once the queued writes are in, says what its fields play.
    auto& store = processor.engine->getPatternStore();
    processor.engine->getSequencer().applyPendingTreeWrites();
    for (int s = 0; s < StepData::numSnapshots; ++s)
    {
        const auto& snapshot = store.snapshots[(size_t) s];
        for (int step = 0; step < ParamIndex::numSteps; ++step)
        {
            const auto n = juce::String (step + 1);
            EXPECT_EQ (snapshot.sliceStep[(size_t) step].load(), (int) snapshot.state["grid_slicestep" + n]) << s << " " << step;
            EXPECT_EQ (snapshot.onOffStep[(size_t) step].load(), (bool) snapshot.state["grid_onoffstep" + n]) << s << " " << step;
            EXPECT_EQ (snapshot.revStep[(size_t) step].load(), (bool) snapshot.state["grid_revstep" + n]) << s << " " << step;
            EXPECT_NEAR (snapshot.volStep[(size_t) step].load(), (double) snapshot.state["grid_volstep" + n], 1.0e-6) << s << " " << step;
        }
        EXPECT_EQ (snapshot.seqDir.load(), (int) snapshot.state["seq_dir"]) << s;
    }
    EXPECT_NEAR (store.snapshots[0].grooveAmount.load(), (double) store.snapshots[0].state["groove_amt"], 1.0e-6);
}

namespace
{
    /** When each load (a host's set, a preset the message thread loads) started and completed,
        on one clock, by the preset name the load carries; and which host set completed last. */
    class LoadLedger
    {
    public:
        enum class Kind { hostSet, preset };

        void started (const juce::String& name, Kind kind)
        {
            const std::lock_guard<std::mutex> sl (lock);
            loads[name] = { kind, ++clock, 0 };
        }

        void completed (const juce::String& name)
        {
            const std::lock_guard<std::mutex> sl (lock);
            auto& load = loads[name];
            load.end = ++clock;
            if (load.kind == Kind::hostSet)
                lastSet = load;
        }

        /** The last host set completed so far. */
        struct Load
        {
            Kind kind = Kind::hostSet;
            int start = 0, end = 0; // end 0: still under way
        };

        Load getLastSet() const
        {
            const std::lock_guard<std::mutex> sl (lock);
            return lastSet;
        }

        /** Why a get that began after `lastSetBefore` completed must not answer `name`, or an
            empty string when it may: the name of a host set completed no earlier than that
            set, or of a preset still loading or completed after that set began. Edits mark a
            name with "*". */
        juce::String judge (const juce::String& answeredName, const Load& lastSetBefore) const
        {
            const auto name = answeredName.upToFirstOccurrenceOf ("*", false, false);
            const std::lock_guard<std::mutex> sl (lock);
            const auto found = loads.find (name);
            if (found == loads.end())
                return "a state nobody set: \"" + answeredName + "\"";

            const auto& load = found->second;
            if (load.kind == Kind::hostSet && load.end < lastSetBefore.end)
                return "\"" + answeredName + "\", older than the last completed set";
            if (load.kind == Kind::preset && load.end != 0 && load.end < lastSetBefore.start)
                return "preset \"" + answeredName + "\", loaded before the last completed set began";
            return {};
        }

    private:
        mutable std::mutex lock;
        std::map<juce::String, Load> loads;
        Load lastSet;
        int clock = 0;
    };
}

// Two host threads set and read back the state, each call under a lock of the host's own (as a
// host built on the framework holds its message lock around state calls), while the message
// thread edits steps and slices, undoes, loads presets, runs the plug-in's timers, opens and
// closes the window, is held busy for seconds and blocks on that same lock; the audio thread
// plays meanwhile. No call waits for the message thread: each returns far within a second, and
// every get answers a state that was set or loaded, never one older than the last completed
// set, never an empty one. Only the message thread touches its objects (the slice model is
// watched here).
TEST_F (Concurrency, TwoHostThreadsSetAndGetWhileTheMessageThreadWorksOrIsHeld)
{
    constexpr int hostRounds = 40;
    constexpr int numHostThreads = 2;
    constexpr int maxMessageRounds = 20000;      // bounds the message thread whatever the timing
    constexpr int busyRounds[] = { 15, 120 };    // the message thread is held busy at these rounds
    constexpr int busyMs = 1500;
    constexpr double callBoundMs = 500.0;        // far below a second, far above a call's cost

    auto templateState = makeOtherState();
    LoadLedger ledger;

    const auto makeBlock = [&] (const juce::String& name, int variant)
    {
        juce::XmlElement state (*templateState);
        state.setAttribute ("presetName", name);
        state.setAttribute ("slice2", 0.2 + 0.01 * (variant % 20));
        state.setAttribute (processor.stateParamIds[ParamIndex::seqDir], (double) (variant % 6));
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        return block;
    };

    MessageThreadProbe slices (processor.sliceData.slicePoints);

    std::atomic<bool> stop { false };
    std::atomic<int> blocksDone { 0 };
    bool outputFinite = true;
    auto audio = startPlaying (stop, blocksDone, outputFinite);

    std::mutex hostLock; // the host's own lock around its state calls
    std::atomic<int> hostThreadsDone { 0 };
    std::vector<juce::StringArray> faults ((size_t) numHostThreads);     // each host thread's own
    std::vector<double> slowestCallMs ((size_t) numHostThreads, 0.0);

    std::vector<std::thread> hosts;
    for (int t = 0; t < numHostThreads; ++t)
    {
        hosts.emplace_back ([&, t]
        {
            auto& found = faults[(size_t) t];
            auto& slowest = slowestCallMs[(size_t) t];
            const auto timed = [&] (const std::function<void()>& call)
            {
                const std::lock_guard<std::mutex> sl (hostLock);
                const auto start = juce::Time::getMillisecondCounterHiRes();
                call();
                slowest = juce::jmax (slowest, juce::Time::getMillisecondCounterHiRes() - start);
            };

            for (int round = 0; round < hostRounds; ++round)
            {
                const auto name = "Host " + juce::String (t) + " " + juce::String (round);
                const auto block = makeBlock (name, round + t);

                // Recorded under the host's lock, which orders the two threads' calls.
                timed ([&]
                {
                    ledger.started (name, LoadLedger::Kind::hostSet);
                    processor.setStateInformation (block.getData(), (int) block.getSize());
                    ledger.completed (name);
                });

                juce::MemoryBlock saved;
                LoadLedger::Load lastSet;
                timed ([&]
                {
                    lastSet = ledger.getLastSet();
                    processor.getStateInformation (saved);
                });

                const auto answer = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
                if (answer == nullptr)
                    found.add (name + ": an empty state");
                else if (const auto fault = ledger.judge (answer->getStringAttribute ("presetName"), lastSet); fault.isNotEmpty())
                    found.add (name + ": " + fault);
            }

            hostThreadsDone.fetch_add (1, std::memory_order_release);
        });
    }

    std::unique_ptr<KerfmillAudioProcessorEditor> editor;
    auto& points = processor.sliceData.slicePoints;
    int round = 0;
    for (; hostThreadsDone.load (std::memory_order_acquire) < numHostThreads && round < maxMessageRounds; ++round)
    {
        const auto step = round % ParamIndex::numSteps;
        processor.setValueToValueTree (ParamIndex::sliceStep + step, (float) (round % numSlices));
        processor.setValueToValueTree (ParamIndex::volStep + step, 0.5f + 0.1f * (float) (round % 10));
        points.setProperty (SliceData::sliceId (2 + round % 3), 0.25 * (1 + round % 3) + 0.01 * (round % 5),
                            &processor.sliceData.sliceUndoManager);

        if (round % 3 == 2)
        {
            processor.undoManager.beginNewTransaction();
            processor.undoManager.undo();
            processor.sliceData.sliceUndoManager.undo();
        }

        if (round % 7 == 3)
        {
            // A preset the user loads in the window.
            const auto name = "Preset " + juce::String (round);
            auto preset = std::make_unique<juce::XmlElement> (*templateState);
            preset->setAttribute ("presetName", name);
            ledger.started (name, LoadLedger::Kind::preset);
            processor.loadStateFromXML (preset.get());
            ledger.completed (name);
        }

        if (round % 5 == 1)
        {
            // The host holds the message thread while its own thread calls.
            const std::lock_guard<std::mutex> sl (hostLock);
        }

        if (std::find (std::begin (busyRounds), std::end (busyRounds), round) != std::end (busyRounds))
            std::this_thread::sleep_for (std::chrono::milliseconds (busyMs));

        if (round % 25 == 0)
        {
            if (editor == nullptr)
            {
                editor = std::make_unique<KerfmillAudioProcessorEditor> (processor, processor.meterLeft, processor.meterRight);
                editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
                editor->setVisible (true);
            }
            else
            {
                editor.reset();
            }
        }

        pumpFor (roundPumpMs);
    }

    for (auto& host : hosts)
        host.join();
    stop.store (true, std::memory_order_release);
    audio.join();
    editor.reset();

    EXPECT_EQ (hostThreadsDone.load(), numHostThreads) << "the message thread gave up after " << round << " rounds";
    for (int t = 0; t < numHostThreads; ++t)
    {
        EXPECT_TRUE (faults[(size_t) t].isEmpty()) << "host thread " << t << ": " << faults[(size_t) t].joinIntoString ("; ");
        EXPECT_LT (slowestCallMs[(size_t) t], callBoundMs) << "host thread " << t << " waited";
    }
    EXPECT_GT (slices.getChanges(), 0);
    EXPECT_EQ (slices.getChangesOffTheMessageThread(), 0) << "the slice model was changed off the message thread";
    EXPECT_TRUE (outputFinite);
}

// An open window takes what the audio thread hands over while the transport plays: the meters
// (copied on the audio thread, reduced on the meter thread, shown by a timer), the play lines
// and step LEDs (positions published by the audio thread, read by the window's timers) and a
// sample loaded through the window (decoded on the loader thread, installed by the audio thread,
// drawn from the thumbnail thread). The output page comes and goes with its meter thread.
TEST_F (Concurrency, OpenWindowFollowsTheAudioThread)
{
    auto editor = std::make_unique<KerfmillAudioProcessorEditor> (processor, processor.meterLeft, processor.meterRight);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    auto* footer = editor->getFooterPanel();
    auto* sliceEditor = editor->getSliceEditor();
    ASSERT_TRUE (footer != nullptr && sliceEditor != nullptr);
    footer->setActivePanelIndex (0); // the output page and its meters

    std::atomic<bool> stop { false };
    std::atomic<int> blocksDone { 0 };
    bool outputFinite = true;
    auto audio = startPlaying (stop, blocksDone, outputFinite);

    bool metersLit = false, playLinesShown = false;
    std::set<int> stepsShown;
    const auto watch = [&]
    {
        metersLit = metersLit || processor.meterLeft.getLitSegments() + processor.meterRight.getLitSegments() > 0;
        playLinesShown = playLinesShown || ! sliceEditor->getPlaybackPosOverlay().getLineXs().empty();
        stepsShown.insert ((int) processor.engine->getSequencer().getStepPosSource().getValue());
        return false;
    };

    pumpUntil (watch, 1500);
    const auto second = writeWav (folder.getChildFile ("second.wav"), rate, 1, firstLength / 2, toneSample);
    editor->loadAudioFile (second);

    for (int round = 0; round < 6; ++round)
    {
        footer->setActivePanelIndex (round % 2 == 0 ? 1 : 0);
        pumpUntil (watch, 150);
    }
    const auto installed = pumpUntil ([&]
    {
        watch();
        return ! processor.engine->isSampleLoadPending() && ! processor.engine->isDecoding()
            && processor.engine->getSampleLength() == (double) (firstLength / 2)
            && sliceEditor->getWaveformView().getThumbnail().isFullyLoaded();
    }, 10000);
    pumpUntil (watch, 300);

    stop.store (true, std::memory_order_release);
    audio.join();
    editor.reset();

    EXPECT_TRUE (installed) << "the sample loaded through the window was not installed and drawn";
    EXPECT_GE (blocksDone.load(), minOverlappingBlocks);
    EXPECT_TRUE (outputFinite);
    EXPECT_TRUE (metersLit);
    EXPECT_TRUE (playLinesShown);
    EXPECT_GE (stepsShown.size(), 4u) << "the step LEDs did not follow the transport";
}
