#include <benchmark/benchmark.h>
#include "core/PluginProcessor.h"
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
