/*
 * Checks the shape lookups of WaveTables, which all tests share through a SharedResourcePointer.
 * The tests cover each shape's value at points that mark it, exact table entries at grid points,
 * the ends of the rising shapes 0 to 10, the silent ends and peak heights of shapes 11 to 35, the
 * identity tables from numShapedTables up, and how out-of-range shape numbers and inputs are
 * clamped.
 */
#include <gtest/gtest.h>
#include "engine/WaveTables.h"
#include <cmath>

namespace
{
    constexpr double gridTolerance = 0.01;    // a lookup between grid points may miss a kink by this much

    struct ShapePoint
    {
        int shape;
        double x;
        double expected;
    };

    class WaveTablesTest : public ::testing::Test
    {
    protected:
        // Every live SharedResourcePointer refers to the same WaveTables, so all tests read the
        // same tables.
        juce::SharedResourcePointer<WaveTables> tables;

        /** Largest value over the table's grid points. */
        double peakOf (int shape) const
        {
            double peak = 0.0;

            // i / (numPoints - 1) lands on each grid point in turn, from 0 at i = 0 to 1 at the
            // last. The peak is therefore a maximum over the grid only, and callers allow
            // gridTolerance for a kink that falls between points.
            for (size_t i = 0; i < WaveTables::numPoints; ++i)
                peak = std::max (peak, tables->lookup (shape, (double) i / (double) (WaveTables::numPoints - 1)));

            return peak;
        }
    };
}

TEST_F (WaveTablesTest, ShapesGiveTheirValuesAtCharacteristicPoints)
{
    const ShapePoint cases[] = {
        { 0, 0.5, 0.5 }, { 1, 0.5, 0.3 }, { 2, 0.5, 0.1 }, { 3, 0.5, 0.7 }, { 4, 0.5, 0.9 },
        { 5, 0.5, 0.5 }, { 5, 0.35, 0.65 }, { 5, 0.65, 0.35 },
        { 6, 0.5, 0.3074 }, { 7, 0.5, 0.6926 }, { 8, 0.5, 0.5 }, { 9, 0.5, 0.5 }, { 10, 0.5, 0.5 },
        { 12, 0.5, 1.0 }, { 14, 0.5, 1.0 }, { 18, 0.5, 1.0 }, { 20, 0.5, 1.0 },
        { 11, 0.5, 0.5 }, { 13, 0.5, 0.5 }, { 17, 0.5, 0.5 }, { 19, 0.5, 0.5 },
        // Doubled shapes: first half at half height, second half full.
        { 22, 0.25, 0.5 }, { 22, 0.75, 1.0 }, { 25, 0.25, 0.5 }, { 25, 0.75, 1.0 },
        { 31, 0.25, 0.5 }, { 31, 0.75, 1.0 }, { 34, 0.25, 0.5 }, { 34, 0.75, 1.0 },
        { 28, 0.25, 0.5 }, { 28, 0.75, 1.0 }, { 26, 0.75, 1.0 }, { 24, 0.75, 0.5 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (tables->lookup (c.shape, c.x), c.expected, 2.0 * gridTolerance) << "shape " << c.shape << " at " << c.x;
}

TEST_F (WaveTablesTest, GridPointsHoldTheShapeFunctionExactly)
{
    // With n = numPoints - 1, k / n is exactly the k-th grid point, so the lookup should return
    // the stored entry and 1e-9 is enough.
    constexpr double n = (double) (WaveTables::numPoints - 1);
    const auto pi = juce::MathConstants<double>::pi;
    const auto arch = [pi] (double x) { return std::pow (std::sin (pi * x), 0.3546099290780142); };

    // For example, shape 1 at 32 / n should read 0.6 * 32 / n, a straight line of slope 0.6.
    const ShapePoint cases[] = {
        { 1, 32.0 / n, 0.6 * 32.0 / n },
        { 8, 100.0 / n, 1.0 - 2.8284271247461903 * std::pow (1.0 - 100.0 / n, 2.5) },
        // The flattened arch is 0 at its outermost points and halved at the next ones.
        { 16, 0.0, 0.0 }, { 16, 1.0 / n, 0.5 * arch (1.0 / n) }, { 16, 2.0 / n, arch (2.0 / n) },
        { 16, 126.0 / n, 0.5 * arch (126.0 / n) }, { 16, 1.0, 0.0 },
        { 15, 64.0 / n, 0.5 * arch (64.0 / n) },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (tables->lookup (c.shape, c.x), c.expected, 1.0e-9) << "shape " << c.shape << " at " << c.x;
}

TEST_F (WaveTablesTest, RisingShapesRunFromZeroToOne)
{
    for (int shape = 0; shape <= 10; ++shape)
    {
        EXPECT_NEAR (tables->lookup (shape, 0.0), 0.0, 1.0e-6) << shape;
        EXPECT_NEAR (tables->lookup (shape, 1.0), 1.0, 1.0e-6) << shape;
    }
}

TEST_F (WaveTablesTest, EnvelopeShapesStartAndEndSilentAndPeakAtTheirHeight)
{
    const int halfHeight[] = { 11, 13, 15, 17, 19, 21, 24, 27, 30, 33 };
    const int fullHeight[] = { 12, 14, 16, 18, 20, 22, 23, 25, 26, 28, 29, 31, 32, 34, 35 };

    // Inputs 0 and 1 are the first and last grid points, so each of shapes 11 to 35 must give zero
    // there almost exactly.
    for (int shape = 11; shape <= 35; ++shape)
    {
        EXPECT_NEAR (tables->lookup (shape, 0.0), 0.0, 1.0e-9) << shape;
        EXPECT_NEAR (tables->lookup (shape, 1.0), 0.0, 1.0e-9) << shape;
    }

    for (auto shape : halfHeight)
        EXPECT_NEAR (peakOf (shape), 0.5, gridTolerance) << shape;

    for (auto shape : fullHeight)
        EXPECT_NEAR (peakOf (shape), 1.0, gridTolerance) << shape;
}

TEST_F (WaveTablesTest, ShapesAboveThirtyFiveAreTheIdentity)
{
    // The range runs from numShapedTables to numTables - 1, and x should come back unchanged.
    for (int shape = WaveTables::numShapedTables; shape < WaveTables::numTables; ++shape)
        for (double x : { 0.0, 0.1, 0.37, 0.5, 0.93, 1.0 })
            EXPECT_NEAR (tables->lookup (shape, x), x, 1.0e-12) << shape;
}

TEST_F (WaveTablesTest, InputsOutsideTheirRangeAreClamped)
{
    EXPECT_DOUBLE_EQ (tables->lookup (7, -3.0), tables->lookup (7, 0.0));
    EXPECT_DOUBLE_EQ (tables->lookup (7, 42.0), tables->lookup (7, 1.0));
    // NaN and HUGE_VAL are both expected to give the value at 0, while 42 gives the value at 1.
    EXPECT_DOUBLE_EQ (tables->lookup (7, std::nan ("")), tables->lookup (7, 0.0));
    EXPECT_DOUBLE_EQ (tables->lookup (7, HUGE_VAL), tables->lookup (7, 0.0));
    // The shape number is clamped too: a negative one reads table 0, and a too-large one reads the
    // last table.
    EXPECT_DOUBLE_EQ (tables->lookup (-5, 0.3), tables->lookup (0, 0.3));
    EXPECT_DOUBLE_EQ (tables->lookup (1000, 0.3), tables->lookup (WaveTables::numTables - 1, 0.3));
}
