/*
 * Maps a running step counter to the step that plays under each direction mode, using lookup
 * tables built once in the constructor. The counter is the cycle position plus sixteen per
 * completed cycle. Forward and backward take that counter modulo the window size. The two bouncing
 * modes index a per-size offset table, and random step draws from the generator. Random walk keeps
 * its place in walkPosition between calls. Every result goes through the caller's wrap table,
 * which folds indices back onto the sixteen steps.
 */
#include "engine/ZvSeqEngineBase.h"

namespace
{
    // Shifting an unsigned 32-bit value right by 31 keeps only its top bit, so the coin is 0 or 1.
    constexpr int signBitShift = 31;
    constexpr int walkRestart = -1;     // a walk position that restarts the walk at the window start
}

ZvSeqEngineBase::ZvSeqEngineBase()
{
    // The largest index a window can reach is start 15 + size 16 − 1 = 30, well inside 64; index
    // 17, for example, wraps to step 1.
    for (int i = 0; i < wrapTableSize; ++i)
        wrapTable[(size_t) i] = i % numSteps;

    for (int size = 1; size <= maxWindow; ++size)
    {
        // Ping-pong: up 0..s-1, back down s-2..1, so neither end repeats.
        auto& upAndBack = pingPongTables[(size_t) size];
        // For size 4 the length is 6 and the offsets are 0,1,2,3,2,1. Size 1 gives length 1
        // (offset 0), and size 2 gives 0,1.
        upAndBack.length = juce::jmax (2 * size, 3) - 2;

        for (int i = 0; i < upAndBack.length; ++i)
            upAndBack.offsets[(size_t) i] = i < size ? i : 2 * size - 2 - i;

        // Pendulum: up 0..s-1, back down s-1..0, so both ends play twice.
        auto& swing = pendulumTables[(size_t) size];
        // For size 3 the offsets are 0,1,2,2,1,0.
        swing.length = 2 * size;

        for (int i = 0; i < swing.length; ++i)
            swing.offsets[(size_t) i] = i < size ? i : 2 * size - 1 - i;
    }

    generator.reseedFromSystem();
}

int ZvSeqEngineBase::processSeqDirPos (int step, int dir, int start, int size, int cycle, const WrapTable& wrap)
{
    start = juce::jlimit (0, numSteps - 1, start);
    size = juce::jlimit (1, maxWindow, size);
    dir = juce::jlimit (0, numDirections - 1, dir);

    // 64-bit, so a long-running cycle count cannot overflow the counter.
    const auto p = (juce::int64) juce::jmax (0, step) + (juce::int64) numSteps * (juce::int64) juce::jmax (0, cycle);

    generator.reseedFromSystem();

    int index = start;

    switch (dir)
    {
        case backward:
            // With start 2 and size 4, p = 0,1,2,3 gives steps 5,4,3,2.
            index = start + size - 1 - (int) (p % size);
            break;

        case pingPong:
        {
            const auto& table = pingPongTables[(size_t) size];
            // The table index is taken modulo the table length, so cycles of any length repeat the
            // up-and-down pattern.
            index = start + table.offsets[(size_t) (p % table.length)];
            break;
        }

        case pendulum:
        {
            const auto& table = pendulumTables[(size_t) size];
            index = start + table.offsets[(size_t) (p % table.length)];
            break;
        }

        case randomStep:
            index = start + generator.nextInt (size);
            break;

        case randomWalk:
            // The member walkPosition is passed by reference, so the walk continues from call to
            // call; the counter argument is not read.
            index = getRndWalkVal ((int) (p % size), start, size, walkPosition);
            break;

        case forward:
        default:
            index = start + (int) (p % size);
            break;
    }

    // The index is clamped into the table first, then folded onto 0..15; for example start 14,
    // size 4, forward and p = 3 give 17, which plays step 1.
    return wrap[(size_t) juce::jlimit (0, wrapTableSize - 1, index)];
}

int ZvSeqEngineBase::getRndWalkVal (int /*counter*/, int start, int size, int& position)
{
    start = juce::jlimit (0, numSteps - 1, start);
    size = juce::jlimit (1, maxWindow, size);

    std::array<int, maxWindow> window {};

    for (int i = 0; i < size; ++i)
        window[(size_t) i] = (start + i) % numSteps;

    // The coin is drawn before the restart check, so the generator advances on a restart call too.
    const auto coin = (int) ((juce::uint32) generator.nextInt() >> signBitShift);

    // A restart returns the window start and parks the walk at position 0.
    if (position == walkRestart)
    {
        position = 0;
        return start;
    }

    // The candidate is position − 1 for coin 0, or position + 1 for coin 1.
    const auto candidate = (juce::int64) position - 1 + 2 * coin;

    if (candidate < 0)
    {
        // Leaving either end reflects one step inward. With size 4, stepping below 0 lands on 1,
        // and stepping to 4 lands on 2. A window of one step always stays at 0.
        position = size < 2 ? 0 : 1;
        return window[(size_t) position];
    }

    if (candidate >= size)
    {
        position = size < 2 ? 0 : size - 2;
        return window[(size_t) position];
    }

    position = (int) candidate;
    return window[(size_t) position];
}
