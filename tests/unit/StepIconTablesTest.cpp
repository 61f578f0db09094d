/*
 * Checks the icon path tables of the step waveform and step division views by splitting each path
 * into sub-paths and checking their bounds, points and segment kinds. A table of shape rows gives
 * each waveform icon's kind, the top of each curve, whether a zero-size marker lifts the bounds to
 * 0, and its right edge. Sampled shapes are also checked at chosen points by level. Division icons
 * are checked as hit or rest cells laid out for patterns of one to three cells. Indexes outside
 * each table must give the cross or an empty path.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include "views/ZvStepDivData.h"
#include "views/ZvStepWaveData.h"

namespace
{
    /** The sub-paths of a path, each as a path of its own. */
    std::vector<juce::Path> splitSubPaths (const juce::Path& path)
    {
        // Each startNewSubPath opens a new part, and every later element is appended to the last
        // part opened.
        std::vector<juce::Path> parts;

        for (juce::Path::Iterator it (path); it.next();)
        {
            if (it.elementType == juce::Path::Iterator::startNewSubPath)
            {
                parts.emplace_back();
                parts.back().startNewSubPath (it.x1, it.y1);
            }
            else if (it.elementType == juce::Path::Iterator::lineTo)
                parts.back().lineTo (it.x1, it.y1);
            else if (it.elementType == juce::Path::Iterator::quadraticTo)
                parts.back().quadraticTo (it.x1, it.y1, it.x2, it.y2);
            else if (it.elementType == juce::Path::Iterator::cubicTo)
                parts.back().cubicTo (it.x1, it.y1, it.x2, it.y2, it.x3, it.y3);
            else
                parts.back().closeSubPath();
        }

        return parts;
    }

    /** The end points of a path's segments in order, the start point first. */
    std::vector<juce::Point<float>> getPoints (const juce::Path& path)
    {
        // Only start and line points are collected, so curve segments add none; a sampled curve
        // gives its start point plus 100 samples.
        std::vector<juce::Point<float>> points;

        for (juce::Path::Iterator it (path); it.next();)
            if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
                points.push_back ({ it.x1, it.y1 });

        return points;
    }

    bool hasQuadratic (const juce::Path& path)
    {
        for (juce::Path::Iterator it (path); it.next();)
            if (it.elementType == juce::Path::Iterator::quadraticTo)
                return true;
        return false;
    }

    bool isTopMarker (const juce::Path& part)
    {
        // A zero-size rectangle at (50, 0) raises the path's top edge to 0 without drawing
        // anything.
        return part.getBounds() == juce::Rectangle<float> (50.0f, 0.0f, 0.0f, 0.0f);
    }

    enum class Kind { lines, quadratic, sampled };

    struct ShapeCase
    {
        int index;
        Kind kind;
        std::vector<float> curveTops;   // highest y of each curve (one per half for doubled shapes)
        bool topMarker;                 // a zero-size rectangle at (50, 0)
        float right;                    // right edge of the bounds
    };

    constexpr float peakTop = 2.519f;        // 100 (1 - 0.9748): the peaked window's highest sample
    constexpr float halfPeakTop = 51.26f;
    constexpr float flatSCurveTop = 0.298f;  // the flat S-curve's last sample just below level 1

    // Shapes 21 to 35 are doubled: they have two curves, the second starting at x 50, so each row
    // lists two tops.
    const ShapeCase shapeCases[] = {
        { 0, Kind::lines, { 0 }, false, 100 },       { 1, Kind::lines, { 0 }, false, 100 },
        { 2, Kind::lines, { 0 }, false, 100 },       { 3, Kind::lines, { 0 }, false, 100 },
        { 4, Kind::lines, { 0 }, false, 100 },       { 5, Kind::lines, { 0 }, false, 100 },
        { 6, Kind::quadratic, { 0 }, false, 100 },   { 7, Kind::quadratic, { 0 }, false, 100 },
        { 8, Kind::sampled, { 0 }, false, 100 },     { 9, Kind::sampled, { flatSCurveTop }, false, 100 },
        { 10, Kind::quadratic, { 0 }, false, 100 },  { 11, Kind::sampled, { 50 }, true, 100 },
        { 12, Kind::sampled, { 0 }, false, 100 },    { 13, Kind::sampled, { 50 }, true, 100 },
        { 14, Kind::sampled, { 0 }, false, 100 },    { 15, Kind::sampled, { 50 }, true, 99 },
        { 16, Kind::sampled, { 0 }, false, 99 },     { 17, Kind::sampled, { 50 }, true, 99 },
        { 18, Kind::sampled, { 0 }, false, 99 },     { 19, Kind::sampled, { halfPeakTop }, true, 99 },
        { 20, Kind::sampled, { peakTop }, false, 99 },
        { 21, Kind::sampled, { 50, 50 }, true, 100 },  { 22, Kind::sampled, { 50, 0 }, false, 100 },
        { 23, Kind::sampled, { 0, 0 }, false, 100 },   { 24, Kind::sampled, { 50, 50 }, true, 100 },
        { 25, Kind::sampled, { 50, 0 }, false, 100 },  { 26, Kind::sampled, { 0, 0 }, false, 100 },
        { 27, Kind::sampled, { 50, 50 }, true, 99.5f }, { 28, Kind::sampled, { 50, 0 }, false, 99.5f },
        { 29, Kind::sampled, { 0, 0 }, false, 99.5f },  { 30, Kind::sampled, { 50, 50 }, true, 99.5f },
        { 31, Kind::sampled, { 50, 0 }, false, 99.5f }, { 32, Kind::sampled, { 0, 0 }, false, 99.5f },
        { 33, Kind::sampled, { halfPeakTop, halfPeakTop }, true, 99.5f },
        { 34, Kind::sampled, { halfPeakTop, peakTop }, false, 99.5f },
        { 35, Kind::sampled, { peakTop, peakTop }, false, 99.5f },
    };
}

