/*
 * Builds the wave-shape icons as paths in a 100 by 100 box with y pointing down, each starting at
 * the bottom-left corner. A shape is a polyline, a quadratic curve, or a curve sampled at 100
 * points from a level function (0 at the bottom edge, 1 at the top), either once across the box or
 * twice side by side. Half-height variants get a zero-size marker at the top centre. The
 * constructor stores the shapes in order and pads the list to numIcons with a crossed-out empty
 * slot; getIcon serves them by index.
 */
#include "views/ZvStepWaveData.h"
#include <cmath>
#include <functional>

namespace
{
    constexpr float boxSize = 100.0f;
    constexpr float halfBox = 0.5f * boxSize;
    constexpr int numSamples = 100;          // points of every sampled curve
    constexpr float sampleStep = 0.01f;
    constexpr float halfHeight = 0.5f;
    constexpr float emptySlotLineThickness = 1.0f;
    constexpr float pi = juce::MathConstants<float>::pi;

    /** Which points a sampled curve takes: A grows t by 0.01 (in float) before each point, so it runs
        0.01 to about 1; B takes u = 0.01 i for i = 0 to 99. */
    enum class Sampling { A, B };

    /** A level 0 to 1 for the parameter s (t or u) and the point index i (0 to 99). */
    using LevelFunction = std::function<double (float s, int i)>;

    // Rises in a straight line to 1 at s = 0.5 and falls back to 0 at s = 1: s = 0.25 and s = 0.75
    // both give 0.5.
    double tri (float s, int) { return 2.0f * s <= 1.0f ? 2.0f * s : 2.0f - 2.0f * s; }

    /** S-curve with exponent p and gain k = 0.5^(1 - p); the lower half in float, the upper in
        double from the same float constants. */
    LevelFunction sCurve (float p, float k)
    {
        return [p, k] (float s, int) -> double
        {
            // Since k = 0.5^(1 - p), both halves meet at level 0.5 when s = 0.5, because k × 0.5^p
            // = 0.5.
            if (s < 0.5f)
                return k * std::pow (s, p);
            return 1.0 - (double) k * std::pow (1.0 - (double) s, (double) p);
        };
    }

    double plateau (float, int i)
    {
        // The end weight pulls the last points back down so the plateau ends at level 0.
        const auto weight = (i == 1 || i == 98) ? 0.5 : (i == 99 ? 0.0 : 1.0);
        // The float literal is widened, so the exponent is 1 over the float nearest 2.9.
        const auto exponent = 1.0 / (double) 2.9f;
        // i = 50 gives sin(pi/2) = 1, so the level is 1; i = 0 gives 0.
        return weight * std::pow (std::sin (juce::MathConstants<double>::pi * 0.01 * i), exponent);
    }

    double window (float u, int)
    {
        const auto x = (double) u;
        const auto twoPi = juce::MathConstants<double>::twoPi;
        // u = 0 gives 0.425 - 0.5 + 0.075 = 0, and u = 0.5 gives 0.425 + 0.5 + 0.075 = 1, so the
        // curve rises from 0 to 1 and falls back.
        return 0.425 - 0.5 * std::cos (twoPi * x) + 0.075 * std::cos (2.0 * twoPi * x);
    }

    double peak (float, int i)
    {
        // A Hann window over i = 0 to 99 times an exponential falling away from index 49.5. Both
        // factors combine so the curve is 0 at i = 0 and i = 99 and highest at the centre.
        const auto hann = (1.0 - std::cos (juce::MathConstants<double>::twoPi * i / 99.0)) / 2.0;
        return std::exp (-2.5 * std::abs (99 - 2 * i) / 99.0) * hann;
    }

    LevelFunction scaled (LevelFunction f, double gain)
    {
        // A gain of 0.5 gives a curve that peaks at half height.
        return [f, gain] (float s, int i) { return gain * f (s, i); };
    }

