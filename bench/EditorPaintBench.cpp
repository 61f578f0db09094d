#include <benchmark/benchmark.h>
#include "editor/Kerfmill_UnitPanel.h"
#include "support/EditorTestHelpers.h"
#include "support/PlayingSession.h"
#include "views/Kerfmill_GridSeqMain.h"
#include "views/PlaybackPosOverlay.h"
#include "views/ZvSliceEditor.h"

using kerfmill::test::PlayingSession;
using kerfmill::test::RepaintRecorder;

namespace
{
    constexpr double tickSeconds = 0.016;
    constexpr double warmUpSeconds = 0.5;
    constexpr double microsecondsPerSecond = 1.0e6;
    // Moving the step highlight repaints two LEDs: the one it leaves and the one it enters.
    constexpr int ledsPerStepChange = 2;

    /** The window of a playing session at a scale. */
    struct WindowScene
    {
        explicit WindowScene (float scale)
        {
            editor = session.openWindow (scale);
            if (editor == nullptr)
                return;

            editor->setVisible (true);
            session.play (warmUpSeconds);
            ok = true;
        }

        PlayingSession session;
        std::unique_ptr<KerfmillAudioProcessorEditor> editor;
        bool ok = false;
    };
}

/** A full paint of the whole window (every child) at 100 % and 200 %, with the loop loaded, its
    slice markers set and the pattern playing. */
static void EditorFullPaint (benchmark::State& state)
{
    WindowScene scene ((float) state.range (0) / 100.0f);
    if (! scene.ok)
    {
        state.SkipWithError ("the session's loop did not load");
        return;
    }

    auto& editor = *scene.editor;
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    }

    state.counters["width"] = editor.getWidth();
}
BENCHMARK (EditorFullPaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);

/** One 16 ms animation tick of the window while the pattern plays, at 100 % and 200 %: the audio
    of the tick is rendered untimed (it is the host's audio thread's work); then, timed, what the
    window's timers do on the message thread: the step position reaches the LED strip, the play
    lines follow the voices, the meters take their new levels, and the window paints the areas
    they invalidated, as its window peer would (into an image; the copy to the screen is left
    out, since the X server takes it in its own time). `us_per_item` is the tick's time per
    repainted LED, play line or meter. */
static void EditorAnimationTick (benchmark::State& state)
{
    WindowScene scene ((float) state.range (0) / 100.0f);
    if (! scene.ok)
    {
        state.SkipWithError ("the session's loop did not load");
        return;
    }

    auto& session = scene.session;
    auto& editor = *scene.editor;
    auto& leds = editor.getMainPanel()->getUnitPanel()->gridPanel->stepLed;
    auto& playLines = editor.getSliceEditor()->getPlaybackPosOverlay();
    auto& sequencer = session.processor.engine->getSequencer();
    std::array<ZvMeter*, 2> meters { &session.processor.meterLeft, &session.processor.meterRight };
    auto& invalidated = RepaintRecorder::attachTo (editor);
    juce::Image canvas (juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);

    const auto blocksPerTick = tickSeconds * PlayingSession::sampleRate / PlayingSession::blockSize;
    double audioDue = 0.0, items = 0.0, timedSeconds = 0.0, paintedPixels = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        audioDue += blocksPerTick;
        const auto blocks = (int) audioDue;
        audioDue -= blocks;
        session.render (blocks, false);
        const auto highlightBefore = leds.getHighlight().getBounds();
        std::array<int, 2> litBefore { meters[0]->getLitSegments(), meters[1]->getLitSegments() };
        invalidated.clear();
        state.ResumeTiming();

        const auto start = juce::Time::getHighResolutionTicks();
        sequencer.flushPositions();
        leds.handleAsyncUpdate();
        playLines.timerCallback();
        for (auto* meter : meters)
            meter->timerCallback();

        if (invalidated.wholeComponent || ! invalidated.areas.isEmpty())
        {
            juce::Graphics g (canvas);
            if (! invalidated.wholeComponent)
            {
                juce::RectangleList<int> region;
                for (const auto& area : invalidated.areas)
                    region.add (area);
                g.reduceClipRegion (region);
            }
            editor.paintEntireComponent (g, false);
        }
        timedSeconds += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);

        state.PauseTiming();
        items += leds.getHighlight().getBounds() != highlightBefore ? ledsPerStepChange : 0;
        items += playLines.getLastRepaintedArea().getNumRectangles();
        for (size_t m = 0; m < meters.size(); ++m)
            items += meters[m]->getLitSegments() != litBefore[m] ? 1 : 0;
        for (const auto& area : invalidated.areas)
            paintedPixels += (double) area.getWidth() * area.getHeight();
        state.ResumeTiming();
    }

    state.counters["items_per_tick"] = items / (double) state.iterations();
    state.counters["painted_share"] = paintedPixels / (double) state.iterations() / ((double) editor.getWidth() * editor.getHeight());
    state.counters["us_per_item"] = items > 0.0 ? microsecondsPerSecond * timedSeconds / items : 0.0;
}
BENCHMARK (EditorAnimationTick)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);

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
