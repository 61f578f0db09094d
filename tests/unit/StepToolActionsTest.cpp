/*
 * Tests StepToolActions against a real KerfmillAudioProcessor: rotate, duplicate, set-all,
 * randomise/reset, and grouping each action into one undo step. The fixture writes step parameters
 * through setValueToValueTree, reads them back in each parameter's own range, and turns tool
 * switches on as properties of the state tree's "stepctrl" child. The StepToolContext is handed to
 * the actions through a lambda that copies it at each call, so a test that edits `context` changes
 * what the next action sees. Seeded tests feed both the action's seed source and the processor's
 * rndGenB, so random runs repeat exactly.
 */
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/StepToolActions.h"
#include "support/TestHelpers.h"
#include <map>
#include <set>

using kerfmill::test::pumpUntil;

namespace
{
    // The window cases below, and the "all 16 steps" expectations, assume a pattern of 16 steps.
    constexpr int numSteps = ParamIndex::numSteps;
    // First parameter index of each of the four step lanes; step s of a lane sits at first + s,
    // and allLanes() keys its map by these.
    constexpr int lanes[] = { ParamIndex::sliceStep, ParamIndex::onOffStep, ParamIndex::revStep, ParamIndex::volStep };
    using Lane = std::array<float, numSteps>;

    class StepToolActionsTest : public ::testing::Test
    {
    protected:
        StepToolActionsTest()
        {
            // Every snapshot's size is stored as steps minus one, so numSteps - 1 gives randomise
            // a full 16-step window unless a test narrows it.
            context.hasEngine = true;
            context.sequenceSizes.fill (numSteps - 1);
        }

        // Declared before `actions`, so members are built in this order and the processor exists
        // when `actions` binds to it.
        std::unique_ptr<KerfmillAudioProcessor> processor = std::make_unique<KerfmillAudioProcessor>();
        StepToolContext context;
        // The lambda returns the fixture's context by value when the action asks, not when it is
        // built, so later edits to `context` take effect.
        StepToolActions actions { *processor, [this] { return context; } };

        // Converts the normalised value back to the parameter's range, so checks compare slice
        // numbers, 0/1 switches and levels as written.
        float plain (int index)
        {
            auto* param = processor->getParameterByIndex (index);
            return param->convertFrom0to1 (param->getValue());
        }

        void set (int index, float value) { processor->setValueToValueTree (index, value); }

        // Reads numSteps consecutive parameters starting at `first`, giving one lane in step
        // order.
        Lane lane (int first)
        {
            Lane values {};
            for (int s = 0; s < numSteps; ++s)
                values[(size_t) s] = plain (first + s);
            return values;
        }

        std::map<int, Lane> allLanes()
        {
            std::map<int, Lane> result;
            for (auto first : lanes)
                result[first] = lane (first);
            return result;
        }

        // Written with no undo manager, like the panel's switches, so these settings add nothing
        // to the undo history.
        void setStepCtrl (const juce::String& name, double value)
        {
            processor->getValueTreeState().state.getChildWithName ("stepctrl").setProperty (name, value, nullptr);
        }

        // Only the lock lane changes here; later tests check that rotate and duplicate leave it in
        // place.
        void lock (std::initializer_list<int> steps)
        {
            for (auto s : steps)
                set (ParamIndex::lockStep + s, 1.0f);
        }

        // Distinct values per lane, so any move or copy shows.
        void fillLanes()
        {
            for (int s = 0; s < numSteps; ++s)
            {
                // For step 5 this gives slice 6, on/off 1, reverse 0 (5 / 2 = 2, which is even)
                // and level 0.625.
                set (ParamIndex::sliceStep + s, (float) (s + 1));
                set (ParamIndex::onOffStep + s, (float) (s % 2));
                set (ParamIndex::revStep + s, (float) ((s / 2) % 2));
                set (ParamIndex::volStep + s, 0.125f * (float) s);
            }
        }

