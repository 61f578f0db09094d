#include <benchmark/benchmark.h>
#include "core/PluginProcessor.h"
#include "engine/AudioFileLoader.h"

namespace
{
    constexpr double fileRate = 44100.0;
    constexpr double hostRate = 48000.0;
    constexpr double fileSeconds = 20.0;

    /** A 20-second stereo WAV at 44.1 kHz, written once per run. */
    juce::File twentySecondWav()
    {
        static const juce::File file = []
        {
            auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kerfmill-bench-20s.wav");
            const int length = (int) (fileRate * fileSeconds);
            juce::AudioBuffer<float> buffer (2, length);
            juce::Random random (1);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            f.deleteFile();
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::OutputStream> stream (f.createOutputStream());
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), fileRate, 2, 24, {}, 0));
            stream.release();
            writer->writeFromAudioSampleBuffer (buffer, 0, length);
            return f;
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
        auto decoded = AudioFileLoader::decode (formats, file, hostRate);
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
