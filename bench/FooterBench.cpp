#include <benchmark/benchmark.h>
#include "core/PluginProcessor.h"
#include "editor/Kerfmill_FooterPanelMain.h"
#include <array>

namespace
{
    // One meter at the size the output page gives it in a window at the base size.
    constexpr int meterWidth = 28;
    constexpr int meterHeight = 60;
    constexpr int blockSize = 512;
}

/** One 30 ms tick of a level meter while the sound changes, at a display scale (percent): the
    audio callback's copy, the meter thread's reduction, the timer's decision and, when the lit
    segments changed, the repaint of the meter (the only area it asks to repaint). */
static void MeterTickRepaint (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / 100.0f;
    ZvMeter meter;
    meter.setSize (meterWidth, meterHeight);
    juce::Image canvas (juce::Image::ARGB, juce::roundToInt (meterWidth * scale), juce::roundToInt (meterHeight * scale), true);

    // Levels that light a different number of segments each tick.
    const std::array<float, 4> levels { 1.0f, 0.3f, -0.6f, 0.05f };
    std::vector<std::vector<float>> blocks;
    for (auto level : levels)
        blocks.emplace_back ((size_t) blockSize, level);

    size_t next = 0;
    double repaints = 0.0;

    for (auto _ : state)
    {
        const auto& block = blocks[next];
        next = (next + 1) % blocks.size();

        const auto litBefore = meter.getLitSegments();
        meter.copySamples (block.data(), blockSize);
        meter.useTimeSlice();
        meter.timerCallback();

        if (meter.getLitSegments() != litBefore)
        {
            juce::Graphics g (canvas);
            g.addTransform (juce::AffineTransform::scale (scale));
            meter.paintEntireComponent (g, false);
            repaints += 1.0;
        }
    }

    state.counters["repainted_ticks"] = repaints / (double) state.iterations();
}
BENCHMARK (MeterTickRepaint)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);

/** A full paint of the footer's output page at a display scale (percent). */
static void FooterOutputPageFullPaint (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / 100.0f;
    KerfmillAudioProcessor processor;
    Kerfmill_FooterPanelMain footer (processor.getValueTreeState(), processor.meterLeft, processor.meterRight,
                                     processor.chainPosition);
    footer.setBounds (0, 0, 1160, 77);
    footer.setActivePanelIndex (0);
    juce::Image canvas (juce::Image::ARGB, juce::roundToInt (1160 * scale), juce::roundToInt (77 * scale), true);

    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (scale));
        footer.paintEntireComponent (g, false);
    }
}
BENCHMARK (FooterOutputPageFullPaint)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
