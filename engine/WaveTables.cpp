/*
 * Builds the amplitude-shape tables that WaveTables holds and answers lookups into them. The first
 * numShapedTables shape numbers each get a curve defined in buildTables, sampled over 0..1 at
 * numPoints points by a juce LookupTableTransform; every higher number gets the identity. A lookup
 * clamps the shape number, reads a non-finite position as 0 and interpolates between points. The
 * tables are built in index order, because shapes 27..29 read the finished table 16.
 */
#include "engine/WaveTables.h"
#include <cmath>

namespace
{
    using juce::MathConstants;

    constexpr double halfHeight = 0.5;

    // Split points and slopes of the bent ramps (shapes 1..5).
    constexpr double rampSplit = 0.5;
    constexpr double zigzagLow = 0.35;
    constexpr double zigzagHigh = 0.65;
    // With this slope the outer segments meet the falling middle segment 1 - x: 1.85714 * 0.35 ≈
    // 0.65 = 1 - 0.35, 1.85714 * 0.65 - 0.85714 ≈ 0.35 = 1 - 0.65, and at x = 1 the curve reaches
    // 1.
    constexpr double zigzagSlope = 1.85714;
    constexpr double zigzagOffset = 0.85714;

    // Shapes 8 and 9: power curves mirrored about the midpoint, scaled to meet at 0.5 there.
    constexpr double steepExponent = 2.5;
    constexpr double steepScale = 2.8284271247461903;    // 0.5 / 0.5^2.5
    constexpr double softExponent = 0.45;
    constexpr double softScale = 0.6830201283771977;     // 0.5 / 0.5^0.45

    // Shapes 15 and 16: a flattened arch whose outermost points are tapered.
    constexpr double archExponent = 0.3546099290780142;  // 1 / 2.82
    constexpr double taperSteps = 127.0;

    // Window of shapes 17, 18 and 30..32 (a Blackman-like window).
    constexpr double windowA0 = 0.41;
    constexpr double windowA1 = 0.5;
    constexpr double windowA2 = 0.09;

    // Shape 10: a cubic Bezier through (0, 0), (0.1, 1.5), (0.9, -0.5), (1, 1), solved for x.
    constexpr int bezierNewtonSteps = 5;

    constexpr int steepRampShape = 16;    // the shape that shapes 27..29 repeat

    /** Position within each half of the note (the midpoint belongs to the second half). */
    double halfPosition (double x) { return x < rampSplit ? x : x - rampSplit; }

    /** The same with the midpoint in the first half. */
    double halfPositionInclusive (double x) { return x <= rampSplit ? x : x - rampSplit; }

    // Takes t in 0..2 and returns a rise to 1 at t = 1, then a fall back to 0 at t = 2.
    double triangle (double t) { return t <= 1.0 ? t : 2.0 - t; }

    double window (double t)
    {
        // Ends at 0 and peaks at 1: t = 0 gives 0.41 - 0.5 + 0.09 = 0, and t = 0.5 gives 0.41 +
        // 0.5 + 0.09 = 1.
        return windowA0 - windowA1 * std::cos (MathConstants<double>::twoPi * t)
                        + windowA2 * std::cos (2.0 * MathConstants<double>::twoPi * t);
    }

    double taper (double x)
    {
        // With 127 steps, x below 1/127 and x = 1 give 0, the next step in from each end gives
        // half height, and the rest gives 1.
        const auto index = (int) std::floor (taperSteps * x);

        if (index == 0 || index == (int) taperSteps)
            return 0.0;

        if (index == 1 || index == (int) taperSteps - 1)
            return halfHeight;

        return 1.0;
    }

    double flattenedArch (double x)
    {
        return taper (x) * std::pow (std::sin (MathConstants<double>::pi * x), archExponent);
    }

    // Linear peak of 1 at the midpoint, falling to 0 at t = 0 and t = 1.
    double peak (double t) { return 1.0 - 2.0 * std::abs (t - rampSplit); }

    /** Shape 6: the parametric curve x = 1.4t - 0.4t^2, f = 0.6t + 0.4t^2, solved for t. */
    double easeIn (double x)
    {
        // Smaller root of 0.4t^2 - 1.4t + x = 0, which keeps t inside 0..1: x = 0 gives t = 0, and
        // x = 1 gives sqrt(0.09) = 0.3, so t = 1 and f = 1.
        const auto t = (std::sqrt (0.49 - 0.4 * x) - 0.7) / -0.4;
        return 0.6 * t + 0.4 * t * t;
    }

    /** Shape 7: the mirror image, x = 0.6t + 0.4t^2, f = 1.4t - 0.4t^2. */
    double easeOut (double x)
    {
        // Positive root of 0.4t^2 + 0.6t - x = 0: x = 1 gives sqrt(0.49) = 0.7, so t = 1 and f =
        // 1.
        const auto t = (std::sqrt (0.09 + 0.4 * x) - 0.3) / 0.4;
        return 1.4 * t - 0.4 * t * t;
    }