        // `size` is raw steps minus one: setWindow (0, 3) covers steps 0 to 3.
        void setWindow (int start, int size)
        {
            set (ParamIndex::seqStart, (float) start);
            set (ParamIndex::seqSize, (float) size);
        }

        void useSeededDraws (juce::int64 seed)
        {
            // The seeder drives the action's seed source, and rndGenB gets seed + 1, so one seed
            // fixes every draw.
            seeder.setSeed (seed);
            processor->rndGenB.setSeed (seed + 1);
            actions.setSeedSource ([this] { return seeder.nextInt64(); });
        }

        juce::Random seeder;
    };

    /** new[i] = old[from[i]]: identity except for the listed steps. */
    Lane permuted (const Lane& old, const std::map<int, int>& moves)
    {
        // For moves { { 0, 3 }, { 1, 0 } } step 0 takes old step 3 and step 1 takes old step 0;
        // all other steps keep their values.
        auto result = old;
        for (const auto& [to, from] : moves)
            result[(size_t) to] = old[(size_t) from];
        return result;
    }
}

//==============================================================================
TEST_F (StepToolActionsTest, RotateMovesTheSwitchedOnLanesWithinTheWindowThroughLockedSteps)
{
    using D = StepToolActions::Direction;
    // Each case moves step `from` into step `to`. Right shifts values one step later and wraps the
    // last window step to the start; left does the reverse.
    struct Case { int start, size; D direction; std::map<int, int> moves; };
    // A size of 0 is a one-step window, so nothing moves. Start 5 with size 15 is the whole
    // pattern, so the start makes no difference and all 16 steps shift.
    const Case cases[] = {
        { 0, 3, D::right, { { 0, 3 }, { 1, 0 }, { 2, 1 }, { 3, 2 } } },
        { 0, 3, D::left, { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 0 } } },
        // Steps 15, 16, 1 and 2.
        { 14, 3, D::right, { { 14, 1 }, { 15, 14 }, { 0, 15 }, { 1, 0 } } },
        { 14, 3, D::left, { { 14, 15 }, { 15, 0 }, { 0, 1 }, { 1, 14 } } },
        { 6, 0, D::right, {} },
        { 6, 0, D::left, {} },
        { 5, 15, D::right, { { 0, 15 }, { 1, 0 }, { 2, 1 }, { 3, 2 }, { 4, 3 }, { 5, 4 }, { 6, 5 }, { 7, 6 },
                             { 8, 7 }, { 9, 8 }, { 10, 9 }, { 11, 10 }, { 12, 11 }, { 13, 12 }, { 14, 13 }, { 15, 14 } } },
    };

    // Steps 1 and 14 lie inside the windows, yet the moves still carry their values: locks do not
    // hold steps in place for rotate.
    lock ({ 1, 14 });
    // Captured once; the lock lane itself must never rotate.
    const auto locks = lane (ParamIndex::lockStep);
    setStepCtrl ("rot_slice", 1.0);
    setStepCtrl ("rot_div", 1.0); // a row without parameters: nothing to move

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + "/" + juce::String (c.size) + "/" + juce::String ((int) c.direction));
        // Refilled each case because the previous rotation reordered the slice lane.
        fillLanes();
        setWindow (c.start, c.size);
        const auto before = allLanes();

        actions.rotate (c.direction);

        EXPECT_EQ (lane (ParamIndex::sliceStep), permuted (before.at (ParamIndex::sliceStep), c.moves));
        // Only rot_slice is switched on, so the other three lanes must come through unchanged.
        for (auto first : { ParamIndex::onOffStep, ParamIndex::revStep, ParamIndex::volStep })
            EXPECT_EQ (lane (first), before.at (first)) << first;
        EXPECT_EQ (lane (ParamIndex::lockStep), locks);
    }
}

