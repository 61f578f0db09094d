/*
 * Checks the five shown step rows. Each cell control writes its own step parameter and follows
 * host and other-thread changes. Cells lay out to the right of the row label, and the playing
 * window enables or dims them. Mouse gestures paint on/off and reverse steps, set level bars and
 * hold host gestures until the release. Tests set controls directly, send synthetic mouse events
 * to a row, or write parameters through the rig, then read back both the controls and rig.lane or
 * rig.plain. The Lane table ties each row to its first parameter index and two value functions, so
 * one loop covers every row.
 */
#include <gtest/gtest.h>
#include "GridTestRig.h"
#include "support/WrapperRulesHost.h"
#include <algorithm>
#include <thread>

using namespace kerfmill::test;

namespace
{
    /** Sets a step control as a user would, whatever its kind. */
    void setControl (juce::Component& control, float value)
    {
        // Combo boxes and sliders notify synchronously, so the test can read the parameter right
        // after the call. Buttons treat 0.5 and above as on.
        if (auto* box = dynamic_cast<juce::ComboBox*> (&control))
            box->setSelectedItemIndex ((int) value, juce::sendNotificationSync);
        else if (auto* button = dynamic_cast<juce::Button*> (&control))
            button->setToggleState (value >= 0.5f, juce::sendNotification);
        else if (auto* slider = dynamic_cast<juce::Slider*> (&control))
            slider->setValue (value, juce::sendNotificationSync);
    }

    // Mirrors setControl, with -1 marking a control of none of the three kinds.
    float readControl (juce::Component& control)
    {
        if (auto* box = dynamic_cast<juce::ComboBox*> (&control))
            return (float) box->getSelectedItemIndex();
        if (auto* button = dynamic_cast<juce::Button*> (&control))
            return button->getToggleState() ? 1.0f : 0.0f;
        if (auto* slider = dynamic_cast<juce::Slider*> (&control))
            return (float) slider->getValue();
        return -1.0f;
    }

    struct Lane
    {
        const char* name;
        // Captureless lambdas in the table below convert to these plain function pointers.
        ZvGridCompBase& (*row) (Kerfmill_GridSeqMain&);
        int firstParam;
        float (*userValue) (int step);   // differs from the default and from step to step
        float (*hostValue) (int step);
    };

    // Worked values: slice user values are step*2%33 (the even numbers 0..30), and host values are
    // 31-step. Level user values are 0.1*step, and host values are 2.0-0.05*step, giving 1.25 at
    // step 15.
    const Lane lanes[] = {
        { "slice", [] (Kerfmill_GridSeqMain& g) -> ZvGridCompBase& { return g.sliceRow; }, ParamIndex::sliceStep,
          [] (int step) { return (float) (step * 2 % 33); }, [] (int step) { return (float) (31 - step); } },
        { "onoff", [] (Kerfmill_GridSeqMain& g) -> ZvGridCompBase& { return g.onOffRow; }, ParamIndex::onOffStep,
          [] (int) { return 0.0f; }, [] (int) { return 1.0f; } },
        { "rev", [] (Kerfmill_GridSeqMain& g) -> ZvGridCompBase& { return g.revRow; }, ParamIndex::revStep,
          [] (int) { return 1.0f; }, [] (int) { return 0.0f; } },
        { "lev", [] (Kerfmill_GridSeqMain& g) -> ZvGridCompBase& { return g.levRow; }, ParamIndex::volStep,
          [] (int step) { return 0.1f * (float) step; }, [] (int step) { return 2.0f - 0.05f * (float) step; } },
        { "lock", [] (Kerfmill_GridSeqMain& g) -> ZvGridCompBase& { return g.lockRow; }, ParamIndex::lockStep,
          [] (int) { return 1.0f; }, [] (int) { return 0.0f; } },
    };

    /** Sends a press at the first point, drags through the others and releases at the last,
        all to `row`, as the framework does while the row holds the mouse. */
    void dragThrough (juce::Component& row, const std::vector<juce::Point<float>>& points)
    {
        // Drag and release events carry the press point as their mouse-down position. The release
        // has no button modifier.
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        row.mouseDown (makeMouseEvent (row, points.front(), left));
        for (size_t i = 1; i < points.size(); ++i)
            row.mouseDrag (makeMouseEvent (row, points[i], left, 1, true, points.front()));
        row.mouseUp (makeMouseEvent (row, points.back(), {}, 1, true, points.front()));
    }

