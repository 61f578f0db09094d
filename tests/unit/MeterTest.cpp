/*
 * Tests the level meter: which segments a block of samples lights, how the level falls back in
 * silence, and how the level unit lays out two meters. Each check feeds a block through
 * copySamples, then runs the meter's thread work and one timer tick by hand, so no thread or timer
 * has to run.
 */
#include <gtest/gtest.h>
#include "editor/ZvMeter.h"
#include <vector>

namespace
{
    /** Feeds one block, lets the meter thread's work and one timer tick run, returns lit segments. */
    int meterBlock (ZvMeter& meter, const std::vector<float>& block)
    {
        meter.copySamples (block.data(), (int) block.size());
        meter.useTimeSlice();
        meter.timerCallback();
        return meter.getLitSegments();
    }
}

TEST (Meter, PeakLightsSegmentsByMagnitude)
{
    struct Case { float value; int lit; };
    // The lit count follows the magnitude: 1.0 and -1.0 light 14 segments, 0.5 lights 12, 2.0
    // lights 16, and silence lights none.
    for (const auto& c : { Case { 1.0f, 14 }, Case { 2.0f, 16 }, Case { -1.0f, 14 }, Case { 0.5f, 12 }, Case { 0.0f, 0 } })
    {
        ZvMeter meter;
        EXPECT_EQ (meterBlock (meter, std::vector<float> (512, c.value)), c.lit) << c.value;
    }
}

TEST (Meter, NegativeExcursionLightsTheMeter)
{
    ZvMeter meter;
    std::vector<float> block (512, 0.0f);
    block[100] = -0.9f;
    EXPECT_GT (meterBlock (meter, block), 0);
}

TEST (Meter, SilenceDecaysToNothing)
{
    ZvMeter meter;
    ASSERT_EQ (meterBlock (meter, std::vector<float> (512, 1.0f)), 14);

    const std::vector<float> silence (512, 0.0f);
    int lit = 14;
    // Feeds up to 200 silent blocks and stops as soon as no segment is lit.
    for (int tick = 0; tick < 200 && lit > 0; ++tick)
        lit = meterBlock (meter, silence);

    EXPECT_EQ (lit, 0);
    EXPECT_LT (meter.getPeak(), 0.01f);
}

TEST (Meter, LongBlocksAreMeteredByTheirFirst512Samples)
{
    ZvMeter meter;
    std::vector<float> block (1024, 0.0f);
    std::fill (block.begin() + 512, block.end(), 1.0f);
    // Only the first 512 samples are metered, so a block that is loud only after them lights
    // nothing.
    EXPECT_EQ (meterBlock (meter, block), 0);
}

TEST (Meter, LevelUnitPlacesTheTwoMetersSideBySide)
{
    ZvMeter left, right;
    {
        ZvLevelMeterUnit unit (left, right);
        unit.setSize (102, 52);
        EXPECT_EQ (left.getBounds(), juce::Rectangle<int> (1, 1, 48, 50));
        EXPECT_EQ (right.getBounds(), juce::Rectangle<int> (53, 1, 48, 50));
        EXPECT_EQ (left.getParentComponent(), &unit);
    }
    // Destroying the unit takes both meters out of it, leaving them with no parent.
    EXPECT_EQ (left.getParentComponent(), nullptr);
}