TEST_F (StepToolActionsTest, RotateMovesEverySwitchedOnLaneAndNothingWithoutSwitches)
{
    fillLanes();
    setWindow (0, 3);
    const auto before = allLanes();

    // No rot_ switch is set yet, so this rotate must change nothing.
    actions.rotate (StepToolActions::Direction::right);
    EXPECT_EQ (allLanes(), before);

    for (auto name : { "rot_slice", "rot_onoff", "rot_rev", "rot_lev" })
        setStepCtrl (name, 1.0);
    actions.rotate (StepToolActions::Direction::right);

    for (auto first : lanes)
        EXPECT_EQ (lane (first), permuted (before.at (first), { { 0, 3 }, { 1, 0 }, { 2, 1 }, { 3, 2 } })) << first;
}

//==============================================================================
TEST_F (StepToolActionsTest, DuplicateCopiesTheFirstStepsOverTheUnlockedRest)
{
    struct Case { int lengthChoice, length; };
    // lengthChoice is a list index: choice 2 copies 4 steps, choice 6 copies 8, and no choice
    // copies only step 1 over everything.
    const Case cases[] = { { 2, 4 }, { 6, 8 }, { StepToolActions::noLengthChosen, 1 } };
    const auto lockedStep = 9;
    lock ({ lockedStep });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        fillLanes();
        const auto before = allLanes();

        actions.duplicate (c.lengthChoice);

        for (auto first : lanes)
        {
            auto expected = before.at (first);
            // With length 8, step 13 takes step 13 % 8 = 5; locked step 9 keeps its own value.
            for (int s = c.length; s < numSteps; ++s)
                if (s != lockedStep)
                    expected[(size_t) s] = before.at (first)[(size_t) (s % c.length)];
            EXPECT_EQ (lane (first), expected) << first;
        }
    }
}

TEST_F (StepToolActionsTest, DuplicateWithAChoiceOutsideTheListChangesNothing)
{
    fillLanes();
    const auto before = allLanes();

    // Choice 6 is valid above; -2, 7 and 100 fall outside the list and must leave every lane as it
    // was.
    for (auto choice : { -2, 7, 100 })
    {
        actions.duplicate (choice);
        EXPECT_EQ (allLanes(), before) << choice;
    }
}

//==============================================================================
TEST_F (StepToolActionsTest, SetAllScalesTheValueToTheTargetLaneOnUnlockedSteps)
{
    struct Case { int target; float value; int first; float expected; };
    // The value is a 0..1 fraction of the target lane's range: slices reach 35, so 0.5 gives 17.5,
    // rounded to 18. Levels reach 2, so 0.25 gives 0.5. On/off rounds 0.3 to 0 and 0.7 to 1.
    const Case cases[] = {
        { 0, 1.0f, ParamIndex::sliceStep, 35.0f },
        { 0, 0.5f, ParamIndex::sliceStep, 18.0f }, // 17.5 snaps to a whole slice
        { 9, 0.25f, ParamIndex::volStep, 0.5f },
        { 1, 0.3f, ParamIndex::onOffStep, 0.0f },
        { 1, 0.7f, ParamIndex::onOffStep, 1.0f },
        { 4, 1.0f, ParamIndex::revStep, 1.0f },
    };
    const auto lockedStep = 3;
    lock ({ lockedStep });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.target) + " " + juce::String (c.value));
        fillLanes();
        // Expected lanes start from the filled values, and the target lane is overwritten on every
        // step except the locked one. Set-all ignores the window.
        auto expected = allLanes();
        for (int s = 0; s < numSteps; ++s)
            if (s != lockedStep)
                expected[c.first][(size_t) s] = c.expected;

        actions.setAll (c.target, c.value);

        EXPECT_EQ (allLanes(), expected);
    }
}

TEST_F (StepToolActionsTest, SetAllWithoutARealTargetChangesNothing)
{
    fillLanes();
    const auto before = allLanes();
    // The dummy parameter is checked as well, so a target without a lane writes to no other
    // parameter either.
    const auto dummy = plain (ParamIndex::dummy);

    for (auto target : { StepToolActions::noTarget, 2, 3, 5, 8, 10 })
    {
        actions.setAll (target, 1.0f);
        EXPECT_EQ (allLanes(), before) << target;
        EXPECT_EQ (plain (ParamIndex::dummy), dummy) << target;
    }
}