    std::vector<bool> toggleStates (ZvGridPaintRow& row)
    {
        std::vector<bool> states;
        // Paint rows hold their step buttons by value, so the states are read through references.
        for (auto& button : row.steps)
            states.push_back (button.getToggleState());
        return states;
    }

    std::vector<bool> pattern (std::initializer_list<int> onSteps)
    {
        // All numSteps entries are off except the listed ones, so pattern({1, 3}) turns on indices
        // 1 and 3.
        std::vector<bool> states (ParamIndex::numSteps, false);
        for (auto step : onSteps)
            states[(size_t) step] = true;
        return states;
    }
}

TEST (GridRows, EachControlWritesItsOwnStepsParameterAndFollowsTheHost)
{
    GridRig rig;

    for (const auto& lane : lanes)
    {
        auto& row = lane.row (*rig.grid);

        for (int step = 0; step < ParamIndex::numSteps; ++step)
        {
            // The expected lane is the current lane with only this step replaced. Comparing all
            // numSteps entries therefore catches a control that writes a neighbour's parameter.
            auto expected = rig.lane (lane.firstParam);
            expected[(size_t) step] = lane.userValue (step);

            setControl (*row.getStepControl (step), lane.userValue (step));
            const auto values = rig.lane (lane.firstParam);
            for (int k = 0; k < ParamIndex::numSteps; ++k)
                EXPECT_NEAR (values[(size_t) k], expected[(size_t) k], 1.0e-3f) << lane.name << " step " << step << " param " << k;

            // On the host side, a plain value written through the rig must show up in the same
            // control.
            rig.setPlain (lane.firstParam + step, lane.hostValue (step));
            EXPECT_NEAR (readControl (*row.getStepControl (step)), lane.hostValue (step), 1.0e-3f) << lane.name << " step " << step;
        }
    }
}

TEST (GridRows, AutomationFromAnotherThreadReachesTheControls)
{
    GridRig rig;
    auto* level = rig.processor->getParameterByIndex (ParamIndex::volStep + 5);
    auto* onOff = rig.processor->getParameterByIndex (ParamIndex::onOffStep + 9);

    std::thread audio ([&] {
        // setValueNotifyingHost takes a normalised value, so the level is converted from plain
        // 0.25 first.
        level->setValueNotifyingHost (level->convertTo0to1 (0.25f));
        onOff->setValueNotifyingHost (0.0f);
    });
    audio.join();

    // Because the writes came from another thread, the controls are polled with pumpUntil instead
    // of being checked at once.
    EXPECT_TRUE (pumpUntil ([&] {
        return std::abs (rig.grid->levRow.steps[5]->getValue() - 0.25) < 1.0e-3 && ! rig.grid->onOffRow.steps[9].getToggleState();
    }));
}

TEST (GridRows, SliceValuesShowTheirItemTexts)
{
    GridRig rig;
    // Values 0..31 show slice numbers one higher, 32 shows "Random", and 33..35 show dashes.
    const std::pair<float, const char*> cases[] = { { 0.0f, "1" }, { 31.0f, "32" }, { 32.0f, "Random" },
                                                    { 33.0f, "------" }, { 34.0f, "------" }, { 35.0f, "------" } };
    for (const auto& [value, text] : cases)
    {
        rig.setPlain (ParamIndex::sliceStep + 2, value);
        EXPECT_EQ (rig.grid->sliceRow.steps[2]->getText(), text) << value;
    }
}