    /** One sampled curve over the horizontal span [x0, x0 + width], starting on the bottom edge. */
    void addSampledCurve (juce::Path& path, float x0, float width, Sampling sampling, const LevelFunction& level)
    {
        // Each curve is its own sub-path, so the two halves of a twin are not joined by a line.
        path.startNewSubPath (x0, boxSize);
        float t = 0.0f;

        for (int i = 0; i < numSamples; ++i)
        {
            float s;
            if (sampling == Sampling::A)
            {
                t += sampleStep;
                s = t;
            }
            else
            {
                s = sampleStep * (float) i;
            }

            // Level 0 maps to y = 100 and level 1 to y = 0. Sampling A ends near s = 1, while B
            // stops at s = 0.99.
            path.lineTo (x0 + width * s, (float) (boxSize * (1.0 - level (s, i))));
        }
    }

    /** The sine hump is drawn from the sine directly: y = 100 (1 + f sin(-pi s)). */
    void addHump (juce::Path& path, float x0, float width, float heightFactor)
    {
        path.startNewSubPath (x0, boxSize);
        float t = 0.0f;

        for (int i = 0; i < numSamples; ++i)
        {
            t += sampleStep;
            // sin(-pi t) is negative for t between 0 and 1, so the points rise above the bottom
            // edge: at t = 0.5, factor 1 gives y = 0 and factor 0.5 gives y = 50.
            path.lineTo (x0 + width * t, boxSize * (1.0f + heightFactor * std::sin (-pi * t)));
        }
    }

    /** Keeps a half-height icon at half height when a user fits it by its bounds. */
    void addTopMarker (juce::Path& path)
    {
        // Adds the point (50, 0) to the path's bounds as a zero-size rectangle, which draws
        // nothing visible.
        path.addRectangle (halfBox, 0.0f, 0.0f, 0.0f);
    }

    juce::Path single (Sampling sampling, const LevelFunction& level)
    {
        juce::Path path;
        addSampledCurve (path, 0.0f, boxSize, sampling, level);
        return path;
    }

    juce::Path twin (Sampling sampling, const LevelFunction& left, const LevelFunction& right)
    {
        juce::Path path;
        addSampledCurve (path, 0.0f, halfBox, sampling, left);
        addSampledCurve (path, halfBox, halfBox, sampling, right);
        return path;
    }

    juce::Path humps (float leftFactor, float rightFactor)
    {
        juce::Path path;
        addHump (path, 0.0f, halfBox, leftFactor);
        addHump (path, halfBox, halfBox, rightFactor);
        return path;
    }

    juce::Path polyline (std::initializer_list<juce::Point<float>> points)
    {
        juce::Path path;
        // For example, { 100, 0 } alone gives the diagonal to the top-right corner.
        path.startNewSubPath (0.0f, boxSize);
        for (auto p : points)
            path.lineTo (p);
        return path;
    }

    juce::Path withTopMarker (juce::Path path)
    {
        addTopMarker (path);
        return path;
    }

