// Pictures of the whole window as it looks in use: a drum loop loaded, cut into eight slices, a
// pattern playing. They are written to the build folder for people to look at (and, copied
// into docs/, show the plug-in in the README); the test checks sampled pixels only.
#include <gtest/gtest.h>
#include "editor/Kerfmill_UnitPanel.h"
#include "support/EditorTestHelpers.h"
#include "support/PlayingSession.h"
#include "support/TestHelpers.h"
#include "views/Kerfmill_GridSeqMain.h"
#include "views/SlicePointsOverlay.h"
#include "views/ZvSliceEditor.h"

using namespace kerfmill::test;

TEST (WholeWindowPictures, PlayingAPatternAtOneAndTwoTimesScale)
{
    PlayingSession session;
    constexpr juce::uint32 waveformBackground = 0xff41a49e;

    for (const auto scale : { 1, 2 })
    {
        auto editor = session.openWindow ((float) scale);
        ASSERT_NE (editor, nullptr) << "the loop did not load";
        session.play (1.1 + 0.1 * scale);
        pumpFor (80); // the LEDs and meters catch up with the last block

        const auto image = saveSnapshot (*editor, "kerfmill-" + juce::String (100 * scale));
        ASSERT_EQ (image.getWidth(), 1176 * scale);
        const auto areaOf = [&] (const juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()); };
        auto& sliceEditor = *editor->getSliceEditor();

        // The waveform covers a good part of its view.
        const auto wave = areaOf (sliceEditor.getWaveformView());
        EXPECT_GT (countPixelsNotOf (image, wave, juce::Colour (waveformBackground), 30), wave.getWidth() * wave.getHeight() / 8)
            << scale;

        // Eight slice markers and the end marker, each drawn.
        const auto& markers = sliceEditor.getSlicePointsOverlay().getMarkers();
        EXPECT_EQ (markers.size(), PlayingSession::numSlices + 1) << scale;
        for (auto* marker : markers)
            EXPECT_GT (countPixelsNotOf (image, areaOf (*marker), juce::Colour (waveformBackground), 30), 10 * scale) << scale;

        // The step LED strip marks the playing step and the meters light.
        auto& leds = editor->getMainPanel()->getUnitPanel()->gridPanel->stepLed;
        const auto step = (int) session.processor.engine->getSequencer().getStepPosSource().getValue();
        ASSERT_GE (step, 0) << "the transport is not playing";
        EXPECT_TRUE (areaOf (leds.getHighlight()).intersects (areaOf (leds.getStepLabel (step)))) << scale;
        EXPECT_GT (session.processor.meterLeft.getLitSegments() + session.processor.meterRight.getLitSegments(), 0) << scale;
    }
}

// While a pattern plays, the window's timers repaint only what moves: the step LEDs, the play
// lines over the waveform and the meters, never the rest of the window.
TEST (WholeWindowRepaints, PlayingRepaintsOnlyTheLedsPlayLinesAndMeters)
{
    PlayingSession session;
    auto editor = session.openWindow (1.0f);
    ASSERT_NE (editor, nullptr) << "the loop did not load";

    // Components ask for repaints only while they are showing.
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    session.play (0.3);
    auto& recorder = RepaintRecorder::attachTo (*editor);
    recorder.clear();
    session.play (1.0);

    const auto areaOf = [&] (const juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()); };
    juce::RectangleList<int> moving;
    moving.add (areaOf (editor->getMainPanel()->getUnitPanel()->gridPanel->stepLed));
    moving.add (areaOf (editor->getSliceEditor()->getPlaybackPosOverlay()));
    moving.add (areaOf (session.processor.meterLeft));
    moving.add (areaOf (session.processor.meterRight));

    EXPECT_FALSE (recorder.wholeComponent);
    ASSERT_FALSE (recorder.areas.isEmpty());
    for (const auto& area : recorder.areas)
        EXPECT_TRUE (moving.containsRectangle (area)) << area.toString();

    editor->removeFromDesktop();
}
