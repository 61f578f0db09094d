/*
 * Checks the engine's step chooser, processSeqDirPos, for each direction mode by feeding it a
 * running counter split into a step (counter % 16) and a cycle (counter / 16), along with a window
 * start and size and the engine's wrap table. A table of cases covers forward, backward,
 * ping-pong, pendulum and out-of-range inputs. Separate tests fix the generator's seed and check
 * random mode and the random walk: that they stay inside the window, that the walk moves one step
 * at a time and reflects at both ends, and that unseeded engines draw different sequences.
 */
#include <gtest/gtest.h>
#include "engine/ZvSeqEngineBase.h"
#include <set>

namespace
{
    // Overrides setBpm with an empty body; none of these checks depends on tempo.
    struct TestSequencer : public ZvSeqEngineBase
    {
        void setBpm (float) override {}
    };

    struct DirectionCase
    {
        const char* name;
        int dir, start, size;
        int firstCounter;               // running step counter: cycle * 16 + step
        std::vector<int> expected;
    };

    // Lets gtest print a failing case by its name instead of its raw bytes.
    void PrintTo (const DirectionCase& c, std::ostream* os) { *os << c.name; }

    class DirectionModes : public ::testing::TestWithParam<DirectionCase> {};

    /** A seed whose first draw has the requested sign bit (the walk's coin). */
    juce::int64 seedWithFirstCoin (bool up)
    {
        // Tries seeds from 1 upward and stops at the first whose first nextInt has the wanted
        // sign. Passing true asks for a negative first draw.
        for (juce::int64 seed = 1;; ++seed)
            if ((juce::Random (seed).nextInt() < 0) == up)
                return seed;
    }
}

TEST_P (DirectionModes, PlaysTheWindowInOrder)
{
    const auto& c = GetParam();
    TestSequencer seq;
    std::vector<int> played;

    // Feeding the running counter matters, not just the step. With ForwardSize12AcrossACycle,
    // counters 14 to 17 give 14 % 12 = 2 through 17 % 12 = 5, even though the step wraps from 15
    // to 0 when the cycle moves from 0 to 1.
    for (int k = 0; k < (int) c.expected.size(); ++k)
    {
        const auto counter = c.firstCounter + k;
        played.push_back (seq.processSeqDirPos (counter % 16, c.dir, c.start, c.size, counter / 16, seq.getWrapTable()));
    }

    EXPECT_EQ (played, c.expected);
}

// Windows wrap past 15 to 0. For example, a start of 20 is clamped to 15, so a size of 2 plays 15,
// 0, 15. Pendulum repeats each end, giving a period of 6 at size 3.
INSTANTIATE_TEST_SUITE_P (Rows, DirectionModes, ::testing::Values (
    DirectionCase { "ForwardStart12Size8", 0, 12, 8, 0, { 12, 13, 14, 15, 0, 1, 2, 3, 12 } },
    DirectionCase { "ForwardSize12AcrossACycle", 0, 0, 12, 14, { 2, 3, 4, 5 } },
    DirectionCase { "BackwardStart0Size4", 1, 0, 4, 0, { 3, 2, 1, 0, 3 } },
    DirectionCase { "PingPongSize4", 2, 0, 4, 0, { 0, 1, 2, 3, 2, 1, 0, 1 } },
    DirectionCase { "PingPongSize1", 2, 6, 1, 0, { 6, 6, 6, 6 } },
    DirectionCase { "PendulumSize3", 3, 0, 3, 0, { 0, 1, 2, 2, 1, 0, 0, 1 } },
    DirectionCase { "PendulumSize1", 3, 9, 1, 0, { 9, 9, 9 } },
    DirectionCase { "PendulumFullWindowAfterManyCycles", 3, 0, 16, 16 * 5, { 15, 14 } },
    DirectionCase { "DirectionAboveRangeClampedToWalkSize1", 9, 4, 1, 0, { 4, 4 } },
    DirectionCase { "NegativeDirectionIsForward", -1, 0, 16, 0, { 0, 1, 2 } },
    DirectionCase { "StartAboveRangeClamped", 0, 20, 2, 0, { 15, 0, 15 } },
    DirectionCase { "SizeZeroClampedToOne", 0, 3, 0, 0, { 3, 3 } },
    DirectionCase { "SizeAboveRangeClampedTo16", 0, 0, 40, 16, { 0, 1 } }
), [] (const auto& info) { return std::string (info.param.name); });

