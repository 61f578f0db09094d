#include <gtest/gtest.h>
#include "support/InertProcessor.h"
#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "editor/SeqCtrlPanel.h"
#include "editor/WindowAttachments.h"
#include "support/AllocationGuard.h"
#include "support/EditorTestHelpers.h"
#include "support/GatedAudioFormat.h"
#include "support/LockGuard.h"
#include "support/ScriptedPlayHead.h"
#include "support/TestHelpers.h"
#include <thread>

using namespace kerfmill::test;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int preparedBlockSize = 256;
    constexpr int longestHostBlock = 1000;      // longer than prepared: processed in pieces
    constexpr int numChannels = 2;
    constexpr double fastTempo = 240.0;         // a step every 3000 samples
    constexpr int numSlices = 4;
    constexpr int sampleLength = 96000;         // four slices of half a second: notes overlap
    constexpr int audioThreadTimeoutMs = 20000;

    float toneSample (int channel, int i)
    {
        return 0.4f * (float) std::sin (0.01 * (channel + 1) * i) + 0.1f * (float) ((i * 7919) % 1000) / 1000.0f;
    }

    /** The processor playing a loaded sample, with the audio callback run on a thread of its own
        (as a host's audio thread), so that it takes the same paths a host's callback does. */
    class RealtimeSafety : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            processor.setPlayHead (&playHead);
            playHead.sampleRate = rate;
            playHead.bpm = fastTempo;
            processor.prepareToPlay (rate, preparedBlockSize);

            auto& points = processor.sliceData.slicePoints;
            for (int n = 1; n <= numSlices; ++n)
                points.setProperty (SliceData::sliceId (n), (double) (n - 1) / numSlices, nullptr);
            points.setProperty (SliceData::sliceEndId, 1.0, nullptr);

            for (int step = 0; step < ParamIndex::numSteps; ++step)
                processor.setValueToValueTree (ParamIndex::sliceStep + step, (float) (step % numSlices));

            // Random slices and division repeats take their own paths through the sequencer.
            processor.setValueToValueTree (ParamIndex::sliceStep + 5, (float) SliceValue::random);
            processor.engine->parameterChanged ("grid_sdivstep3", 3.0f);
            processor.engine->getSequencer().isMonoMode = false;
            processor.setValueToValueTree (ParamIndex::outLimit, 1.0f);
            processor.setValueToValueTree (ParamIndex::outGain, 6.0f);

            folder = makeTempFolder ("realtime");
            processor.loadingNewSample (writeWav (folder.getChildFile ("tone.wav"), rate, numChannels, sampleLength, toneSample));
            ASSERT_TRUE (pumpUntil ([&] { return ! processor.engine->isDecoding(); }));
        }

        /** Runs `body` on a new thread standing in for the host's audio thread while this (the
            message) thread keeps pumping its loop, so timers and queued work run meanwhile. */
        void runOnAudioThread (const std::function<void()>& body)
        {
            std::atomic<bool> done { false };
            std::thread audio ([&]
            {
                body();
                done.store (true, std::memory_order_release);
            });
            const auto finished = pumpUntil ([&] { return done.load (std::memory_order_acquire); }, audioThreadTimeoutMs);
            audio.join();
            ASSERT_TRUE (finished);
        }

        /** One host callback of `numSamples` on the preallocated buffers; audio thread. */
        void processBlock (int numSamples = preparedBlockSize)
        {
            juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), numChannels, numSamples);
            midi.clear();
            processor.processBlock (block, midi);
            playHead.advance (numSamples);
        }

        /** Audio thread: installs the sample and plays `blocks` blocks, nothing counted. */
        void warmUp (int blocks)
        {
            playHead.playing = true;
            for (int b = 0; b < blocks; ++b)
                processBlock();
        }

        void TearDown() override { loadGate.signal(); }

        // Holds back the decode of a GatedAudioFormat file; declared first, so it outlives the
        // processor's loader, which may wait on it.
        juce::WaitableEvent loadGate { true };
        KerfmillAudioProcessor processor;
        ScriptedPlayHead playHead;
        juce::AudioBuffer<float> storage { numChannels, longestHostBlock };
        juce::MidiBuffer midi;
        juce::File folder;
    };

    constexpr int warmUpBlocks = 200;
    constexpr int countedBlocks = 1000;
}