TEST (GridRows, RowLaysOutSixteenCellsRightOfItsLabel)
{
    ZvGridSliceSelect slice;
    ZvGridStepOnOff onOff;
    ZvGridStepLock lock;
    ZvGridStepSlider bars (ZvGridStepSlider::level);
    // Label rectangles differ by row kind. At height 60, every row's cells share x 22 + 61*step, y
    // 3, and a size of 59 by 53.
    const std::pair<ZvGridCompBase*, juce::Rectangle<int>> rows[] = {
        { &slice, { 3, 4, 16, 52 } }, { &onOff, { 3, 3, 16, 54 } }, { &lock, { 4, 4, 14, 52 } }, { &bars, { 3, 4, 16, 52 } }
    };

    for (const auto& [row, label] : rows)
    {
        row->setSize (1000, 60);
        EXPECT_EQ (row->getLabelBounds(), label);
        EXPECT_EQ (row->rowLabel.getBounds(), label);
        ASSERT_EQ (row->getStepBounds().getNumRectangles(), 16);
        for (int step = 0; step < 16; ++step)
        {
            const juce::Rectangle<int> cell (22 + 61 * step, 3, 59, 53);
            EXPECT_EQ (row->getStepBounds().getRectangle (step), cell) << step;
            EXPECT_EQ (row->getStepControl (step)->getBounds(), cell) << step;
        }
    }

    // Too narrow for any cell: no cells, controls without size, clicks hit nothing.
    onOff.setSize (16, 60);
    // At width 16, no cell fits to the right of the label.
    EXPECT_TRUE (onOff.getStepBounds().isEmpty());
    EXPECT_TRUE (onOff.steps[0].getBounds().isEmpty());
    // A click at (1, 1) hits no cell, so every toggle stays off.
    click (onOff, { 1.0f, 1.0f });
    EXPECT_EQ (toggleStates (onOff), std::vector<bool> (16, false));
}

TEST (GridRows, PlayingWindowEnablesItsStepsAndDimsTheRest)
{
    GridRig rig;
    struct Case
    {
        int start, size;
        std::vector<bool> enabled;
    };
    // Size is the offset of the last playing step from the start, so the window covers size + 1
    // steps and wraps past 15. Start 12 with size 7 plays 12..15 and 0..3, size 0 plays only the
    // start, -1 plays none, and 15 or 16 play all.
    const Case cases[] = {
        { 0, 15, std::vector<bool> (16, true) },
        { 12, 7, pattern ({ 12, 13, 14, 15, 0, 1, 2, 3 }) },
        { 5, 0, pattern ({ 5 }) },
        { 4, -1, std::vector<bool> (16, false) },
        { 9, 16, std::vector<bool> (16, true) },
    };

    for (const auto& c : cases)
    {
        for (auto* row : rig.grid->getRows())
        {
            row->setStepStrtSize (c.start, c.size);
            for (int step = 0; step < 16; ++step)
            {
                const auto& control = *row->getStepControl (step);
                EXPECT_EQ (control.isEnabled(), c.enabled[(size_t) step]) << c.start << "," << c.size << " step " << step;
                // Disabled cells are drawn at alpha 0.5 and enabled ones at 1.
                EXPECT_NEAR (control.getAlpha(), c.enabled[(size_t) step] ? 1.0f : 0.5f, 0.01f);
            }
        }
    }
}

TEST (GridRows, DimmedStepsKeepOnlyThePaintableTogglesLive)
{
    GridRig rig;
    auto& grid = *rig.grid;
    // The window covers steps 0..3, so step 8 serves below as a dimmed step and steps 0..2 as live
    // ones.
    for (auto* row : grid.getRows())
        row->setStepStrtSize (0, 3);

    // A dimmed on/off or reverse step still toggles, and its parameter with it.
    click (grid.onOffRow, GridRig::cellCentre (grid.onOffRow, 8));
    click (grid.revRow, GridRig::cellCentre (grid.revRow, 8));
    // On/off starts on and reverse starts off, so one click on dimmed step 8 flips each.
    EXPECT_EQ (rig.plain (ParamIndex::onOffStep + 8), 0.0f);
    EXPECT_EQ (rig.plain (ParamIndex::revStep + 8), 1.0f);

    // A dimmed lock, level bar or slice box does not respond; the live ones do.
    clickButton (grid.lockRow.steps[8]);
    clickButton (grid.lockRow.steps[2]);
    EXPECT_EQ (rig.plain (ParamIndex::lockStep + 8), 0.0f);
    EXPECT_EQ (rig.plain (ParamIndex::lockStep + 2), 1.0f);

    // y 10 is near the bar tops, so live step 1 jumps above 1.7 while dimmed step 8 keeps 1.0.
    const auto nearTop = [&] (int step) { return juce::Point<float> (GridRig::cellCentre (grid.levRow, step).x, 10.0f); };
    click (grid.levRow, nearTop (8));
    click (grid.levRow, nearTop (1));
    EXPECT_EQ (rig.plain (ParamIndex::volStep + 8), 1.0f);
    EXPECT_GT (rig.plain (ParamIndex::volStep + 1), 1.7f);

    // Only the vertical delta 0.5 is set. It raises live step 0 above 1.0 and leaves dimmed step 8
    // at 1.0.
    const juce::MouseWheelDetails wheelUp { 0.0f, 0.5f, false, false, false };
    grid.levRow.mouseWheelMove (makeMouseEvent (grid.levRow, GridRig::cellCentre (grid.levRow, 8), {}), wheelUp);
    EXPECT_EQ (rig.plain (ParamIndex::volStep + 8), 1.0f);
    grid.levRow.mouseWheelMove (makeMouseEvent (grid.levRow, GridRig::cellCentre (grid.levRow, 0), {}), wheelUp);
    EXPECT_GT (rig.plain (ParamIndex::volStep + 0), 1.0f);

    click (grid.sliceRow, GridRig::cellCentre (grid.sliceRow, 8));
    // A click on a dimmed slice box opens no popup.
    EXPECT_FALSE (grid.sliceRow.steps[8]->isPopupActive());
}