    juce::Array<juce::Path> makeShapes()
    {
        // Plain functions wrapped once as LevelFunction, so they can be passed to scaled, single
        // and twin.
        const LevelFunction triangle = tri, plat = plateau, win = window, pk = peak;
        const auto half = [] (const LevelFunction& f) { return scaled (f, halfHeight); };

        juce::Path slowStart, fastStart, wave;
        slowStart.startNewSubPath (0.0f, boxSize);
        // The control point at the bottom-right keeps the curve low and makes it rise late;
        // fastStart's top-left control makes it rise early.
        slowStart.quadraticTo (100.0f, 100.0f, 100.0f, 0.0f);
        fastStart.startNewSubPath (0.0f, boxSize);
        fastStart.quadraticTo (0.0f, 0.0f, 100.0f, 0.0f);
        wave.startNewSubPath (0.0f, boxSize);
        // Two quadratics joined at the box centre (50, 50).
        wave.quadraticTo (20.0f, 10.0f, 50.0f, 50.0f);
        wave.quadraticTo (80.0f, 90.0f, 100.0f, 0.0f);

        juce::Path singleHalfHump, singleHump;
        addHump (singleHalfHump, 0.0f, boxSize, halfHeight);
        addHump (singleHump, 0.0f, boxSize, 1.0f);

        // The order here is the icon index; the list must hold numShapes paths, which the
        // constructor asserts.
        return {
            polyline ({ { 100, 0 } }),                                        // 0 rising ramp
            polyline ({ { 50, 70 }, { 100, 0 } }),                            // 1 bent below the diagonal
            polyline ({ { 50, 90 }, { 100, 0 } }),                            // 2 far below
            polyline ({ { 50, 30 }, { 100, 0 } }),                            // 3 bent above
            polyline ({ { 50, 10 }, { 100, 0 } }),                            // 4 far above
            polyline ({ { 35, 35 }, { 65, 65 }, { 100, 0 } }),                // 5 zigzag rise
            slowStart,                                                        // 6
            fastStart,                                                        // 7
            single (Sampling::A, sCurve (3.3f, 4.9245777f)),                  // 8 S-curve, steep middle
            single (Sampling::A, sCurve (0.38f, 0.65067095f)),                // 9 S-curve, flat middle
            wave,                                                             // 10
            withTopMarker (single (Sampling::A, half (triangle))),            // 11
            single (Sampling::A, triangle),                                   // 12
            withTopMarker (singleHalfHump),                                   // 13
            singleHump,                                                       // 14
            withTopMarker (single (Sampling::B, half (plat))),                // 15
            single (Sampling::B, plat),                                       // 16
            withTopMarker (single (Sampling::B, half (win))),                 // 17
            single (Sampling::B, win),                                        // 18
            withTopMarker (single (Sampling::B, half (pk))),                  // 19
            single (Sampling::B, pk),                                         // 20
            withTopMarker (twin (Sampling::A, half (triangle), half (triangle))), // 21
            twin (Sampling::A, half (triangle), triangle),                    // 22
            twin (Sampling::A, triangle, triangle),                           // 23
            withTopMarker (humps (halfHeight, halfHeight)),                   // 24
            humps (halfHeight, 1.0f),                                         // 25
            humps (1.0f, 1.0f),                                               // 26
            withTopMarker (twin (Sampling::B, half (plat), half (plat))),     // 27
            twin (Sampling::B, half (plat), plat),                            // 28
            twin (Sampling::B, plat, plat),                                   // 29
            withTopMarker (twin (Sampling::B, half (win), half (win))),       // 30
            twin (Sampling::B, half (win), win),                              // 31
            twin (Sampling::B, win, win),                                     // 32
            withTopMarker (twin (Sampling::B, half (pk), half (pk))),         // 33
            twin (Sampling::B, half (pk), pk),                                // 34
            twin (Sampling::B, pk, pk),                                       // 35
        };
    }
}

ZvStepWaveData::ZvStepWaveData()
    : iconBox (0.0f, 0.0f, boxSize, boxSize)
{
    iconPaths = makeShapes();
    jassert (iconPaths.size() == numShapes);

    juce::Path emptySlot;
    // A cross over the whole box, used for every slot past the real shapes.
    emptySlot.addLineSegment ({ 0.0f, 0.0f, boxSize, boxSize }, emptySlotLineThickness);
    emptySlot.addLineSegment ({ boxSize, 0.0f, 0.0f, boxSize }, emptySlotLineThickness);

    while (iconPaths.size() < numIcons)
        iconPaths.add (emptySlot);
}

const juce::Path& ZvStepWaveData::getIcon (int index) const
{
    // Any index outside 0 to numIcons - 1 gets the last icon, which is a padding cross when
    // numShapes is less than numIcons.
    return iconPaths.getReference (juce::isPositiveAndBelow (index, numIcons) ? index : numIcons - 1);
}
