/*
 * Checks the grid's step strip against fixed pixel layouts, the highlight that follows a shared
 * step position, the repaint areas of a step change, and rendered snapshots. Each test builds a
 * GridRig and writes to rig.stepPosition, either directly or through a SeqPositionPublisher. It
 * then pumps the message loop with the helpers below until the strip settles, and checks bounds,
 * alpha, repaint areas or pixel colours. Strip columns are 59 wide at a pitch of 61 from x 22, and
 * the step labels share that layout.
 */
#include <gtest/gtest.h>
#include "GridTestRig.h"
#include "engine/SeqPositionPublisher.h"
#include <thread>

using namespace kerfmill::test;

namespace
{
    // Expected strip column in the strip's own coordinates. For example, step 3 spans x 205..264,
    // and neighbouring columns leave a 2 pixel gap.
    juce::Rectangle<int> column (int step) { return { 22 + 61 * step, 2, 59, 35 }; }

    /** Pumps until the LED strip shows `step` (-1: stopped and faded out). */
    bool waitForStep (const GridSeqStepLed& strip, int step)
    {
        // Both conditions are needed because the last step can already match while the highlight
        // is still gliding or fading. A check made then would see a half-moved or half-faded
        // highlight. The 2000 is the limit handed to pumpUntil.
        return pumpUntil ([&] { return strip.getLastStep() == step && ! strip.isAnimating(); }, 2000);
    }

    /** Checks that the strip's highlight stands on `step`'s column, shown at full alpha. */
    void expectHighlightOn (const GridSeqStepLed& strip, int step)
    {
        const auto& highlight = strip.getHighlight();
        // The highlight must match both the column rectangle and the label's bounds, which ties
        // the label layout and the highlight to the same column list.
        EXPECT_EQ (highlight.getBounds(), strip.getColumnBounds().getRectangle (step)) << step;
        EXPECT_EQ (highlight.getBounds(), strip.getStepLabel (step).getBounds()) << step;
        EXPECT_TRUE (highlight.isVisible());
        EXPECT_FLOAT_EQ (highlight.getAlpha(), 1.0f);
    }

    void expectFadedOut (const GridSeqStepLed& strip)
    {
        // After a stop, the highlight is parked on column 0 and made fully transparent rather than
        // left over the last step.
        EXPECT_EQ (strip.getHighlight().getBounds(), strip.getColumnBounds().getRectangle (0));
        EXPECT_FLOAT_EQ (strip.getHighlight().getAlpha(), 0.0f);
    }

    juce::Colour colourAt (const juce::Image& image, juce::Point<int> p, float scale)
    {
        // Maps a logical point to an image pixel by scaling and truncating. At scale 2, the point
        // (25, 137) reads pixel (50, 274).
        return image.getPixelAt ((int) ((float) p.x * scale), (int) ((float) p.y * scale));
    }

    /** True when every channel of the two colours is within `tolerance`. */
    bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
    {
        // Alpha is not compared, only red, green and blue.
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
               && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }
}

TEST (GridPanel, LaysOutTheStripAndTheFiveShownRows)
{
    GridRig rig;
    auto& grid = *rig.grid;

    ASSERT_EQ (grid.getColumnBounds().getNumRectangles(), 16);
    for (int step = 0; step < 16; ++step)
    {
        EXPECT_EQ (grid.getColumnBounds().getRectangle (step), column (step)) << step;
        EXPECT_EQ (grid.stepLed.getStepLabel (step).getBounds(), column (step)) << step;
    }

    // The rows stack with no gaps. The slice row starts at 41, and each following row starts where
    // the previous one ends (41+93=134, 134+54=188, 188+54=242, 242+102=344), so the lock row ends
    // at 398.
    EXPECT_EQ (grid.stepLed.getBounds(), juce::Rectangle<int> (0, 2, 1000, 35));
    EXPECT_EQ (grid.sliceRow.getBounds(), juce::Rectangle<int> (0, 41, 1000, 93));
    EXPECT_EQ (grid.onOffRow.getBounds(), juce::Rectangle<int> (0, 134, 1000, 54));
    EXPECT_EQ (grid.revRow.getBounds(), juce::Rectangle<int> (0, 188, 1000, 54));
    EXPECT_EQ (grid.levRow.getBounds(), juce::Rectangle<int> (0, 242, 1000, 102));
    EXPECT_EQ (grid.lockRow.getBounds(), juce::Rectangle<int> (0, 344, 1000, 54));

    // Rows that are not among the five shown get empty bounds. The picker tests give divRow and
    // shapeRow bounds of their own so that they can be clicked.
    for (auto* hidden : std::initializer_list<juce::Component*> { &grid.divRow, &grid.shapeRow, &grid.pitchRow,
                                                                   &grid.probRow, &grid.atkRow, &grid.gateRow })
        EXPECT_TRUE (hidden->getBounds().isEmpty());

    // Too short for the lock row: it is cut at the bottom edge.
    grid.setSize (1000, 1000);
    // Here 867 + 133 = 1000, so the lock row's bottom is the panel's bottom edge.
    EXPECT_EQ (grid.lockRow.getBounds(), juce::Rectangle<int> (0, 867, 1000, 133));
}

