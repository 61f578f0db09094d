#include <gtest/gtest.h>
#include "editor/Kerfmill_Footer_DefPanel.h"
#include "unit/MainPanelTestRig.h"
#include "views/Kerfmill_GridSeqMain.h"

using namespace kerfmill::test;

// Where the window's edits begin and end steps of the undo history: one press of a control,
// however slowly the user drags and whenever the parameter state records its values, is one
// step; quick edits outside a press (the wheel) group until no change has come for the quiet
// time.
namespace
{
    struct UndoRig : MainPanelTestRig
    {
        /** Lets the parameter state record parameter `index`'s value in its tree (on a timer of
            its own, through the undo history), then lets the quiet time pass: every boundary the
            history draws by time has had its chance to fall. */
        void letTimePass (int index)
        {
            const auto id = processor->stateParamIds[index];
            EXPECT_TRUE (pumpUntil ([&]
            {
                const auto recorded = state().state.getChildWithProperty ("id", id)["value"];
                return std::abs ((float) (double) recorded - plain (index)) < 1.0e-4f;
            }));
            pumpFor (3 * KerfmillAudioProcessor::undoTransactionDelayMs);
        }

        bool undoUntil (const std::function<bool()> restored)
        {
            return processor->undoManager.undo() && pumpUntil (restored);
        }

        juce::Slider& widthSlider() { return findChild<Kerfmill_Footer_DefPanel> (*editor)->widthSlider; }
        Kerfmill_GridSeqMain& grid() { return *unitPanel().gridPanel; }
    };

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    /** A press of `component` at `from`, moves to each of `to` with time passing after each, and
        the release at the last. */
    void slowDrag (UndoRig& rig, juce::Component& component, juce::Point<float> from, const std::vector<juce::Point<float>>& to,
                   int watchedIndex)
    {
        component.mouseDown (makeMouseEvent (component, from, left));
        rig.letTimePass (watchedIndex);
        for (const auto& point : to)
        {
            component.mouseDrag (makeMouseEvent (component, point, left, 1, true, from));
            rig.letTimePass (watchedIndex);
        }
        component.mouseUp (makeMouseEvent (component, to.back(), {}, 1, true, from));
        rig.letTimePass (watchedIndex);
    }
}