//==============================================================================
TEST_F (StepToolActionsTest, RandomiseTouchesOnlyUnlockedStepsOfTheCurrentSnapshotsWindow)
{
    struct Case { int snapshot, sizeOfSnapshot; bool hasEngine; int expectedCount; };
    // expectedCount is the clamped snapshot size plus one, counted from step 0. Snapshot 5 of size
    // 5 covers steps 0 to 5. Size 0 covers only step 0, which is locked, so nothing changes.
    const Case cases[] = {
        { 5, 5, true, 6 },
        { 99, 2, true, 3 },  // a stray snapshot number is clamped to the last snapshot
        { -4, 0, true, 1 },  // ... or the first
        { 0, 20, true, 16 }, // a stray size is clamped to the whole pattern
        { 5, 5, false, 16 }, // without an engine: all 16 steps
    };
    const auto lockedStep = 0;
    lock ({ lockedStep });
    for (auto name : { "rndtarget_slice", "rndtarget_onoff", "rndtarget_rev", "rndtarget_lev" })
        setStepCtrl (name, 1.0);
    // The window start is 4, but the touched steps still begin at step 0.
    setWindow (4, 2); // the window start plays no part

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.snapshot);
        context.hasEngine = c.hasEngine;
        context.currentSnapshot = c.snapshot;
        context.sequenceSizes.fill (numSteps - 1);
        // Only the clamped snapshot gets the case's size, matching the clamp the action is
        // expected to apply to `currentSnapshot`.
        context.sequenceSizes[(size_t) juce::jlimit (0, SnapshotParams::numSnapshots - 1, c.snapshot)] = c.sizeOfSnapshot;
        context.numSlices = 0;

        // Reset marks exactly the steps it handles; the slice lane needs a sample.
        fillLanes();
        actions.randomise (true);

        for (int s = 0; s < numSteps; ++s)
        {
            // Reset (randomise (true)) switches a step on, clears reverse and sets level 1, on
            // touched steps only.
            const auto touched = s < c.expectedCount && s != lockedStep;
            // numSlices is 0 here, so the slice lane keeps its filled value on every step.
            EXPECT_EQ (plain (ParamIndex::sliceStep + s), (float) (s + 1)) << s;
            EXPECT_EQ (plain (ParamIndex::onOffStep + s), touched ? 1.0f : (float) (s % 2)) << s;
            EXPECT_EQ (plain (ParamIndex::revStep + s), touched ? 0.0f : (float) ((s / 2) % 2)) << s;
            EXPECT_EQ (plain (ParamIndex::volStep + s), touched ? 1.0f : 0.125f * (float) s) << s;
        }
    }
}

TEST_F (StepToolActionsTest, ResetAndRandomiseReachTheSlicesOnlyWithASample)
{
    constexpr int numSlices = 8;
    // Size 9 for snapshot 0 gives the ten steps 0 to 9 that the checks below expect.
    context.sequenceSizes[0] = 9;
    context.numSlices = numSlices;
    lock ({ 4 });
    setStepCtrl ("rndtarget_slice", 1.0);
    // Seeded so the 50 runs below are the same each time the test runs.
    useSeededDraws (7);
    fillLanes();

    actions.randomise (true);
    for (int s = 0; s < numSteps; ++s)
        EXPECT_EQ (plain (ParamIndex::sliceStep + s), s < 10 && s != 4 ? 35.0f : (float) (s + 1)) << s;

    std::set<int> seen;
    for (int run = 0; run < 50; ++run)
    {
        actions.randomise (false);
        // Each random slice must be a whole number from 0 to numSlices - 1. Across 50 runs of nine
        // unlocked steps, all eight slices are expected to appear.
        for (int s = 0; s < 10; ++s)
        {
            const auto value = plain (ParamIndex::sliceStep + s);
            if (s == 4)
                continue;
            EXPECT_GE (value, 0.0f);
            EXPECT_LE (value, (float) (numSlices - 1));
            EXPECT_EQ (value, std::round (value));
            seen.insert ((int) value);
        }
    }
    EXPECT_EQ (seen.size(), (size_t) numSlices);
    // Locked step 4 keeps 5, its fillLanes value (4 + 1).
    EXPECT_EQ (plain (ParamIndex::sliceStep + 4), 5.0f);

    // With no slices again, neither randomise nor reset may touch the slice lane.
    context.numSlices = 0;
    const auto slices = lane (ParamIndex::sliceStep);
    actions.randomise (false);
    actions.randomise (true);
    EXPECT_EQ (lane (ParamIndex::sliceStep), slices);
}