TEST (GridRows, DraggingPaintsThePressedStepsNewStateAcrossTheRow)
{
    GridRig rig;
    auto& grid = *rig.grid;
    // Reverse steps start off, on/off steps on: a press paints the opposite state.
    const std::pair<ZvGridPaintRow*, int> rows[] = { { &grid.revRow, ParamIndex::revStep },
                                                     { &grid.onOffRow, ParamIndex::onOffStep } };

    for (const auto& [row, firstParam] : rows)
    {
        const auto startsOn = row->steps[0].getToggleState();
        // The init-capture copies the structured binding, which a lambda cannot capture directly
        // before C++20.
        const auto cell = [row = row] (int step) { return GridRig::cellCentre (*row, step); };
        // Maps a list of steps to the toggles expected after painting: the listed steps take the
        // opposite of the starting state.
        const auto painted = [&] (std::initializer_list<int> steps) {
            auto p = pattern (steps);
            for (auto&& s : p)
                s = (s != startsOn);
            return p;
        };

        // Across steps 1..3, out of the row and back in over step 6.
        row->steps[2].setToggleState (! startsOn, juce::sendNotification);
        // Step 2 already holds the painted state and stays there, because painting sets rather
        // than toggles. The point at y -30 lies outside the row, so step 4 is left alone, and step
        // 5 is never crossed because the drag jumps from 4 to 6.
        dragThrough (*row, { cell (1), cell (2), cell (3), { cell (4).x, -30.0f }, cell (6) });
        EXPECT_EQ (toggleStates (*row), painted ({ 1, 2, 3, 6 }));
        // Each step's parameter must agree with its toggle, with 0.5 and above counting as on.
        for (int step = 0; step < 16; ++step)
            EXPECT_EQ (rig.plain (firstParam + step) >= 0.5f, toggleStates (*row)[(size_t) step]) << step;
    }
}

TEST (GridRows, DraggingBackOntoTheLastPaintedStepWaitsForAnotherStep)
{
    GridRig rig;
    auto& row = rig.grid->revRow;
    const auto cell = [&] (int step) { return GridRig::cellCentre (row, step); };
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto dragTo = [&] (juce::Point<float> p) { row.mouseDrag (makeMouseEvent (row, p, left, 1, true, cell (3))); };

    // Reverse steps start off, so the press on step 3 paints on and the drag turns step 4 on.
    row.mouseDown (makeMouseEvent (row, cell (3), left));
    dragTo (cell (4));
    rig.setPlain (ParamIndex::revStep + 4, 0.0f);   // the host turns it back off meanwhile
    // A move that stays within step 4 does not paint it again, so the host's off remains.
    dragTo (cell (4) + juce::Point<float> (3.0f, 0.0f));
    EXPECT_FALSE (row.steps[4].getToggleState());
    dragTo (cell (5));
    // Leaving for step 5 and coming back makes step 4 a new step, so it is painted on again.
    dragTo (cell (4));
    EXPECT_TRUE (row.steps[4].getToggleState());
    row.mouseUp (makeMouseEvent (row, cell (4), {}));
}

