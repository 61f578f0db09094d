#include <benchmark/benchmark.h>
#include "core/PluginProcessor.h"
#include "support/ScriptedPlayHead.h"
#include "support/TestHelpers.h"
#include <algorithm>
#include <thread>

namespace
{
    constexpr int callsPerBatch = 64;

    /** A processor with a loaded look: sixteen slices and every step of every snapshot set. */
    void fillState (KerfmillAudioProcessor& processor)
    {
        auto& points = processor.sliceData.slicePoints;
        for (int n = 1; n <= 16; ++n)
            points.setProperty (SliceData::sliceId (n), (double) (n - 1) / 16.0, nullptr);

        for (int snapshot = 0; snapshot < StepData::numSnapshots; ++snapshot)
        {
            processor.setValueToValueTree (ParamIndex::patternSnap, (float) snapshot);
            for (int step = 0; step < ParamIndex::numSteps; ++step)
            {
                processor.setValueToValueTree (ParamIndex::sliceStep + step, (float) ((snapshot + step) % 16));
                processor.setValueToValueTree (ParamIndex::volStep + step, 0.25f + 0.05f * (float) ((snapshot + step) % 20));
            }
        }
    }

    /** Times `calls` host calls made one after another on a thread of the host's own while this
        thread, the message thread, is kept busy with edits of its own (steps, slices) and never
        turns to a message. Returns each call's time in microseconds. */
    std::vector<double> timeHostCalls (KerfmillAudioProcessor& processor, const std::function<void()>& call)
    {
        std::vector<double> micros;
        micros.reserve ((size_t) callsPerBatch);
        std::atomic<bool> done { false };

        std::thread host ([&]
        {
            for (int n = 0; n < callsPerBatch; ++n)
            {
                const auto start = juce::Time::getHighResolutionTicks();
                call();
                micros.push_back (1.0e6 * juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start));
            }
            done.store (true, std::memory_order_release);
        });

        for (int round = 0; ! done.load (std::memory_order_acquire); ++round)
        {
            processor.setValueToValueTree (ParamIndex::volStep + round % ParamIndex::numSteps, 0.1f * (float) (round % 10));
            processor.sliceData.slicePoints.setProperty (SliceData::sliceId (2), 0.05 + 0.001 * (round % 50), nullptr);
        }

        host.join();
        return micros;
    }

    void reportMedianAndWorst (benchmark::State& state, std::vector<double>& micros)
    {
        std::sort (micros.begin(), micros.end());
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["worst_us"] = micros.back();
    }
}

/** getStateInformation from a host's thread while the message thread is busy: the median and
    the worst call of all batches. */
static void HostThreadGetWhileTheMessageThreadIsBusy (benchmark::State& state)
{
    KerfmillAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    fillState (processor);

    std::vector<double> all;
    for (auto _ : state)
    {
        const auto micros = timeHostCalls (processor, [&]
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
        });
        all.insert (all.end(), micros.begin(), micros.end());
    }

    reportMedianAndWorst (state, all);
}
BENCHMARK (HostThreadGetWhileTheMessageThreadIsBusy)->Unit (benchmark::kMillisecond)->Iterations (10);

/** setStateInformation from a host's thread while the message thread is busy (and so does not
    take the loads meanwhile). */
static void HostThreadSetWhileTheMessageThreadIsBusy (benchmark::State& state)
{
    KerfmillAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    fillState (processor);
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    std::vector<double> all;
    for (auto _ : state)
    {
        const auto micros = timeHostCalls (processor, [&] { processor.setStateInformation (block.getData(), (int) block.getSize()); });
        all.insert (all.end(), micros.begin(), micros.end());
        // The message thread takes the last load before the next batch.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    reportMedianAndWorst (state, all);
}
BENCHMARK (HostThreadSetWhileTheMessageThreadIsBusy)->Unit (benchmark::kMillisecond)->Iterations (10);

//==============================================================================
namespace
{
    constexpr double playRate = 48000.0;
    constexpr int playBlockSize = 512, playedBlocks = 376, clicksPerSample = 16, clickSliceLength = 3000;

    /** The left channel of `playedBlocks` blocks of a pattern of one click per sixteenth, played
        offline from the transport's start, while `duringPlayback` runs on a host's thread until
        the flag it gets is raised. A block that starts while processing is suspended comes out
        silent, as the framework's plug-in wrappers clear it. */
    std::vector<float> playClicks (const std::function<void (KerfmillAudioProcessor&, const std::atomic<bool>&)>& duringPlayback)
    {
        static const auto sample = kerfmill::test::writeWav (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kerfmill-bench-clicks.wav"), playRate, 1,
            clicksPerSample * clickSliceLength, [] (int, int i) { return i % clickSliceLength < 400 ? 0.5f : 0.0f; });

        KerfmillAudioProcessor processor;
        auto state = processor.getXmlStateForSaveingPreset();
        state.setAttribute ("samplepath", sample.getFullPathName());
        std::vector<juce::XmlElement*> stepHolders { &state };
        for (auto* snapshot : state.getChildIterator())
            stepHolders.push_back (snapshot);
        for (int n = 1; n <= clicksPerSample; ++n)
        {
            state.setAttribute (SliceData::sliceId (n), (double) (n - 1) / clicksPerSample);
            for (auto* element : stepHolders)
                element->setAttribute ("grid_slicestep" + juce::String (n), (double) (n - 1));
        }
        processor.loadStateFromXML (&state);

        kerfmill::test::ScriptedPlayHead playHead;
        playHead.sampleRate = playRate;
        playHead.playing = true;
        processor.setPlayHead (&playHead);
        processor.setNonRealtime (true);
        processor.prepareToPlay (playRate, playBlockSize);

        std::atomic<bool> rendered { false };
        std::thread host ([&] { duringPlayback (processor, rendered); });

        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, playBlockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < playedBlocks; ++b)
        {
            buffer.clear();
            midi.clear();
            if (! processor.isSuspended())
                processor.processBlock (buffer, midi);
            playHead.advance (playBlockSize);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + playBlockSize);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        rendered = true;
        host.join();
        return out;
    }
}

/** A pattern played while a host's thread saves in a loop, against the same pattern played
    without saves: how many blocks the saves changed (silenced, as a wrapper does while the
    processor is suspended, or otherwise), of how many, with how many saves. */
static void HostSavesDuringPlayback (benchmark::State& state)
{
    const auto quiet = playClicks ([] (KerfmillAudioProcessor&, const std::atomic<bool>&) {});
    int changed = 0, saves = 0;

    for (auto _ : state)
    {
        const auto saved = playClicks ([&saves] (KerfmillAudioProcessor& processor, const std::atomic<bool>& done)
        {
            while (! done)
            {
                juce::MemoryBlock block;
                processor.getStateInformation (block);
                ++saves;
            }
        });

        for (int b = 0; b < playedBlocks; ++b)
        {
            const auto first = quiet.begin() + b * playBlockSize;
            changed += std::equal (first, first + playBlockSize, saved.begin() + b * playBlockSize) ? 0 : 1;
        }
    }

    state.counters["blocks"] = (double) playedBlocks * (double) state.iterations();
    state.counters["changed_blocks"] = changed;
    state.counters["saves"] = saves;
}
BENCHMARK (HostSavesDuringPlayback)->Unit (benchmark::kMillisecond)->Iterations (3);