TEST_F (StepToolActionsTest, SeededRandomiseSwitchesAboutThreeQuartersOnAndAQuarterReversed)
{
    constexpr int runs = 300;
    useSeededDraws (20240611);
    setStepCtrl ("rndtarget_onoff", 1.0);
    setStepCtrl ("rndtarget_rev", 1.0);
    fillLanes();
    const auto levels = lane (ParamIndex::volStep);

    int on = 0, reversed = 0;
    for (int run = 0; run < runs; ++run)
    {
        actions.randomise (false);
        for (int s = 0; s < numSteps; ++s)
        {
            on += plain (ParamIndex::onOffStep + s) > 0.5f ? 1 : 0;
            reversed += plain (ParamIndex::revStep + s) > 0.5f ? 1 : 0;
        }
    }

    // 300 runs of 16 steps give 4800 draws; about 77% are expected on and about 25% reversed, each
    // within 0.04.
    const auto draws = (double) (runs * numSteps);
    EXPECT_NEAR (on / draws, 0.77, 0.04);
    EXPECT_NEAR (reversed / draws, 0.25, 0.04);
    // The level switch is off, so levels must survive all 300 runs.
    EXPECT_EQ (lane (ParamIndex::volStep), levels);
}

TEST_F (StepToolActionsTest, SeededRandomiseIsReproducible)
{
    setStepCtrl ("rndtarget_onoff", 1.0);
    setStepCtrl ("rndtarget_lev", 1.0);

    // Reseeding inside the lambda restarts both random sources, so the same seed must give the
    // same lanes and another seed must not.
    auto runWithSeed = [this] (juce::int64 seed)
    {
        useSeededDraws (seed);
        actions.randomise (false);
        return allLanes();
    };

    const auto first = runWithSeed (99);
    EXPECT_EQ (runWithSeed (99), first);
    EXPECT_NE (runWithSeed (100), first);
}

TEST_F (StepToolActionsTest, RandomiseSpreadsLevelsByTheRange)
{
    constexpr int runs = 200;
    constexpr float tolerance = 1.0e-5f;
    useSeededDraws (4242);
    setStepCtrl ("rndtarget_lev", 1.0);

    // Full range: uniform over 0..2.
    std::array<int, 4> quarters {};
    for (int run = 0; run < runs; ++run)
    {
        actions.randomise (false);
        for (auto level : lane (ParamIndex::volStep))
        {
            ASSERT_GE (level, 0.0f);
            ASSERT_LE (level, 2.0f);
            // Buckets by level * 2, so 0..0.5 counts as quarter 0; jmin puts a level of exactly
            // 2.0 in the last bucket rather than a fifth.
            ++quarters[(size_t) juce::jmin (3, (int) (level * 2.0f))];
        }
    }
    for (auto count : quarters)
        EXPECT_NEAR (count / (double) (runs * numSteps), 0.25, 0.04);

    // Half range: each level moves by at most 2 * 0.5^1.3 from where it was.
    setStepCtrl ("rndrange", 0.5);
    // 2 * 0.5^1.3 is about 0.812, so 0.813 leaves a little slack. largestMove above 0.7 shows that
    // moves come close to the bound.
    auto largestMove = 0.0f;
    for (int run = 0; run < runs; ++run)
    {
        // Refilled each run so every move is measured from the known level 0.125 * s.
        fillLanes();
        const auto before = lane (ParamIndex::volStep);
        actions.randomise (false);
        const auto after = lane (ParamIndex::volStep);
        for (int s = 0; s < numSteps; ++s)
        {
            const auto move = std::abs (after[(size_t) s] - before[(size_t) s]);
            EXPECT_LE (move, 0.813f);
            EXPECT_GE (after[(size_t) s], 0.0f);
            EXPECT_LE (after[(size_t) s], 2.0f);
            largestMove = juce::jmax (largestMove, move);
        }
    }
    EXPECT_GT (largestMove, 0.7f);

    // No range: levels stay.
    setStepCtrl ("rndrange", 0.0);
    fillLanes();
    const auto before = lane (ParamIndex::volStep);
    actions.randomise (false);
    const auto after = lane (ParamIndex::volStep);
    for (int s = 0; s < numSteps; ++s)
        EXPECT_NEAR (after[(size_t) s], before[(size_t) s], tolerance) << s;
}