TEST (GridRows, APressBetweenCellsPaintsThePreviousGesturesState)
{
    GridRig rig;
    auto& row = rig.grid->onOffRow;
    const auto cell = [&] (int step) { return GridRig::cellCentre (row, step); };
    const auto gapAfter = [&] (int step) {
        // One pixel right of a cell's right edge falls in the 2 pixel gap. After cell 0 (x
        // 22..81), that point is x 82.
        return juce::Point<float> ((float) row.getStepBounds().getRectangle (step).getRight() + 1.0f, cell (step).y);
    };

    // Before any gesture the painted state is off; the press itself toggles nothing.
    dragThrough (row, { gapAfter (0), cell (1), cell (2) });
    // Step 0 is untouched, steps 1 and 2 are painted off, and the rest stay on.
    EXPECT_EQ (toggleStates (row), pattern ({ 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }));

    // Turning step 1 back on makes "on" the painted state for the next gap press.
    click (row, cell (1));
    // The gap press after step 3 now paints on, turning step 2 back on, so every step and its
    // parameter are on again.
    dragThrough (row, { gapAfter (3), cell (2) });
    EXPECT_EQ (toggleStates (row), std::vector<bool> (16, true));
    EXPECT_EQ (rig.lane (ParamIndex::onOffStep), std::vector<float> (16, 1.0f));
}

TEST (GridRows, LevelBarsFollowThePointersHeightAndResetOnDoubleClick)
{
    GridRig rig;
    auto& row = rig.grid->levRow;
    const auto barHeight = (float) row.steps[0]->getHeight();
    const auto top = (float) row.steps[0]->getY();
    // A quarter of the way down the bar is three quarters of the range 0..2.
    const auto y = top + 0.25f * barHeight;

    dragThrough (row, { { GridRig::cellCentre (row, 2).x, y }, { GridRig::cellCentre (row, 3).x, y },
                        { GridRig::cellCentre (row, 4).x, y }, { GridRig::cellCentre (row, 5).x, y } });
    for (int step : { 2, 3, 4, 5 })
        EXPECT_NEAR (rig.plain (ParamIndex::volStep + step), 1.5f, 0.03f) << step;
    // Only the swept steps move, so step 6 keeps 1.0.
    EXPECT_EQ (rig.plain (ParamIndex::volStep + 6), 1.0f);

    doubleClick (row, GridRig::cellCentre (row, 4));
    // A double-click resets the bar to 1.0.
    EXPECT_EQ (rig.plain (ParamIndex::volStep + 4), 1.0f);
}