TEST (StepWaveData, EachShapeHasItsCurvesLevelsAndExtent)
{
    const ZvStepWaveData table;
    ASSERT_EQ (table.iconPaths.size(), ZvStepWaveData::numIcons);
    EXPECT_EQ (table.iconBox, juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 100.0f));

    for (const auto& c : shapeCases)
    {
        SCOPED_TRACE ("shape " + std::to_string (c.index));
        const auto& path = table.iconPaths.getReference (c.index);
        auto parts = splitSubPaths (path);

        // Expected sub-paths are one per curve, plus one for the top marker when the row has it.
        ASSERT_EQ (parts.size(), c.curveTops.size() + (c.topMarker ? 1 : 0));
        if (c.topMarker)
            EXPECT_TRUE (isTopMarker (parts.back()));

        for (size_t curve = 0; curve < c.curveTops.size(); ++curve)
        {
            const auto& part = parts[curve];
            const auto points = getPoints (part);
            const auto startX = curve == 0 ? 0.0f : 50.0f;

            // Every curve starts on the bottom edge, at y 100, which is level 0.
            EXPECT_EQ (points.front(), juce::Point<float> (startX, 100.0f)) << "curve " << curve;
            EXPECT_FALSE (part.isEmpty());
            EXPECT_NEAR (part.getBounds().getY(), c.curveTops[curve], 0.01f) << "curve " << curve;
            EXPECT_NEAR (part.getBounds().getBottom(), 100.0f, 1.0e-4f) << "curve " << curve;

            if (c.kind == Kind::sampled)
                EXPECT_EQ (points.size(), 101u) << "curve " << curve;   // the start and 100 samples
        }

        EXPECT_EQ (hasQuadratic (path), c.kind == Kind::quadratic);
        EXPECT_FLOAT_EQ (path.getBounds().getX(), 0.0f);
        EXPECT_NEAR (path.getBounds().getRight(), c.right, 0.001f);
        EXPECT_NEAR (path.getBounds().getBottom(), 100.0f, 1.0e-4f);
        // The smallest y is the highest curve; with a marker present the path's top edge is 0
        // instead.
        const auto highestCurve = *std::min_element (c.curveTops.begin(), c.curveTops.end());
        EXPECT_NEAR (path.getBounds().getY(), c.topMarker ? 0.0f : highestCurve, 0.01f);
    }
}

TEST (StepWaveData, SampledCurvesPassThroughTheirLevels)
{
    const ZvStepWaveData table;

    struct PointCase { int shape; size_t point; float x; float level; float tolerance; };
    // Point 0 is the start; with sampling A point k has t = 0.01 k, with sampling B point k has u = 0.01 (k - 1).
    const PointCase cases[] = {
        { 8, 25, 25.0f, 0.051f, 0.001f },   { 8, 50, 50.0f, 0.5f, 0.0001f }, { 8, 75, 75.0f, 0.949f, 0.001f },
        { 9, 25, 25.0f, 0.384f, 0.001f },
        { 16, 2, 1.0f, 0.15f, 0.002f },     { 16, 3, 2.0f, 0.385f, 0.002f }, { 16, 100, 99.0f, 0.0f, 1.0e-6f },
        { 18, 51, 50.0f, 1.0f, 0.0001f },   { 17, 51, 50.0f, 0.5f, 0.0001f },
        { 12, 50, 50.0f, 1.0f, 0.0001f },   { 13, 50, 50.0f, 0.5f, 0.0001f },
        { 35, 50, 24.5f, 0.975f, 0.001f },  // left half, point i = 49 of the peaked window
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("shape " + std::to_string (c.shape) + " point " + std::to_string (c.point));
        const auto points = getPoints (table.iconPaths.getReference (c.shape));
        ASSERT_LT (c.point, points.size());
        EXPECT_NEAR (points[c.point].x, c.x, 0.001f);
        // The level is 1 − y/100, so y 50 gives level 0.5.
        EXPECT_NEAR (1.0f - points[c.point].y / 100.0f, c.level, c.tolerance);
    }
}