//==============================================================================
TEST_F (StepToolActionsTest, EachToolActionIsOneUndoStep)
{
    // The processor's own undo manager, which the action is expected to group each tool call into.
    auto& undo = processor->undoManager;

    // The parameter state copies values into its tree (where undo records them) on its own
    // timer; copyState flushes at once, so the transaction boundary that follows is certain.
    auto settle = [&]
    {
        processor->getValueTreeState().copyState();
        return pumpUntil ([&] { return undo.getNumActionsInCurrentTransaction() == 0; });
    };

    fillLanes();
    // Settling before `original` is read keeps the fillLanes writes out of the first action's
    // transaction.
    ASSERT_TRUE (settle());
    const auto original = allLanes();

    actions.setAll (9, 0.25f);
    ASSERT_TRUE (settle());
    const auto afterFirst = allLanes();

    actions.setAll (1, 0.3f);
    ASSERT_TRUE (settle());
    // Ensures the second action really changed the lanes, so the first undo has something to take
    // back.
    ASSERT_NE (allLanes(), afterFirst);

    // Each undo is expected to step back over exactly one setAll: first to afterFirst, then to the
    // filled lanes.
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (allLanes(), afterFirst);
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (allLanes(), original);
}

TEST (StepToolActionsWithEngine, RandomiseCoversTheCurrentSnapshotsWindowAndItsSlices)
{
    // Uses the processor's own stepTools, whose context comes from the live engine instead of the
    // fixture.
    KerfmillAudioProcessor processor;
    auto& points = processor.sliceData.slicePoints;
    // Eight slice points at 0, 1/8, ..., 7/8 give the sample eight slices.
    for (int n = 1; n <= 8; ++n)
        points.setProperty (SliceData::sliceId (n), (double) (n - 1) / 8.0, nullptr);

    processor.setValueToValueTree (ParamIndex::patternSnap, 2.0f);
    // seqSize 5 means a six-step window, steps 0 to 5, for the current snapshot 2.
    processor.setValueToValueTree (ParamIndex::seqSize, 5.0f);
    auto stepCtrl = processor.getValueTreeState().state.getChildWithName ("stepctrl");
    stepCtrl.setProperty ("rndtarget_slice", 1.0, nullptr);

    processor.stepTools.randomise (false);

    // Parameter ids number steps from 1, so step s reads grid_slicestep(s + 1).
    const auto slice = [&] (int s) { return processor.getValueTreeState().getRawParameterValue ("grid_slicestep" + juce::String (s + 1))->load(); };
    for (int s = 0; s < 6; ++s)
        EXPECT_LT (slice (s), 8.0f) << s;
    // Steps past the window must keep 35, the value this test expects a fresh processor to hold
    // there.
    for (int s = 6; s < 16; ++s)
        EXPECT_FLOAT_EQ (slice (s), 35.0f) << s;
}