//==============================================================================
// A press on a row holds the gesture of each step from the step's first change until the mouse
// is released, however many steps the press sweeps over and however often it comes back to one,
// so a host recording the lane in touch mode takes all of it and keeps it. A step the press
// passes without changing it is not touched. Nothing reaches the host inside the framework's
// callback.
TEST (GridRows, ASweepHoldsTheGestureOfEachStepItChangesUntilTheRelease)
{
    GridRig rig;
    auto& grid = *rig.grid;
    WrapperRulesHost host (*rig.processor, true);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    // On the level bars a quarter of the way down is 1.5, three quarters down 0.5.
    const auto barAt = [&] (int step, float fromTop)
    {
        // fromTop is a fraction of the bar's height, measured from its top.
        const auto& bar = *grid.levRow.steps[step];
        return juce::Point<float> (GridRig::cellCentre (grid.levRow, step).x, (float) bar.getY() + fromTop * (float) bar.getHeight());
    };
    const auto cell = [] (ZvGridCompBase& row, int step) { return GridRig::cellCentre (row, step); };

    // On/off steps start on: the press turns step 1 off and paints off; step 3 is off already.
    rig.setPlain (ParamIndex::onOffStep + 3, 0.0f);

    struct Case
    {
        const char* what;
        juce::Component& row;
        int firstParam;
        std::vector<juce::Point<float>> path;
        // changed lists the steps that must each get one begin, value and end gesture.
        // passedUnchanged lists steps the path crosses without changing, which must get nothing.
        std::vector<int> changed, passedUnchanged;
    };
    // The level path returns to step 3 at a new height, which must extend step 3's open gesture
    // rather than start a second one. Step 3 of the on/off path is already off, so it is passed
    // unchanged.
    const Case cases[] = {
        { "level bars, back over step 3 at another height", grid.levRow, ParamIndex::volStep,
          { barAt (2, 0.25f), barAt (3, 0.25f), barAt (4, 0.75f), barAt (3, 0.75f), barAt (5, 0.25f) }, { 2, 3, 4, 5 }, {} },
        { "on/off steps painted off", grid.onOffRow, ParamIndex::onOffStep,
          { cell (grid.onOffRow, 1), cell (grid.onOffRow, 2), cell (grid.onOffRow, 3), cell (grid.onOffRow, 4) }, { 1, 2, 4 }, { 3 } },
        { "reverse steps painted on", grid.revRow, ParamIndex::revStep,
          { cell (grid.revRow, 9), cell (grid.revRow, 8), cell (grid.revRow, 7) }, { 7, 8, 9 }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clears what the host recorded for the previous case.
        host.forget();
        // A step's gesture counts as begun when the host has heard "begin p" followed by the
        // step's parameter index.
        const auto heardBegin = [&] (int step) { return host.heardOf (c.firstParam + step).contains ("begin p" + juce::String (c.firstParam + step)); };

        // The message loop runs between the events, as it does between a user's moves.
        c.row.mouseDown (makeMouseEvent (c.row, c.path.front(), left));
        pumpFor (20);
        for (size_t i = 1; i < c.path.size(); ++i)
        {
            c.row.mouseDrag (makeMouseEvent (c.row, c.path[i], left, 1, true, c.path.front()));
            pumpFor (20);
        }

        // Every step changed has begun, and none has ended while the mouse is held.
        EXPECT_TRUE (pumpUntil ([&] { return std::all_of (c.changed.begin(), c.changed.end(), heardBegin); }));
        // This check comes before mouseUp, so any end message here means a gesture closed while
        // the button was still held.
        for (const auto& item : host.heard)
            EXPECT_FALSE (item.startsWith ("end ")) << "a gesture ended before the release: " << host.heard.joinIntoString (", ");

        c.row.mouseUp (makeMouseEvent (c.row, c.path.back(), {}, 1, true, c.path.front()));
        for (const auto step : c.changed)
        {
            const auto index = c.firstParam + step;
            const auto name = "p" + juce::String (index);
            EXPECT_TRUE (pumpUntil ([&] { return host.heardOf (index).contains ("end " + name); })) << "step " << step;
            // isOneGesture must accept the step's messages as a single gesture, even for step 3,
            // which the level path visits twice.
            EXPECT_TRUE (isOneGesture (host.heardOf (index), index)) << "step " << step << ": " << host.heardOf (index).joinIntoString (", ");

            // Begun at its first change: the begin comes right before the step's first value.
            const auto begin = host.heard.indexOf ("begin " + name);
            // In the host's full log, the begin is followed at once by the step's first value, so
            // the gesture opens at the change and not at the press.
            EXPECT_TRUE (host.heard[begin + 1].startsWith (name + "=")) << host.heard.joinIntoString (", ");
        }

        for (const auto step : c.passedUnchanged)
            EXPECT_TRUE (host.heardOf (c.firstParam + step).isEmpty()) << "step " << step;

        // Both host records must be empty for every case.
        EXPECT_TRUE (host.dropped.isEmpty()) << host.dropped.joinIntoString (", ");
        EXPECT_TRUE (host.insideCallback.isEmpty()) << "inside the framework's callback: " << host.insideCallback.joinIntoString (", ");
    }

    // What the press painted stays.
    EXPECT_NEAR (rig.plain (ParamIndex::volStep + 3), 0.5f, 0.03f);
    EXPECT_NEAR (rig.plain (ParamIndex::volStep + 5), 1.5f, 0.03f);
    EXPECT_EQ (rig.lane (ParamIndex::onOffStep)[4], 0.0f);
    EXPECT_EQ (rig.lane (ParamIndex::revStep)[7], 1.0f);
}