TEST_F (RealtimeSafety, SteadyPlaybackWithEveryVoiceBusyAllocatesNothing)
{
    std::size_t allocations = 0;
    int mostVoices = 0;

    runOnAudioThread ([&]
    {
        warmUp (warmUpBlocks);

        for (int b = 0; b < countedBlocks; ++b)
        {
            // Mostly the prepared size, now and then a short block or one longer than prepared.
            const auto numSamples = b % 50 == 7 ? longestHostBlock : b % 50 == 21 ? 17 : preparedBlockSize;
            {
                ScopedAllocationCounter counter;
                processBlock (numSamples);
                allocations += counter.getCount();
            }
            mostVoices = juce::jmax (mostVoices, countActiveVoices (processor.engine->getSynth()));
        }
    });

    EXPECT_EQ (mostVoices, Kerfmill_MainEngine::numVoices);
    EXPECT_EQ (allocations, 0u);
}

TEST_F (RealtimeSafety, HostAutomationOfEveryParameterAllocatesNothing)
{
    std::size_t allocations = 0;

    runOnAudioThread ([&]
    {
        warmUp (warmUpBlocks);

        // Every parameter in turn, two values each, twice: once as a VST3 host applies automation
        // (set the value, then tell the listeners) and once through setValueToValueTree.
        for (int round = 0; round < 4; ++round)
        {
            for (int index = 0; index < ParamIndex::numParams; ++index)
            {
                auto* param = processor.getParameterByIndex (index);
                const auto normalised = round % 2 == 0 ? 0.75f : 0.25f;
                const auto plain = param->convertFrom0to1 (normalised);

                ScopedAllocationCounter counter;
                if (round < 2)
                {
                    param->setValue (normalised);
                    param->sendValueChangedMessageToListeners (normalised);
                }
                else
                {
                    processor.setValueToValueTree (index, plain);
                }
                processBlock();
                allocations += counter.getCount();
            }
        }
    });

    EXPECT_EQ (allocations, 0u);
    // The changes took effect: the last round left every parameter at a quarter of its range.
    EXPECT_NEAR (processor.getParameterByIndex (ParamIndex::outGain)->getValue(), 0.25f, 1.0e-6f);
}

namespace
{
    /** A processor with one parameter of the framework's parameter state and a listener that
        does nothing: the locks the framework itself takes for an automated value. */
    struct BareParameterState : InertProcessor,
                                juce::AudioProcessorValueTreeState::Listener
    {
        BareParameterState()
        {
            state.addParameterListener ("p", this);
        }

        ~BareParameterState() override { state.removeParameterListener ("p", this); }

        void parameterChanged (const juce::String&, float) override {}

        juce::AudioProcessorValueTreeState state { *this, nullptr, "BARE", { std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
                                                                                juce::ParameterID { "p", 1 }, "P", juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f) } };
    };

    /** The locks taken on this thread while a host applies `normalised` to `param` as the
        framework's VST3 wrapper applies automation: the value, then the parameter's listeners. */
    std::size_t locksToAutomate (juce::AudioProcessorParameter& param, float normalised)
    {
        ScopedLockCounter counter;
        param.setValue (normalised);
        param.sendValueChangedMessageToListeners (normalised);
        return counter.getCount();
    }
}

