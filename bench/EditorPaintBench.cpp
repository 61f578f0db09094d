#include <benchmark/benchmark.h>
#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"

/** A full paint of the editor window (every child) into an image of its size, at 100 % and
    200 %. */
static void EditorFullPaint (benchmark::State& state)
{
    KerfmillAudioProcessor processor;
    processor.windowScaleFactor = (float) state.range (0) / 100.0f;
    KerfmillAudioProcessorEditor editor (processor, processor.meterLeft, processor.meterRight);
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    }

    state.counters["width"] = editor.getWidth();
}
BENCHMARK (EditorFullPaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);

/** Opening and closing the window with the default settings. */
static void EditorOpenAndClose (benchmark::State& state)
{
    KerfmillAudioProcessor processor;

    for (auto _ : state)
    {
        KerfmillAudioProcessorEditor editor (processor, processor.meterLeft, processor.meterRight);
        benchmark::DoNotOptimize (&editor);
    }
}
BENCHMARK (EditorOpenAndClose)->Unit (benchmark::kMillisecond);