TEST (UndoSteps, OnePressIsOneStepHoweverSlowlyItDrags)
{
    struct Case
    {
        const char* what;
        std::vector<int> indices;   // what the press edits; the first is watched
        std::function<void (UndoRig&)> press;
    };

    const auto moves = [] (juce::Point<float> from, juce::Point<float> step)
    {
        std::vector<juce::Point<float>> points;
        for (int i = 1; i <= 10; ++i)
            points.push_back (from + step * (float) i);
        return points;
    };

    const Case cases[] = {
        { "Shuffle", { ParamIndex::grooveAmount },
          [&] (UndoRig& rig)
          {
              auto& knob = rig.strip().shuffleKnob;
              const auto centre = knob.getLocalBounds().toFloat().getCentre();
              slowDrag (rig, knob, centre, moves (centre, { 0.0f, -6.0f }), ParamIndex::grooveAmount);
          } },
        { "Width", { ParamIndex::outWidth },
          [&] (UndoRig& rig)
          {
              auto& slider = rig.widthSlider();
              const auto centre = slider.getLocalBounds().toFloat().getCentre();
              slowDrag (rig, slider, centre, moves (centre, { (float) slider.getWidth() * 0.04f, 0.0f }), ParamIndex::outWidth);
          } },
        { "a sweep over the level bars", { ParamIndex::volStep + 2, ParamIndex::volStep + 3, ParamIndex::volStep + 4 },
          [&] (UndoRig& rig)
          {
              auto& row = rig.grid().levRow;
              const auto at = [&] (int step, float fromTop)
              {
                  const auto& bar = *row.steps[step];
                  return juce::Point<float> ((float) bar.getBounds().getCentreX(), (float) bar.getY() + fromTop * (float) bar.getHeight());
              };
              slowDrag (rig, row, at (2, 0.2f), { at (2, 0.3f), at (3, 0.3f), at (3, 0.1f), at (4, 0.2f), at (4, 0.4f) },
                        ParamIndex::volStep + 4);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        UndoRig rig;

        // An edit before the press, a step of its own.
        rig.processor->setValueToValueTree (ParamIndex::sliceStep + 9, 4.0f);
        rig.letTimePass (ParamIndex::sliceStep + 9);

        std::vector<float> before;
        for (const auto index : c.indices)
            before.push_back (rig.plain (index));

        c.press (rig);
        for (size_t i = 0; i < c.indices.size(); ++i)
            ASSERT_NE (rig.plain (c.indices[i]), before[i]) << "the press moved nothing";

        const auto pressUndone = [&]
        {
            for (size_t i = 0; i < c.indices.size(); ++i)
                if (std::abs (rig.plain (c.indices[i]) - before[i]) > 1.0e-4f)
                    return false;
            return true;
        };
        EXPECT_TRUE (rig.undoUntil (pressUndone)) << rig.plain (c.indices.front()) << " after one undo, " << before.front() << " before the press";
        EXPECT_EQ (rig.plain (ParamIndex::sliceStep + 9), 4.0f) << "the undo reached past the press";

        EXPECT_TRUE (rig.undoUntil ([&] { return rig.plain (ParamIndex::sliceStep + 9) == 35.0f; }));
    }
}

TEST (UndoSteps, QuickEditsOutsideAPressGroupUntilTheQuietTimePasses)
{
    UndoRig rig;
    auto& knob = rig.strip().shuffleKnob;
    const auto centre = knob.getLocalBounds().toFloat().getCentre();

    // Turns the wheel `turns` times in quick succession; returns the longest time between two
    // turns, in milliseconds.
    const auto turnWheel = [&] (int turns)
    {
        auto longestGapMs = 0.0;
        auto last = juce::Time::getMillisecondCounterHiRes();
        for (int i = 0; i < turns; ++i)
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();
            longestGapMs = juce::jmax (longestGapMs, now - last);
            last = now;
            scrollWheel (knob, centre, 0.05f);
            // The slider takes one wheel event per moment.
            pumpFor (5);
        }
        return longestGapMs;
    };

    // The knob's first change is slow to paint on a sanitizer build: a step of its own first.
    turnWheel (1);
    rig.letTimePass (ParamIndex::grooveAmount);
    const auto beforeQuickTurns = rig.plain (ParamIndex::grooveAmount);

    auto longestGapMs = turnWheel (3);
    rig.letTimePass (ParamIndex::grooveAmount);
    const auto afterFirst = rig.plain (ParamIndex::grooveAmount);
    longestGapMs = juce::jmax (longestGapMs, turnWheel (2));
    rig.letTimePass (ParamIndex::grooveAmount);
    ASSERT_GT (rig.plain (ParamIndex::grooveAmount), afterFirst);
    ASSERT_GT (afterFirst, beforeQuickTurns);

    // A machine too busy to turn the wheel within the quiet time proves nothing either way.
    if (longestGapMs >= KerfmillAudioProcessor::undoTransactionDelayMs * 0.8)
        GTEST_SKIP() << "wheel turns came " << longestGapMs << " ms apart on this busy machine";

    EXPECT_TRUE (rig.undoUntil ([&] { return rig.plain (ParamIndex::grooveAmount) == afterFirst; })) << rig.plain (ParamIndex::grooveAmount);
    EXPECT_TRUE (rig.undoUntil ([&] { return rig.plain (ParamIndex::grooveAmount) == beforeQuickTurns; }))
        << rig.plain (ParamIndex::grooveAmount);
}

// A double click resets a control to its default: its first click may already have moved the
// control (a bar or a slider takes the pointer's place), yet the whole double click is one
// gesture, and one step undoes it back to the value before it. The clicks come apart as a
// user's do, with the quiet time passing between them.
TEST (UndoSteps, ADoubleClickIsOneStepWithTheClickThatBeganIt)
{
    struct Case
    {
        const char* what;
        int index;
        float before, reset;
        std::function<juce::Component& (UndoRig&)> target;
        std::function<juce::Point<float> (UndoRig&)> at;   // where the double click lands, away from both values
    };

    const Case cases[] = {
        { "a level bar", ParamIndex::volStep + 6, 0.1f, 1.0f,
          [] (UndoRig& rig) -> juce::Component& { return rig.grid().levRow; },
          [] (UndoRig& rig)
          {
              const auto& bar = *rig.grid().levRow.steps[6];
              return juce::Point<float> ((float) bar.getBounds().getCentreX(), (float) bar.getY() + 0.3f * (float) bar.getHeight());
          } },
        { "Width", ParamIndex::outWidth, 0.3f, 1.0f,
          [] (UndoRig& rig) -> juce::Component& { return rig.widthSlider(); },
          [] (UndoRig& rig) { return rig.widthSlider().getLocalBounds().toFloat().getRelativePoint (0.85f, 0.5f); } },
        { "Shuffle", ParamIndex::grooveAmount, 0.4f, 0.0f,
          [] (UndoRig& rig) -> juce::Component& { return rig.strip().shuffleKnob; },
          [] (UndoRig& rig) { return rig.strip().shuffleKnob.getLocalBounds().toFloat().getCentre(); } },
    };

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    constexpr int betweenClicksMs = 2 * KerfmillAudioProcessor::undoTransactionDelayMs;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        UndoRig rig;
        rig.processor->setValueToValueTree (c.index, c.before);
        rig.letTimePass (c.index);

        auto& target = c.target (rig);
        const auto at = c.at (rig);
        click (target, at);
        const auto releasedAt = juce::Time::getMillisecondCounterHiRes();
        pumpFor (betweenClicksMs);
        const auto apartMs = juce::Time::getMillisecondCounterHiRes() - releasedAt;
        target.mouseDown (makeMouseEvent (target, at, left, 2));
        target.mouseUp (makeMouseEvent (target, at, {}, 2));
        target.mouseDoubleClick (makeMouseEvent (target, at, left, 2));
        rig.letTimePass (c.index);
        ASSERT_NEAR (rig.plain (c.index), c.reset, 1.0e-4f) << "the double click did not reset the control";

        // A machine too busy to let the second click follow within the double-click time proves
        // nothing either way.
        if (apartMs >= juce::MouseEvent::getDoubleClickTimeout() * 0.8)
            GTEST_SKIP() << "the clicks came " << apartMs << " ms apart on this busy machine";

        EXPECT_TRUE (rig.undoUntil ([&] { return std::abs (rig.plain (c.index) - c.before) < 1.0e-4f; }))
            << rig.plain (c.index) << " after one undo, " << c.before << " before the double click";
    }
}

// The step a click leaves open for a double click is that control's alone: a click on the next
// bar right after it is a step of its own.
TEST (UndoSteps, AClickOnAnotherControlRightAfterAClickIsAStepOfItsOwn)
{
    UndoRig rig;
    auto& row = rig.grid().levRow;
    const auto barAt = [&] (int step)
    {
        const auto& bar = *row.steps[step];
        return juce::Point<float> ((float) bar.getBounds().getCentreX(), (float) bar.getY() + 0.3f * (float) bar.getHeight());
    };

    click (row, barAt (2));
    pumpFor (2 * KerfmillAudioProcessor::undoTransactionDelayMs);
    click (row, barAt (3));
    rig.letTimePass (ParamIndex::volStep + 3);
    const auto clicked = rig.plain (ParamIndex::volStep + 2);
    ASSERT_NE (clicked, 1.0f);
    ASSERT_EQ (rig.plain (ParamIndex::volStep + 3), clicked);

    EXPECT_TRUE (rig.undoUntil ([&] { return rig.plain (ParamIndex::volStep + 3) == 1.0f; }));
    EXPECT_EQ (rig.plain (ParamIndex::volStep + 2), clicked) << "one undo took back both clicks";
}