TEST (GridPanel, StepLabelsMarkEveryFourthStepDark)
{
    GridRig rig;
    const juce::SharedResourcePointer<Kerfmill_Theme> theme;
    for (int step = 0; step < 16; ++step)
    {
        const auto& label = rig.grid->stepLed.getStepLabel (step);
        // Steps 0, 4, 8 and 12 are beats, and their labels swap theme colours 0 and 13 between
        // background and text. Labels read step + 1, so step 0 shows "1".
        const auto isBeat = step % 4 == 0;
        EXPECT_EQ (label.getText(), juce::String (step + 1));
        EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), theme->colours[isBeat ? 13 : 0]) << step;
        EXPECT_EQ (label.findColour (juce::Label::textColourId), theme->colours[isBeat ? 0 : 13]) << step;
    }
}

TEST (GridPanel, AStripOutsideAGridLaysOutNoLabels)
{
    juce::Value position { juce::var (3) };
    GridSeqStepLed strip (position);
    strip.setSize (600, 30);
    // With no grid around it, the strip has no column list, so even label 0 keeps empty bounds
    // although the position value is 3.
    EXPECT_TRUE (strip.getColumnBounds().isEmpty());
    EXPECT_TRUE (strip.getStepLabel (0).getBounds().isEmpty());
}

TEST (GridPanel, HighlightFollowsTheStepsTheAudioThreadPublishes)
{
    GridRig rig;
    juce::Value chain, snapshot;
    SeqPositionPublisher publisher (rig.stepPosition, chain, snapshot);
    publisher.startFlushing();
    const auto& strip = rig.grid->stepLed;

    // The sequence includes the jumps to 9 and 15 and ends by wrapping from 15 back to 0.
    for (int step : { 0, 1, 2, 3, 9, 15, 0 })
    {
        // The publish runs off the message thread and is joined first, and waitForStep then pumps
        // the message loop until the strip catches up.
        std::thread audio ([&] { publisher.publishStep (step); });
        audio.join();
        ASSERT_TRUE (waitForStep (strip, step));
        expectHighlightOn (strip, step);
    }

    // The transport stops: the highlight glides to the first column and fades out.
    std::thread audio ([&] { publisher.publishStep (-1); });
    audio.join();
    // -1 is the stop value, and waiting for it also waits for the fade to finish.
    ASSERT_TRUE (waitForStep (strip, -1));
    expectFadedOut (strip);

    // Playing again shows it at once on the new step.
    publisher.publishStep (6);
    // This time publishStep is called on the test thread itself.
    ASSERT_TRUE (waitForStep (strip, 6));
    expectHighlightOn (strip, 6);
}

TEST (GridPanel, PositionsTheStripDoesNotShowCountAsAStop)
{
    GridRig rig;
    const auto& strip = rig.grid->stepLed;

    // Each pair holds a written value and the step the strip should show, with -1 meaning stopped.
    // The values 16, -5 and 64 fall outside 0..15, and the string shows as step 0. Stops and steps
    // alternate, so every write is a change that waitForStep can see.
    for (const auto& [value, shown] : { std::pair<juce::var, int> { 4, 4 }, { 16, -1 }, { 7, 7 }, { -5, -1 },
                                        { "not a step", 0 }, { 64, -1 } })
    {
        rig.stepPosition = value;
        ASSERT_TRUE (waitForStep (strip, shown)) << value.toString();
        if (shown >= 0)
            expectHighlightOn (strip, shown);
        else
            expectFadedOut (strip);
    }
}

TEST (GridPanel, AStepChangeRepaintsOnlyTheColumnsItLeavesAndEnters)
{
    GridRig rig;
    auto& grid = *rig.grid;
    // Components ask for repaints only while they are showing.
    grid.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    grid.setVisible (true);
    ASSERT_TRUE (grid.isShowing());
    auto& recorder = RepaintRecorder::attachTo (grid);

    rig.stepPosition = 3;
    ASSERT_TRUE (waitForStep (grid.stepLed, 3));
    // Dropping the paints recorded while reaching step 3 leaves only the move from 3 to 4 to be
    // measured.
    recorder.clear();

    rig.stepPosition = 4;
    ASSERT_TRUE (waitForStep (grid.stepLed, 4));

    const auto stripTop = grid.stepLed.getY();
    juce::RectangleList<int> allowed;
    // Columns are in strip coordinates, so they are shifted by the strip's top before being
    // compared with grid-level areas. Column 3 becomes y 4..39 with the strip at y 2.
    allowed.add (column (3).translated (0, stripTop));
    allowed.add (column (4).translated (0, stripTop));

    // The test requires no full repaint, and every recorded area must lie inside the old column or
    // the new one.
    EXPECT_FALSE (recorder.wholeComponent);
    ASSERT_FALSE (recorder.areas.isEmpty());
    for (const auto& area : recorder.areas)
        EXPECT_TRUE (allowed.containsRectangle (area)) << area.toString();
}

