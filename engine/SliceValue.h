#pragma once

/** Slice values a step can hold: the sequencer plays them, the host parameters and the step
    tools write them. */
namespace SliceValue
{
    constexpr int maxSlices = 32;
    constexpr int random = 32;
    constexpr int weightedTableA = 33;
    constexpr int weightedTableB = 34;
    constexpr int none = 35;
}
