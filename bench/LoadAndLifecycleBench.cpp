/*
 * Benchmarks two costs: decoding a 20-second stereo WAV resampled from 44.1 kHz to 48 kHz, and
 * building then destroying a processor. The WAV is written once through a function-local static
 * and read by every iteration.
 */
#include <benchmark/benchmark.h>
#include "core/PluginProcessor.h"
#include "engine/AudioFileLoader.h"
#include "support/TestHelpers.h"

namespace
{
    constexpr double fileRate = 44100.0;
    constexpr double hostRate = 48000.0;
    constexpr double fileSeconds = 20.0;

    /** A 20-second stereo WAV at 44.1 kHz, written once per run. */
    juce::File twentySecondWav()
    {
        // The lambda runs once per process, and seeding the random generator with 1 makes the
        // noise the same on every run.
        static const juce::File file = []
        {
            juce::Random random (1);
            return kerfmill::test::writeWav (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kerfmill-bench-20s.wav"),
                                             fileRate, 2, (int) (fileRate * fileSeconds),
                                             [&] (int, int) { return random.nextFloat() * 2.0f - 1.0f; });
        }();
        return file;
    }
}

static void LoadTwentySecondWavResampled (benchmark::State& state)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto file = twentySecondWav();

    for (auto _ : state)
    {
        // Each iteration decodes all 882,000 frames per channel (44,100 × 20) and resamples them
        // to the host rate.
        auto decoded = AudioFileLoader::decode (formats, file, hostRate);
        // Reading the decoded buffer keeps the decode from being optimised away.
        benchmark::DoNotOptimize (decoded->buffer.getReadPointer (0));
    }
}
BENCHMARK (LoadTwentySecondWavResampled)->Unit (benchmark::kMillisecond);

static void ConstructAndDestroyProcessor (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto processor = std::make_unique<KerfmillAudioProcessor>();
        benchmark::DoNotOptimize (processor.get());
    }
}
BENCHMARK (ConstructAndDestroyProcessor)->Unit (benchmark::kMillisecond);