// Host automation of every parameter on the audio thread, the snapshot selection included, takes
// the framework's own listener locks and none of the plug-in's (as many locks per value as a
// parameter of a bare parameter state) and allocates nothing, with the window closed or open.
// Which thread is the message thread is known without a lock, and the window's controls follow
// at the message thread's turns.
TEST_F (RealtimeSafety, HostAutomationOfEveryParameterTakesNoLockOfThePlugInsWithTheWindowClosedOrOpen)
{
    for (const bool windowOpen : { false, true })
    {
        SCOPED_TRACE (windowOpen ? "window open" : "window closed");
        std::unique_ptr<KerfmillAudioProcessorEditor> editor;
        if (windowOpen)
            editor = std::make_unique<KerfmillAudioProcessorEditor> (processor, processor.meterLeft, processor.meterRight);

        std::size_t frameworkLocksPerValue = 0, locks = 0, allocations = 0;
        int values = 0;
        juce::StringArray withLocksOfTheirOwn;

        // The message thread is held meanwhile, as a host may hold it: its recall of an automated
        // snapshot would otherwise change the step parameters between the reading of a value and
        // the automation of the other one.
        std::thread ([&]
        {
            BareParameterState bare;
            auto* bareParam = bare.state.getParameter ("p");
            frameworkLocksPerValue = locksToAutomate (*bareParam, bareParam->getValue() < 0.5f ? 0.75f : 0.25f);

            warmUp (warmUpBlocks);

            for (int round = 0; round < 2; ++round)
            {
                for (int index = 0; index < ParamIndex::numParams; ++index)
                {
                    // A value on the other side of the range, so that every parameter changes
                    // (switches and steps included) and its listeners hear of it.
                    auto* param = processor.getParameterByIndex (index);
                    const ScopedAllocationCounter counter;
                    const auto taken = locksToAutomate (*param, param->getValue() < 0.5f ? 0.75f : 0.25f);
                    allocations += counter.getCount();
                    locks += taken;
                    ++values;
                    if (taken != frameworkLocksPerValue)
                        withLocksOfTheirOwn.addIfNotAlreadyThere (param->getParameterID() + " " + juce::String ((int) taken));
                    processBlock();
                }
            }
        }).join();

        EXPECT_GT (frameworkLocksPerValue, 0u) << "the lock counter counted nothing";
        EXPECT_EQ (locks, (std::size_t) values * frameworkLocksPerValue)
            << "framework locks per value " << frameworkLocksPerValue << "; parameters and their locks: "
            << withLocksOfTheirOwn.joinIntoString (", ");
        EXPECT_EQ (allocations, 0u);

        if (editor != nullptr)
        {
            auto& knob = findChild<SeqCtrlPanel> (*editor)->shuffleKnob;
            const auto* bound = processor.getValueTreeState().getParameter (WindowAttachment::getBoundParameterId (knob));
            ASSERT_NE (bound, nullptr);
            EXPECT_TRUE (pumpUntil ([&] { return knob.getValue() == (double) bound->convertFrom0to1 (bound->getValue()); }))
                << "the knob shows " << knob.getValue();
        }
    }
}

TEST_F (RealtimeSafety, TransportStartsStopsTempoChangesAndLoopWrapsAllocateNothing)
{
    std::size_t allocations = 0;
    int loopWraps = 0, starts = 0;

    playHead.looping = true;
    playHead.loopStart = 1.0;
    playHead.loopEnd = 3.0;

    runOnAudioThread ([&]
    {
        warmUp (warmUpBlocks);

        for (int b = 0; b < countedBlocks; ++b)
        {
            const auto wasPlaying = playHead.playing;
            playHead.playing = b % 150 < 120;                       // stops now and then
            playHead.bpm = b % 300 < 150 ? fastTempo : 97.0;
            playHead.available = b % 97 != 0;                       // a block without a position
            starts += playHead.playing && ! wasPlaying ? 1 : 0;

            const auto before = playHead.ppq;
            {
                ScopedAllocationCounter counter;
                processBlock();
                allocations += counter.getCount();
            }
            loopWraps += playHead.ppq < before ? 1 : 0;
        }
    });

    EXPECT_GT (starts, 3);
    EXPECT_GT (loopWraps, 3);
    EXPECT_EQ (allocations, 0u);
}

