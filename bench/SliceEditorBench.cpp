#include <benchmark/benchmark.h>
#include "support/TestHelpers.h"
#include "views/ZvSliceEditor.h"

namespace
{
    constexpr double fileRate = 44100.0;
    // Just under the longest sample the engine takes (30 seconds), so the editor shows it.
    constexpr double fileSeconds = 29.9;
    constexpr int numVoices = 8;
    constexpr float renderScale = 2.0f;
    // The slice editor's size in the window at 100 % (the unit panel's editor area).
    constexpr int editorWidth = 1148;
    constexpr int editorHeight = 170;
    constexpr int windowWidth = 1176;
    constexpr int loadTimeoutMs = 20000;
    // How far each voice moves between two ticks: a couple of pixels of the waveform.
    constexpr float positionStepPerTick = 0.002f;

    /** A 29.9-second stereo WAV of a tone with noise, written once per run. */
    juce::File longStereoWav()
    {
        static const juce::File file = []
        {
            juce::Random random (5);
            return kerfmill::test::writeWav (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kerfmill-bench-30s.wav"),
                                             fileRate, 2, (int) (fileRate * fileSeconds),
                                             [&] (int channel, int i)
                                             {
                                                 const auto tone = std::sin (juce::MathConstants<double>::twoPi * (110.0 + 55.0 * channel) * i / fileRate);
                                                 return (float) (0.5 * tone) + 0.2f * (random.nextFloat() * 2.0f - 1.0f);
                                             });
        }();
        return file;
    }

    /** A slice editor in a window-sized parent at 200 %, laid out at twice its size as the
        window lays it out, with the long sample fully read into its thumbnail and eight voices
        playing at scripted positions; the common look-and-feel is the default, as in the
        plug-in's window. */
    struct Scene
    {
        Scene()
        {
            ZvCLAF_Base::makeDefault (&lookAndFeel);
            window.setSize (windowWidth * (int) renderScale, editorHeight * (int) renderScale);
            editor = std::make_unique<ZvSliceEditor> (0, sliceData, juce::Value(), [this] { return positions; });
            window.addAndMakeVisible (*editor);
            editor->setBounds (0, 0, editorWidth * (int) renderScale, editorHeight * (int) renderScale);
            editor->getAutoSliceCtrlPanel().getSliceSizeBox().setSelectedId (5);
            editor->getAutoSliceCtrlPanel().autoSlice();

            editor->loadAudioFile (longStereoWav());
            auto& thumbnail = editor->getWaveformView().getThumbnail();
            ok = kerfmill::test::pumpUntil ([&] { return thumbnail.getNumChannels() == 2 && thumbnail.isFullyLoaded(); }, loadTimeoutMs);

            for (int v = 0; v < numVoices; ++v)
                positions.push_back ((float) v / numVoices);
        }

        ~Scene()
        {
            if (window.isOnDesktop())
                window.removeFromDesktop();
            editor.reset();
            ZvCLAF_Base::makeDefault (nullptr);
        }

        void setZoom (double factor)
        {
            editor->getZoomFactorLabel().setText (juce::String (factor), juce::sendNotificationSync);
        }

        /** Paints the whole slice editor at 200 % into `image`. */
        void paintAll (juce::Image& image)
        {
            juce::Graphics g (image);
            editor->paintEntireComponent (g, true);
        }

        ZvCLAF_Base lookAndFeel;
        SliceData sliceData;
        std::vector<float> positions;
        juce::Component window;
        std::unique_ptr<ZvSliceEditor> editor;
        bool ok = false;
    };

    juce::Image editorImage()
    {
        return { juce::Image::ARGB, editorWidth * (int) renderScale, editorHeight * (int) renderScale, true };
    }
}

// A full paint of the slice editor at 200 % with a 30-second stereo waveform: the steady state,
// with the thumbnail's per-pixel cache already filled for this width.
static void SliceEditorFullPaint (benchmark::State& state)
{
    Scene scene;
    if (! scene.ok)
    {
        state.SkipWithError ("the thumbnail did not finish reading the sample");
        return;
    }

    scene.setZoom ((double) state.range (0));
    auto image = editorImage();
    scene.paintAll (image);

    for (auto _ : state)
        scene.paintAll (image);
}
BENCHMARK (SliceEditorFullPaint)->Arg (1)->Arg (50)->Unit (benchmark::kMillisecond);

// A zoom step and the paint after it: the thumbnail's per-pixel cache is refilled for the new
// width each time (the worst case near x 50).
static void SliceEditorZoomStepPaint (benchmark::State& state)
{
    Scene scene;
    if (! scene.ok)
    {
        state.SkipWithError ("the thumbnail did not finish reading the sample");
        return;
    }

    auto image = editorImage();
    bool up = false;
    const auto top = (double) state.range (0);

    for (auto _ : state)
    {
        scene.setZoom (up ? top : top - ZvSliceEditor::zoomStep);
        up = ! up;
        scene.paintAll (image);
    }
}
BENCHMARK (SliceEditorZoomStepPaint)->Arg (2)->Arg (50)->Unit (benchmark::kMillisecond);

// One 16 ms play-line tick at 200 % with eight voices moving: the overlay reads the positions,
// invalidates the columns whose lines moved, and the window paints only those (into an image, as
// its window peer would; the peer itself paints only once the X server has taken its previous
// picture, which a loop without the message loop never lets happen).
static void SliceEditorPlayLineTick (benchmark::State& state)
{
    Scene scene;
    if (! scene.ok)
    {
        state.SkipWithError ("the thumbnail did not finish reading the sample");
        return;
    }

    scene.setZoom ((double) state.range (0));
    auto& overlay = scene.editor->getPlaybackPosOverlay();
    juce::Image canvas (juce::Image::RGB, scene.window.getWidth(), scene.window.getHeight(), false);
    double repaintedPixels = 0.0, timedSeconds = 0.0;

    for (auto _ : state)
    {
        for (auto& p : scene.positions)
            p = std::fmod (p + positionStepPerTick, 1.0f);

        const auto start = juce::Time::getHighResolutionTicks();
        overlay.timerCallback();

        juce::RectangleList<int> region;
        for (const auto& area : overlay.getLastRepaintedArea())
            region.add (scene.window.getLocalArea (&overlay, area));

        if (! region.isEmpty())
        {
            juce::Graphics g (canvas);
            g.reduceClipRegion (region);
            scene.window.paintEntireComponent (g, false);
        }
        timedSeconds += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);

        for (const auto& area : overlay.getLastRepaintedArea())
            repaintedPixels += (double) area.getWidth() * area.getHeight();
    }

    state.counters["repainted px/tick"] = benchmark::Counter (repaintedPixels / (double) state.iterations());
    // Every voice's line moves each tick (at zoom 50 most of them move outside the view).
    state.counters["us_per_play_line"] = 1.0e6 * timedSeconds / ((double) state.iterations() * numVoices);
}
BENCHMARK (SliceEditorPlayLineTick)->Arg (1)->Arg (50)->Unit (benchmark::kMicrosecond);
