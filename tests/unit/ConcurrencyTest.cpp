#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "editor/Kerfmill_FooterPanelMain.h"
#include "editor/PluginEditor.h"
#include "support/ExclusionProbe.h"
#include "support/ScriptedPlayHead.h"
#include "views/ZvSliceEditor.h"
#include "support/TestHelpers.h"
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
                    hostCallback (buffer, midi);
                    playHead.advance (blockSize);
                    outputFinite = outputFinite && isFinite (buffer);
                    blocksDone.fetch_add (1, std::memory_order_relaxed);
                    std::this_thread::sleep_for (std::chrono::microseconds (500));
                }
            });
        }

        /** One host callback; audio thread. */
        void hostCallback (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
        {
            const juce::ScopedLock sl (processor.getCallbackLock());
            midi.clear();

            if (processor.isSuspended())
                buffer.clear();
            else
                processor.processBlock (buffer, midi);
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
            hostCallback (buffer, midi);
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

// A host restores and saves the state from a thread of its own (its UI thread) while the
// framework's message thread runs the plug-in's timers, takes edits and undoes them, and the
// window opens and closes; the audio thread plays meanwhile. What the message thread owns (the
// slice model watched here, the snapshot trees, the undo histories, the sample requests) is
// touched only with its exclusion, and every state the host reads back is the one it just set.
TEST_F (Concurrency, HostThreadRestoresAndSavesWhileTheMessageThreadWorks)
{
    constexpr int hostRounds = 30;
    constexpr int maxMessageRounds = 20000;     // bounds the message thread whatever the timing

    // Two states the host switches between, told apart by their preset names.
    auto stateA = makeOtherState();
    auto stateB = std::make_unique<juce::XmlElement> (processor.getXmlStateForSaveingPreset());
    stateA->setAttribute ("presetName", "Host A");
    stateB->setAttribute ("presetName", "Host B");
    juce::MemoryBlock blocks[2];
    juce::AudioProcessor::copyXmlToBinary (*stateA, blocks[0]);
    juce::AudioProcessor::copyXmlToBinary (*stateB, blocks[1]);

    ExclusionProbe slices (processor.sliceData.slicePoints);

    std::atomic<bool> stop { false };
    std::atomic<int> blocksDone { 0 };
    bool outputFinite = true;
    auto audio = startPlaying (stop, blocksDone, outputFinite);

    std::atomic<int> roundsDone { 0 };
    juce::StringArray wrongAnswers; // host thread until joined
    std::thread host ([&]
    {
        for (int round = 0; round < hostRounds; ++round)
        {
            const auto& block = blocks[round % 2];
            processor.setStateInformation (block.getData(), (int) block.getSize());

            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            const auto answer = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
            const juce::String expected (round % 2 == 0 ? "Host A" : "Host B");
            // An edit on the message thread between the two calls marks the name as modified.
            if (answer == nullptr || ! answer->getStringAttribute ("presetName").startsWith (expected))
                wrongAnswers.add (juce::String (round) + ": " + (answer != nullptr ? answer->getStringAttribute ("presetName") : "no state"));

            roundsDone.fetch_add (1, std::memory_order_release);
        }
    });

    std::unique_ptr<KerfmillAudioProcessorEditor> editor;
    auto& points = processor.sliceData.slicePoints;
    int round = 0;
    for (; roundsDone.load (std::memory_order_acquire) < hostRounds && round < maxMessageRounds; ++round)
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

    host.join();
    stop.store (true, std::memory_order_release);
    audio.join();
    editor.reset();

    EXPECT_EQ (roundsDone.load(), hostRounds) << "the message thread gave up after " << round << " rounds";
    EXPECT_TRUE (wrongAnswers.isEmpty()) << wrongAnswers.joinIntoString ("; ");
    EXPECT_GT (slices.getChanges(), 0);
    EXPECT_EQ (slices.getChangesWithoutExclusion(), 0) << "the slice model was changed off the message thread without its exclusion";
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