TEST_F (RealtimeSafety, InstallingANewSampleAndPlayingAPreviewAllocateNothing)
{
    constexpr int newLength = 24000;
    constexpr int previewLength = 4800;
    const auto second = writeWav (folder.getChildFile ("second.wav"), rate, 1, newLength, toneSample);
    const auto preview = writeWav (folder.getChildFile ("preview.wav"), rate, numChannels, previewLength, toneSample);

    std::atomic<bool> warmedUp { false };
    std::size_t allocations = 0;
    bool previewHeard = false;

    std::atomic<bool> done { false };
    std::thread audio ([&]
    {
        warmUp (warmUpBlocks);
        warmedUp.store (true, std::memory_order_release);

        // Bounded: stops once the new sample is in and the preview has played to its end.
        constexpr int maxBlocks = 100000;
        for (int b = 0; b < maxBlocks; ++b)
        {
            {
                ScopedAllocationCounter counter;
                processBlock();
                allocations += counter.getCount();
            }
            previewHeard = previewHeard || processor.isPreviewPlaying();

            if (processor.engine->getSampleLength() == (double) newLength && previewHeard
                && ! processor.isPreviewPlaying() && ! processor.isPreviewLoadPending())
                break;

            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }

        done.store (true, std::memory_order_release);
    });

    ASSERT_TRUE (pumpUntil ([&] { return warmedUp.load (std::memory_order_acquire); }, audioThreadTimeoutMs));
    processor.loadingNewSample (second);
    processor.requestPreview (preview);
    const auto finished = pumpUntil ([&] { return done.load (std::memory_order_acquire); }, audioThreadTimeoutMs);
    audio.join();
    ASSERT_TRUE (finished);

    EXPECT_DOUBLE_EQ (processor.engine->getSampleLength(), (double) newLength);
    EXPECT_TRUE (previewHeard);
    EXPECT_EQ (allocations, 0u);
}

TEST_F (RealtimeSafety, BlocksGoOnWithoutWaitingWhileASampleLoadIsPending)
{
    // A new sample is asked for between blocks, again and again, and every decode lasts until
    // the gate opens: meanwhile every block returns and plays the sample loaded before. A path
    // that waited for a pending load, even only as long as an offline render may, would wait
    // for each request in turn, far past the audio thread's time limit.
    constexpr int numRequests = 8;
    static_assert (numRequests * Kerfmill_MainEngine::offlineLoadWaitMs > 2 * audioThreadTimeoutMs);
    processor.formatManager.registerFormat (new GatedAudioFormat (loadGate), false);
    juce::Array<juce::File> slowFiles;
    for (int r = 0; r < numRequests; ++r)
        slowFiles.add (GatedAudioFormat::makeFile (folder, "slow" + juce::String (r)));

    std::size_t allocations = 0;
    float peak = 0.0f;
    runOnAudioThread ([&]
    {
        warmUp (warmUpBlocks);

        for (int r = 0; r < numRequests; ++r)
        {
            // As the user picks one sample after another while the transport plays.
            processor.loadingNewSample (slowFiles[r]);

            for (int b = 0; b < countedBlocks / numRequests; ++b)
            {
                {
                    ScopedAllocationCounter counter;
                    processBlock();
                    allocations += counter.getCount();
                }
                peak = juce::jmax (peak, storage.getMagnitude (0, 0, preparedBlockSize));
            }
        }
    });

    EXPECT_TRUE (processor.engine->isSampleLoadPending());
    EXPECT_DOUBLE_EQ (processor.engine->getSampleLength(), (double) sampleLength);
    EXPECT_GT (peak, 0.1f);
    EXPECT_EQ (allocations, 0u);

    loadGate.signal();
    ASSERT_TRUE (pumpUntil ([&] { return ! processor.engine->isDecoding(); }));
    runOnAudioThread ([&] { processBlock(); });
    EXPECT_DOUBLE_EQ (processor.engine->getSampleLength(), (double) GatedAudioFormat::length);
}