TEST (StepWaveData, EmptySlotsAreOneCornerToCornerCross)
{
    const ZvStepWaveData table;
    const auto& cross = table.iconPaths.getReference (ZvStepWaveData::numShapes);

    const auto parts = splitSubPaths (cross);
    ASSERT_EQ (parts.size(), 2u);
    // Two lines 1 unit thick along the diagonals: each covers the whole box plus half the thickness.
    const auto overhang = 0.5f / std::sqrt (2.0f);
    for (const auto& part : parts)
    {
        const auto b = part.getBounds();
        EXPECT_NEAR (b.getX(), -overhang, 1.0e-4f);
        EXPECT_NEAR (b.getRight(), 100.0f + overhang, 1.0e-4f);
        EXPECT_NEAR (b.getY(), -overhang, 1.0e-4f);
        EXPECT_NEAR (b.getBottom(), 100.0f + overhang, 1.0e-4f);
    }
    // The centre and (10, 90) lie on the diagonals; (50, 10) lies on neither.
    EXPECT_TRUE (cross.contains (50.0f, 50.0f));
    EXPECT_TRUE (cross.contains (10.0f, 90.0f));
    EXPECT_FALSE (cross.contains (50.0f, 10.0f));

    // Every slot from numShapes up to numIcons holds the same cross.
    for (int i = ZvStepWaveData::numShapes; i < ZvStepWaveData::numIcons; ++i)
        EXPECT_EQ (table.iconPaths.getReference (i), cross) << "slot " << i;

    // An index below 0 or at numIcons also returns the cross.
    EXPECT_EQ (table.getIcon (-1), cross);
    EXPECT_EQ (table.getIcon (ZvStepWaveData::numIcons), cross);
    EXPECT_EQ (table.getIcon (3), table.iconPaths.getReference (3));
}

TEST (StepDivData, EachPatternHasItsHitsAndRests)
{
    const ZvStepDivData table;
    EXPECT_EQ (table.iconBox, juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 100.0f));

    // Cells of one, two and three cell patterns: (x, width).
    const std::vector<std::pair<float, float>> cells[] = {
        {}, { { 0.0f, 100.0f } }, { { 0.0f, 45.0f }, { 55.0f, 45.0f } },
        { { 0.0f, 27.4f }, { 36.3f, 27.4f }, { 72.6f, 27.4f } }
    };
    // Each pattern's length picks its cell layout, and each character makes that cell a hit (x) or
    // a rest (_).
    const char* patterns[] = { "x", "xx", "_x", "xxx", "xx_", "x_x", "_xx", "__x" };

    for (int icon = 0; icon < ZvStepDivData::numIcons; ++icon)
    {
        const juce::String pattern (patterns[icon]);
        SCOPED_TRACE ("division icon " + std::to_string (icon) + " \"" + pattern.toStdString() + "\"");
        // Index 0 of cells is empty and never chosen, since every pattern has at least one
        // character.
        const auto& layout = cells[(size_t) pattern.length()];
        const auto parts = splitSubPaths (table.getIcon (icon));
        ASSERT_EQ (parts.size(), layout.size());

        for (size_t cell = 0; cell < layout.size(); ++cell)
        {
            const auto [x, width] = layout[cell];
            // A hit covers its cell at full height; a rest is a 2-unit line on the bottom edge, so it
            // reaches 1 unit below the box.
            const auto expected = pattern[(int) cell] == 'x' ? juce::Rectangle<float> (x, 0.0f, width, 100.0f)
                                                             : juce::Rectangle<float> (x, 99.0f, width, 2.0f);
            const auto b = parts[cell].getBounds();
            EXPECT_NEAR (b.getX(), expected.getX(), 1.0e-4f) << "cell " << cell;
            EXPECT_NEAR (b.getY(), expected.getY(), 1.0e-4f) << "cell " << cell;
            EXPECT_NEAR (b.getWidth(), expected.getWidth(), 1.0e-4f) << "cell " << cell;
            EXPECT_NEAR (b.getHeight(), expected.getHeight(), 1.0e-4f) << "cell " << cell;
        }
    }

    // An index outside the table gives an empty path, not a cross.
    EXPECT_TRUE (table.getIcon (-1).isEmpty());
    EXPECT_TRUE (table.getIcon (ZvStepDivData::numIcons).isEmpty());
}
