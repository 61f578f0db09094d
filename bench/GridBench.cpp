#include <benchmark/benchmark.h>
#include "core/PluginProcessor.h"
#include "lookandfeel/ZvCLAF_Base.h"
#include "views/Kerfmill_GridSeqMain.h"

namespace
{
    // The grid at about the size the window gives it at 100 %.
    constexpr int gridWidth = 1000;
    constexpr int gridHeight = 400;

    /** A processor and a grid bound to its parameters, with a pattern and a playing window; the
        common look-and-feel is the default, as in the plug-in's window. */
    struct GridScene
    {
        GridScene()
        {
            ZvCLAF_Base::makeDefault (&lookAndFeel);
            auto& state = processor.getValueTreeState();
            for (auto* row : grid.getRows())
                row->setAttachments (state);

            for (int step = 0; step < ParamIndex::numSteps; ++step)
            {
                processor.setValueToValueTree (ParamIndex::sliceStep + step, (float) (step * 3 % 36));
                processor.setValueToValueTree (ParamIndex::onOffStep + step, step % 3 == 0 ? 0.0f : 1.0f);
                processor.setValueToValueTree (ParamIndex::revStep + step, step % 4 == 1 ? 1.0f : 0.0f);
                processor.setValueToValueTree (ParamIndex::volStep + step, 0.2f + 0.1f * (float) step);
            }

            for (auto* row : grid.getRows())
                row->setStepStrtSize (0, 11);

            grid.setBounds (0, 0, gridWidth, gridHeight);
        }

        ~GridScene() { ZvCLAF_Base::makeDefault (nullptr); }

        /** The strip's highlight in grid coordinates. */
        juce::Rectangle<int> highlightArea() const
        {
            return grid.stepLed.getHighlight().getBounds() + grid.stepLed.getPosition();
        }

        ZvCLAF_Base lookAndFeel;
        KerfmillAudioProcessor processor;
        juce::Value stepPosition { juce::var (-1) };
        Kerfmill_GridSeqMain grid { stepPosition };
    };
}

/** One tick of the LED strip while the transport plays: the next step arrives, the strip moves
    its highlight, and the area the move asked to repaint (the column left and the column
    entered) is painted, as the window would. */
static void GridLedTickWhilePlaying (benchmark::State& state)
{
    GridScene scene;
    juce::Image canvas (juce::Image::ARGB, gridWidth, gridHeight, true);
    int step = 0;
    double paintedPixels = 0.0;

    for (auto _ : state)
    {
        juce::RectangleList<int> dirty (scene.highlightArea());

        step = (step + 1) % ParamIndex::numSteps;
        scene.stepPosition = step;
        scene.grid.stepLed.handleAsyncUpdate();
        dirty.add (scene.highlightArea());

        juce::Graphics g (canvas);
        g.reduceClipRegion (dirty);
        scene.grid.paintEntireComponent (g, false);

        for (const auto& area : dirty)
            paintedPixels += (double) area.getWidth() * (double) area.getHeight();
    }

    state.counters["painted_share_of_grid"] =
        paintedPixels / (double) state.iterations() / ((double) gridWidth * (double) gridHeight);
}
BENCHMARK (GridLedTickWhilePlaying)->Unit (benchmark::kMicrosecond);

/** A full paint of the grid with all its rows at a display scale (percent). */
static void GridFullPaint (benchmark::State& state)
{
    GridScene scene;
    const auto scale = (float) state.range (0) / 100.0f;
    juce::Image canvas (juce::Image::ARGB, juce::roundToInt (gridWidth * scale), juce::roundToInt (gridHeight * scale), true);

    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (scale));
        scene.grid.paintEntireComponent (g, false);
    }
}
BENCHMARK (GridFullPaint)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