TEST (DirectionModes, RandomStaysInItsWindowAndCoversIt)
{
    TestSequencer seq;
    seq.getGenerator().useFixedSeed (42);
    std::set<int> seen;

    // The window starting at 14 with size 4 wraps, so over 400 seeded draws the set seen must be
    // exactly 14, 15, 0 and 1.
    for (int k = 0; k < 400; ++k)
        seen.insert (seq.processSeqDirPos (k % 16, 4, 14, 4, k / 16, seq.getWrapTable()));

    EXPECT_EQ (seen, (std::set<int> { 14, 15, 0, 1 }));
}

TEST (DirectionModes, RandomWalkAtSizeOneStaysOnTheStart)
{
    TestSequencer seq;
    seq.getGenerator().useFixedSeed (3);

    for (int k = 0; k < 20; ++k)
    {
        EXPECT_EQ (seq.processSeqDirPos (k, 5, 7, 1, 0, seq.getWrapTable()), 7);
        EXPECT_EQ (seq.getWalkPosition(), 0);
    }
}

TEST (DirectionModes, RandomWalkReflectsAtBothEnds)
{
    TestSequencer seq;
    int position = 4;                   // top of a window of 5 starting at 13: steps 13, 14, 15, 0, 1

    // In the top slot, a coin that would step up reflects down to slot 3 instead, and slot 3 of
    // the window is (13 + 3) % 16 = 0.
    seq.getGenerator().useFixedSeed (seedWithFirstCoin (true));
    EXPECT_EQ (seq.getRndWalkVal (0, 13, 5, position), 0);
    EXPECT_EQ (position, 3);

    position = 0;
    seq.getGenerator().useFixedSeed (seedWithFirstCoin (false));
    EXPECT_EQ (seq.getRndWalkVal (0, 13, 5, position), 14);
    EXPECT_EQ (position, 1);

    // A negative position is brought back to slot 0, which plays the start, 13.
    position = -1;
    EXPECT_EQ (seq.getRndWalkVal (0, 13, 5, position), 13);
    EXPECT_EQ (position, 0);

    // A position of 11 lies past the last slot of a 5-wide window, and it comes back to slot 3,
    // which plays step 0.
    position = 11;                      // beyond a window that shrank
    EXPECT_EQ (seq.getRndWalkVal (0, 13, 5, position), 0);
    EXPECT_EQ (position, 3);
}

TEST (DirectionModes, RandomWalkMovesOneStepAtATime)
{
    TestSequencer seq;
    seq.getGenerator().useFixedSeed (11);
    int previous = seq.processSeqDirPos (0, 5, 2, 6, 0, seq.getWrapTable());

    for (int k = 1; k < 200; ++k)
    {
        const auto step = seq.processSeqDirPos (k % 16, 5, 2, 6, k / 16, seq.getWrapTable());
        // The window starting at 2 with size 6 does not wrap, so each move must change the step by
        // exactly one and stay between 2 and 7.
        EXPECT_EQ (std::abs (step - previous), 1);
        EXPECT_GE (step, 2);
        EXPECT_LE (step, 7);
        previous = step;
    }
}

TEST (DirectionModes, UnseededSequencersDoNotShareTheirRandomSequence)
{
    TestSequencer a, b;
    std::vector<int> fromA, fromB;

    for (int k = 0; k < 32; ++k)
    {
        fromA.push_back (a.processSeqDirPos (k % 16, 4, 0, 16, k / 16, a.getWrapTable()));
        fromB.push_back (b.processSeqDirPos (k % 16, 4, 0, 16, k / 16, b.getWrapTable()));
    }

    EXPECT_NE (fromA, fromB);
}