    double bezier (double xIn)
    {
        const auto x = (float) xIn;
        auto t = x;

        for (int step = 0; step < bezierNewtonSteps; ++step)
        {
            // These are the Bezier x(t) = 0.3t + 2.1t^2 - 1.4t^3 and its slope 0.3 + 4.2t(1 - t),
            // which is at least 0.3 on 0..1, so the Newton division never meets zero there.
            const auto curve = 0.3f * t + 2.1f * t * t - 1.4f * t * t * t - x;
            const auto slope = 0.3f + 4.2f * t - 4.2f * t * t;
            t = juce::jlimit (0.0f, 1.0f, t - curve / slope);
        }

        // The Bezier y(t) at the solved t.
        return (double) (4.5f * t - 10.5f * t * t + 7.0f * t * t * t);
    }

    /** Full height in the second half of the note, half height in the first. */
    double secondHalfFull (double x, double value) { return x < rampSplit ? halfHeight * value : value; }
}

WaveTables::WaveTables()
{
    buildTables();
}

const WaveTables::Table& WaveTables::getTable (int shape) const noexcept
{
    // Out-of-range shapes clamp: -3 reads table 0 and 150 reads table 99.
    return tables[(size_t) juce::jlimit (0, numTables - 1, shape)];
}

double WaveTables::lookup (int shape, double x) const noexcept
{
    // NaN and infinities would survive the table's own range clamp, so they are replaced by 0
    // first.
    const auto safeX = std::isfinite (x) ? x : 0.0;
    return getTable (shape).processSample (safeX);
}

void WaveTables::buildTables()
{
    using std::sin;
    constexpr auto pi = MathConstants<double>::pi;
    constexpr auto twoPi = MathConstants<double>::twoPi;

    // Reads table 16 when a shape is sampled, not when the lambda is made, so table 16 has to be
    // initialised before tables 27..29.
    const auto t16 = [this] (double t) { return tables[(size_t) steepRampShape].processSample (t); };

    // One row per shape; the coefficients are the curves' definitions. Tables are built in
    // index order because 27..29 read table 16.
    const std::array<std::function<double (double)>, numShapedTables> shapes {
        [] (double x) { return x; },
        [] (double x) { return x < rampSplit ? 0.6 * x : 1.4 * x - 0.4; },
        [] (double x) { return x < rampSplit ? 0.2 * x : 1.8 * x - 0.8; },
        [] (double x) { return x < rampSplit ? 1.4 * x : 0.6 * x + 0.4; },
        [] (double x) { return x < rampSplit ? 1.8 * x : 0.2 * x + 0.8; },
        [] (double x)
        {
            if (x < zigzagLow)
                return zigzagSlope * x;

            if (x < zigzagHigh)
                return 1.0 - x;

            return zigzagSlope * x - zigzagOffset;
        },
        [] (double x) { return easeIn (x); },
        [] (double x) { return easeOut (x); },
        [] (double x)
        {
            return x < rampSplit ? steepScale * std::pow (x, steepExponent)
                                 : 1.0 - steepScale * std::pow (1.0 - x, steepExponent);
        },
        [] (double x)
        {
            return x < rampSplit ? softScale * std::pow (x, softExponent)
                                 : 1.0 - softScale * std::pow (1.0 - x, softExponent);
        },
        [] (double x) { return bezier (x); },
        [] (double x) { return halfHeight * triangle (2.0 * x); },
        [] (double x) { return triangle (2.0 * x); },
        [] (double x) { return halfHeight * sin (pi * x); },
        [] (double x) { return sin (pi * x); },
        [] (double x) { return halfHeight * flattenedArch (x); },
        [] (double x) { return flattenedArch (x); },
        [] (double x) { return halfHeight * window (x); },
        [] (double x) { return window (x); },
        [] (double x) { return halfHeight * peak (x); },
        [] (double x) { return peak (x); },
        [] (double x) { return halfHeight * triangle (4.0 * halfPosition (x)); },
        [] (double x) { return secondHalfFull (x, triangle (4.0 * halfPosition (x))); },
        [] (double x) { return triangle (4.0 * halfPosition (x)); },
        [] (double x) { return halfHeight * sin (twoPi * halfPosition (x)); },
        [] (double x) { return secondHalfFull (x, sin (twoPi * halfPosition (x))); },
        [] (double x) { return sin (twoPi * halfPosition (x)); },
        [t16] (double x) { return halfHeight * t16 (2.0 * halfPositionInclusive (x)); },
        [t16] (double x)
        {
            // Using the inclusive half position makes x = 0.5 read t16(1), the end of the first
            // rise at half height; just above 0.5 the rise restarts near 0.
            const auto value = t16 (2.0 * halfPositionInclusive (x));
            return x <= rampSplit ? halfHeight * value : value;
        },
        [t16] (double x) { return t16 (2.0 * halfPositionInclusive (x)); },
        [] (double x) { return halfHeight * window (2.0 * halfPosition (x)); },
        [] (double x) { return secondHalfFull (x, window (2.0 * halfPosition (x))); },
        [] (double x) { return window (2.0 * halfPosition (x)); },
        [] (double x) { return halfHeight * peak (2.0 * halfPosition (x)); },
        [] (double x) { return secondHalfFull (x, peak (2.0 * halfPosition (x))); },
        [] (double x) { return peak (2.0 * halfPosition (x)); },
    };

    // Indices at or above numShapedTables fall back to shapes[0], the identity.
    for (size_t k = 0; k < tables.size(); ++k)
    {
        const auto& shape = k < shapes.size() ? shapes[k] : shapes[0];
        tables[k].initialise (shape, 0.0, 1.0, numPoints);
    }
}