TEST (GridPanel, ADisabledStripIgnoresTheStep)
{
    GridRig rig;
    rig.grid->setEnabled (false);
    rig.stepPosition = 5;
    pumpFor (50);
    // The grid is disabled before any position is written, so after 50 of pumping the strip still
    // holds its stopped value -1.
    EXPECT_EQ (rig.grid->stepLed.getLastStep(), -1);
}

TEST (GridPanel, SnapshotsShowThePatternAndThePlayingWindow)
{
    // The editor's default look-and-feel picks the embedded faces.
    ZvCLAF_Base editorLookAndFeel;
    ZvCLAF_Base::makeDefault (&editorLookAndFeel);
    // The guard restores the default look-and-feel on any exit, including a failed ASSERT, so
    // later tests do not draw with this one.
    const juce::ScopeGuard restoreDefault { [] { ZvCLAF_Base::makeDefault (nullptr); } };

    GridRig rig;
    auto& grid = *rig.grid;
    const juce::SharedResourcePointer<Kerfmill_Theme> theme;

    // A pattern: slices, a few steps off, some reversed, levels around unity, two locks.
    for (int step = 0; step < 16; ++step)
    {
        // Worked values: slice (step*5)%36 gives step 7 the value 35. On/off is off at steps 0, 3,
        // 6, 9, 12 and 15. Reverse is on at 1, 5, 9 and 13. Level runs from 0.25 at step 0 to 2.05
        // at step 15.
        rig.setPlain (ParamIndex::sliceStep + step, (float) ((step * 5) % 36));
        rig.setPlain (ParamIndex::onOffStep + step, step % 3 == 0 ? 0.0f : 1.0f);
        rig.setPlain (ParamIndex::revStep + step, step % 4 == 1 ? 1.0f : 0.0f);
        rig.setPlain (ParamIndex::volStep + step, 0.25f + 0.12f * (float) step);
    }
    rig.setPlain (ParamIndex::lockStep + 4, 1.0f);
    rig.setPlain (ParamIndex::lockStep + 13, 1.0f);
    for (auto* row : grid.getRows())
        row->setStepStrtSize (2, 9);   // steps 2..11 play
    // With the window at steps 2..11, step 4 is on and playing, step 3 is off and playing, and
    // step 13 is on but outside the window. The three on/off samples below rely on this.
    rig.stepPosition = 5;
    ASSERT_TRUE (waitForStep (grid.stepLed, 5));

    const auto onColour = grid.onOffRow.steps[0].findColour (juce::TextButton::buttonOnColourId);
    const auto rowBackground = theme->colours[0];
    // Near the top-left corner of an on/off cell: an on step fills it, an off step's block is
    // inset and leaves the row's colour there.
    const auto onOffCorner = [&] (int step) {
        // The offset (4, 3) inside a cell tells a filled on step from an inset off block.
        return grid.onOffRow.getPosition() + grid.onOffRow.getStepBounds().getRectangle (step).getTopLeft() + juce::Point<int> (4, 3);
    };

    for (const float scale : { 1.0f, 2.0f })
    {
        // The images are named grid-pattern-100 and grid-pattern-200, and at scale 2 the image is
        // 2000 pixels wide.
        const auto image = saveSnapshot (grid, "grid-pattern-" + juce::String (juce::roundToInt (scale * 100)), scale);
        ASSERT_EQ (image.getWidth(), juce::roundToInt (1000 * scale));

        const auto playingOn = colourAt (image, onOffCorner (4), scale);
        const auto playingOff = colourAt (image, onOffCorner (3), scale);
        const auto dimmedOn = colourAt (image, onOffCorner (13), scale);
        EXPECT_TRUE (near (playingOn, onColour)) << playingOn.toString();
        EXPECT_TRUE (near (playingOff, rowBackground)) << playingOff.toString();
        // A dimmed step is drawn at half alpha over the row.
        EXPECT_TRUE (near (dimmedOn, rowBackground.interpolatedWith (onColour, 0.5f), 8)) << dimmedOn.toString();

        // The highlight covers the playing step's LED; the step labels keep their grounds.
        const auto ledCorner = [&] (int step) { return column (step).getTopLeft() + juce::Point<int> (3, 4); };
        // Step 5 is playing, step 4 is a beat label and step 6 is not. So the three LED samples
        // expect the highlight colour, theme colour 13 and theme colour 0 respectively.
        EXPECT_TRUE (near (colourAt (image, ledCorner (5), scale), juce::Colour (0xfff97d75)));
        EXPECT_TRUE (near (colourAt (image, ledCorner (4), scale), theme->colours[13]));
        EXPECT_TRUE (near (colourAt (image, ledCorner (6), scale), theme->colours[0]));
    }
}
