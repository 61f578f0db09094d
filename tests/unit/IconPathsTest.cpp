/*
 * Checks the packed icon paths in ZvIcons and the ZvIconDrawing helpers that load and fit them.
 * The tests check four things: each stream's byte framing and proportions, that open sub-paths
 * render like closed ones, and how fitting places an icon in a target box. A final test paints
 * every icon, step shape and division pattern into a contact-sheet component. It saves that sheet
 * as a snapshot and checks each cell for ink. The iconCases table is shared by the framing,
 * filling and contact-sheet tests, so adding an icon there puts it under all of them.
 */
#include <gtest/gtest.h>
#include "lookandfeel/ZvIconPaths.h"
#include "support/EditorTestHelpers.h"
#include "views/ZvStepDivData.h"
#include "views/ZvStepWaveData.h"

namespace
{
    // One icon under test, with the bounding box its stream was laid out in; only the box's aspect
    // ratio is compared, so its offset does not matter.
    struct IconCase
    {
        const char* name;
        const ZvIconPath& icon;
        float x1, x2, y1, y2;   // the box the layouts were made for
    };

    // Thirty entries; the contact sheet lays them out in five rows of six, so a thirty-first icon
    // would need a taller sheet.
    const IconCase iconCases[] = {
        { "play2SvgData", ZvIcons::play2SvgData, 0, 980, 0, 700 },
        { "floppyIconData", ZvIcons::floppyIconData, 0, 512, 0, 512.009f },
        { "upArrowSvgData", ZvIcons::upArrowSvgData, 0, 6, 0, 6 },
        { "menuSvgData", ZvIcons::menuSvgData, 0, 700, 0, 500 },
        { "onoffSvgData", ZvIcons::onoffSvgData, 12.59f, 499.41f, 0, 512 },
        { "infoSvgData", ZvIcons::infoSvgData, 0, 924, 0, 922.666f },
        { "scale1SvgData", ZvIcons::scale1SvgData, 0, 16.805f, 0, 16.805f },
        { "scale2SvgData", ZvIcons::scale2SvgData, 0, 16.805f, 0, 16.805f },
        { "lockClose2Data", ZvIcons::lockClose2Data, 0, 700, 0, 850 },
        { "lockOpen2Data", ZvIcons::lockOpen2Data, 0, 700, 0, 900 },
        { "rightArrowData", ZvIcons::rightArrowData, 0, 582, 0, 998 },
        { "leftArrowData", ZvIcons::leftArrowData, 0, 582, 0, 998 },
        { "leftArrowSvgData", ZvIcons::leftArrowSvgData, 92.084f, 419.916f, 0, 512 },
        { "rightArrowSvgData", ZvIcons::rightArrowSvgData, 92.084f, 419.916f, 0, 512 },
        { "tickSvgData", ZvIcons::tickSvgData, 0, 512, 35.492f, 476.508f },
        { "arrowLeftSvgData", ZvIcons::arrowLeftSvgData, 0, 9.828f, 0.195f, 14.196f },
        { "arrowRightSvgData", ZvIcons::arrowRightSvgData, 0.169f, 10.023f, 0.194f, 14.218f },
        { "undoSvgData", ZvIcons::undoSvgData, 0, 8, 0, 6 },
        { "redoSvgData", ZvIcons::redoSvgData, 0, 8, 0, 6 },
        { "pizzaSvgData", ZvIcons::pizzaSvgData, 33.62f, 478.597f, -0.143f, 512.244f },
        { "switchSvgData", ZvIcons::switchSvgData, -0.016f, 512.008f, 100.738f, 411.262f },
        { "divSvgData", ZvIcons::divSvgData, 0, 300, 0, 1100 },
        { "shapeSvgData", ZvIcons::shapeSvgData, 0, 448, 0, 256 },
        { "revSvgData", ZvIcons::revSvgData, 0, 512, 86.138f, 425.86f },
        { "scoreSvgData", ZvIcons::scoreSvgData, 9.766f, 502.234f, -1.32f, 523.535f },
        { "proSvg2Data", ZvIcons::proSvg2Data, 0, 1580, 0, 2040 },
        { "openSvgData", ZvIcons::openSvgData, 0, 512, 50.669f, 461.33f },
        { "closeSvgData", ZvIcons::closeSvgData, 0, 512, 50.668f, 461.332f },
        { "volSvgData", ZvIcons::volSvgData, 0, 512.01f, 96.526f, 415.473f },
        { "lockSvgData", ZvIcons::lockSvgData, -0.383f, 515.18f, 0.476f, 508.79f },
    };

    // Relative tolerance on the width-to-height ratio: 0.005 allows half a percent either way.
    constexpr float ratioTolerance = 0.005f;

    /** Walks a path stream command by command; returns the offset of its 'e' (or -1 when the
        stream holds an unknown command or runs out first) and the command just before it. */
    int findEnd (const ZvIconPath& icon, unsigned char& lastCommand)
    {
        // Offset 0 holds the winding byte ('n', checked by the caller), so commands start at
        // offset 1.
        int pos = 1;
        lastCommand = 0;

        while (pos < icon.numBytes)
        {
            // Each command byte is followed by its operands as raw floats; an unknown byte means
            // the walk has lost alignment, so it gives up.
            const auto command = icon.data[pos];
            int operands;
            switch (command)
            {
                case 'e': return pos;
                case 'c': operands = 0; break;
                case 'm': case 'l': operands = 2; break;
                case 'q': operands = 4; break;
                case 'b': operands = 6; break;
                default: return -1;
            }
            lastCommand = command;
            // Skips the command byte and its floats, e.g. 'm' moves on 1 + 2 * 4 = 9 bytes and 'b'
            // moves on 1 + 6 * 4 = 25.
            pos += 1 + operands * (int) sizeof (float);
        }

        // Running past numBytes without an 'e' is treated the same as a corrupt stream.
        return -1;
    }

    juce::Rectangle<float> fittedBounds (const ZvIconPath& icon, juce::Rectangle<float> target)
    {
        // Bounds after loadFitted, used to compare the placed icon with hand-computed rectangles.
        return ZvIconDrawing::loadFitted (icon, target).getBounds();
    }

    void expectRectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance)
    {
        EXPECT_NEAR (actual.getX(), expected.getX(), tolerance);
        EXPECT_NEAR (actual.getY(), expected.getY(), tolerance);
        EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance);
        EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance);
    }
}

// A well-formed stream is 'n', then commands, then 'e', then two zero bytes. The last drawing
// command before 'e' must be a close.
TEST (IconPaths, EveryIconIsAFramedStreamWithItsBoxProportions)
{
    for (const auto& c : iconCases)
    {
        SCOPED_TRACE (c.name);
        const auto& icon = c.icon;
        // At least five bytes are needed before the indexing below (numBytes - 3 and the first
        // byte) can be read.
        ASSERT_GT (icon.numBytes, 4);

        unsigned char lastCommand = 0;
        EXPECT_EQ (icon.data[0], 'n');
        // The 'e' must be the third byte from the end, leaving exactly two trailing zeros.
        EXPECT_EQ (findEnd (icon, lastCommand), icon.numBytes - 3);
        EXPECT_EQ (lastCommand, 'c');
        EXPECT_EQ (icon.data[icon.numBytes - 2], 0);
        EXPECT_EQ (icon.data[icon.numBytes - 1], 0);

        const auto path = ZvIconDrawing::load (icon);
        const auto box = path.getBounds();
        ASSERT_FALSE (box.isEmpty());
        // For play2SvgData the expected ratio is 980 / 700 = 1.4, and the loaded bounds must give
        // 1.4 within half a percent.
        const auto expectedRatio = (c.x2 - c.x1) / (c.y2 - c.y1);
        EXPECT_NEAR (box.getWidth() / box.getHeight() / expectedRatio, 1.0f, ratioTolerance)
            << "box " << box.toString() << ", expected proportions " << expectedRatio;
        // Follows from the leading 'n' byte, which selects non-zero winding in the JUCE path
        // format.
        EXPECT_TRUE (path.isUsingNonZeroWinding());

        // The loader stops at 'e': the trailing zero bytes change nothing.
        juce::Path withoutZeros;
        // Loading two bytes short must yield an identical path, which proves the loader reads
        // nothing after 'e'.
        withoutZeros.loadPathFromData (icon.data, (size_t) icon.numBytes - 2);
        EXPECT_EQ (withoutZeros, path);
    }
}

namespace
{
    /** The path with every sub-path closed. */
    juce::Path closeEverySubPath (const juce::Path& path)
    {
        // The rebuilt path keeps every element but inserts a close wherever a sub-path would
        // otherwise be left open.
        juce::Path closed;
        bool open = false;

        for (juce::Path::Iterator it (path); it.next();)
        {
            switch (it.elementType)
            {
                case juce::Path::Iterator::startNewSubPath:
                    // A new sub-path starting while the previous one is still open closes that one
                    // first.
                    if (open)
                        closed.closeSubPath();
                    closed.startNewSubPath (it.x1, it.y1);
                    open = true;
                    break;
                case juce::Path::Iterator::lineTo: closed.lineTo (it.x1, it.y1); break;
                case juce::Path::Iterator::quadraticTo: closed.quadraticTo (it.x1, it.y1, it.x2, it.y2); break;
                case juce::Path::Iterator::cubicTo: closed.cubicTo (it.x1, it.y1, it.x2, it.y2, it.x3, it.y3); break;
                case juce::Path::Iterator::closePath: closed.closeSubPath(); open = false; break;
            }
        }

        // The final sub-path may end without a closePath element.
        if (open)
            closed.closeSubPath();
        return closed;
    }

    juce::Image renderFilled (const juce::Path& path)
    {
        constexpr int size = 64;
        // Small 64 by 64 RGB canvas, cleared then painted white, so only black fill marks differ
        // between two renders.
        juce::Image image (juce::Image::RGB, size, size, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        // Scales the path to fill the canvas while keeping its proportions, so both renders use
        // the same transform as long as closing leaves the bounds unchanged.
        g.fillPath (path, path.getTransformToScaleToFit ({ 0.0f, 0.0f, (float) size, (float) size }, true));
        return image;
    }
}

TEST (IconPaths, OpenSubPathsFillAsIfClosed)
{
    // The framework fills an open sub-path without a closing edge, so an icon's open sub-paths must
    // end where they start for the icon to look the same as with every sub-path closed.
    for (const auto& c : iconCases)
    {
        SCOPED_TRACE (c.name);
        const auto path = ZvIconDrawing::load (c.icon);
        // Renders the icon as loaded and again with every sub-path closed; any difference shows an
        // open sub-path whose missing closing edge matters.
        const auto asLoaded = renderFilled (path), allClosed = renderFilled (closeEverySubPath (path));
        int differing = 0;

        for (int y = 0; y < asLoaded.getHeight(); ++y)
            for (int x = 0; x < asLoaded.getWidth(); ++x)
                differing += asLoaded.getPixelAt (x, y) != allClosed.getPixelAt (x, y) ? 1 : 0;

        // Pixel-exact comparison: even one differing pixel fails the icon.
        EXPECT_EQ (differing, 0);
    }
}

TEST (IconPaths, FittingIsTheIdentityWithoutAnArea)
{
    // The stored bounds, for play2SvgData expected to be a 980 by 700 box.
    const auto box = ZvIconDrawing::load (ZvIcons::play2SvgData).getBounds();
    const juce::Rectangle<float> noWidth (10.0f, 10.0f, 0.0f, 50.0f), noHeight (10.0f, 10.0f, 50.0f, 0.0f);

    EXPECT_TRUE (ZvIconDrawing::getFitTransform (box, noWidth).isIdentity());
    EXPECT_TRUE (ZvIconDrawing::getFitTransform (box, noHeight).isIdentity());
    // A degenerate source box (zero width or height) also leaves the transform as identity instead
    // of scaling by infinity.
    EXPECT_TRUE (ZvIconDrawing::getFitTransform ({ 5.0f, 5.0f, 0.0f, 10.0f }, { 0.0f, 0.0f, 40.0f, 40.0f }).isIdentity());
    EXPECT_TRUE (ZvIconDrawing::getFitTransform ({ 5.0f, 5.0f, 10.0f, 0.0f }, { 0.0f, 0.0f, 40.0f, 40.0f }).isIdentity());

    // The icon then stays in its stored coordinates.
    EXPECT_EQ (fittedBounds (ZvIcons::play2SvgData, noWidth), box);
}

TEST (IconPaths, FittingFillsOneDirectionAndCentresTheOther)
{
    // Expected rectangles are worked by hand. For a wide icon in a 100 by 100 target, the height
    // is 100 * 700 / 980 = 71.43, and the y offset is 20 + (100 - 71.43) / 2 = 34.29. The tick
    // icon's box is 512 by 441.016, so it fills the width and is centred vertically.
    struct FitCase { const char* name; const ZvIconPath& icon; juce::Rectangle<float> target, expected; };
    // play2SvgData is 980 by 700, divSvgData 300 by 1100.
    const FitCase cases[] = {
        { "wide icon, square target", ZvIcons::play2SvgData, { 10, 20, 100, 100 }, { 10, 20 + (100 - 100 * 700 / 980.0f) / 2, 100, 100 * 700 / 980.0f } },
        { "wide icon, tall target", ZvIcons::play2SvgData, { 0, 0, 40, 200 }, { 0, 100 - 20 * 700 / 980.0f, 40, 40 * 700 / 980.0f } },
        { "tall icon, square target", ZvIcons::divSvgData, { 10, 20, 100, 100 }, { 60 - 50 * 300 / 1100.0f, 20, 100 * 300 / 1100.0f, 100 } },
        { "tall icon, wide target", ZvIcons::divSvgData, { -50, 5, 300, 60 }, { 100 - 30 * 300 / 1100.0f, 5, 60 * 300 / 1100.0f, 60 } },
        { "icon with an offset box", ZvIcons::tickSvgData, { 0, 0, 512, 512 }, { 0, 256 - 441.016f / 2, 512, 441.016f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A hundredth of a unit absorbs float rounding in the fit transform.
        expectRectNear (fittedBounds (c.icon, c.target), c.expected, 0.01f);
    }
}

namespace
{
    /** A contact sheet of every icon: the thirty icon paths (large and at a typical button size), the
        36 step shapes with the empty-slot cross, and the eight division patterns, each labelled. */
    class IconContactSheet : public juce::Component
    {
    public:
        // Sheet layout constants in pixels. Rows are stacked as heading, five icon rows, heading,
        // four shape rows, heading, one division row.
        static constexpr int sheetWidth = 1240;
        static constexpr int iconsPerRow = 6, iconCellWidth = 206, iconCellHeight = 150, largeIcon = 96, smallIcon = 24;
        static constexpr int shapesPerRow = 10, shapeCellWidth = 124, shapeCellHeight = 112, shapeIcon = 72;
        static constexpr int divCellWidth = 155, divCellHeight = 112, divIconWidth = 100, divIconHeight = 60;
        static constexpr int heading = 28, margin = 10;

        IconContactSheet() { setSize (sheetWidth, getDivisionsTop() + divCellHeight + margin); }

        // 28 + 5 * 150 + 28 = 806 pixels down.
        static int getShapesTop() { return heading + 5 * iconCellHeight + heading; }
        // 806 + 4 * 112 + 28 = 1282 pixels down, so the sheet is 1282 + 112 + 10 = 1404 pixels
        // tall.
        static int getDivisionsTop() { return getShapesTop() + 4 * shapeCellHeight + heading; }

        static juce::Rectangle<float> getLargeIconArea (int i)
        {
            // Cell i sits at column i % 6 and row i / 6, 6 pixels below the cell's top.
            return { (float) (margin + (i % iconsPerRow) * iconCellWidth), (float) (heading + (i / iconsPerRow) * iconCellHeight + 6),
                     (float) largeIcon, (float) largeIcon };
        }

        static juce::Rectangle<float> getSmallIconArea (int i)
        {
            const auto large = getLargeIconArea (i);
            // The button-size copy sits 16 pixels right of the large one and shares its top edge.
            return { large.getRight() + 16.0f, large.getY(), (float) smallIcon, (float) smallIcon };
        }

        static juce::Rectangle<float> getShapeArea (int i)
        {
            // The two margin terms cancel, so each 72-pixel shape is centred in its 124-pixel
            // cell: x = column * 124 + 26.
            return { (float) (margin + (i % shapesPerRow) * shapeCellWidth + (shapeCellWidth - shapeIcon) / 2 - margin),
                     (float) (getShapesTop() + (i / shapesPerRow) * shapeCellHeight + 6), (float) shapeIcon, (float) shapeIcon };
        }

        static juce::Rectangle<float> getDivisionArea (int i)
        {
            // One row of division cells, 16 pixels below the section heading.
            return { (float) (margin + i * divCellWidth), (float) (getDivisionsTop() + 16), (float) divIconWidth, (float) divIconHeight };
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::white);
            g.setFont (13.0f);

            drawHeading (g, "Icon paths (filled, fitted keeping proportions; the grey frame is the target)", 0);
            for (int i = 0; i < (int) std::size (iconCases); ++i)
            {
                const auto large = getLargeIconArea (i), small = getSmallIconArea (i);
                drawFrame (g, large);
                drawFrame (g, small);
                g.setColour (juce::Colours::black);
                // Drawn through the same fill helper the tests above exercise, so the sheet shows
                // icons the way they are fitted.
                ZvIconDrawing::fill (g, iconCases[i].icon, large);
                ZvIconDrawing::fill (g, iconCases[i].icon, small);
                drawLabel (g, iconCases[i].name, large.withHeight (largeIcon + 22.0f).withWidth (iconCellWidth - 8.0f));
            }

            drawHeading (g, "Step shapes 0 to 35 and the empty-slot cross of 36 to 99 (stroked, fitted keeping proportions)", getShapesTop() - heading);
            // The loop runs one past the last shape, to draw the index that getIcon maps to the
            // empty-slot cross.
            for (int i = 0; i <= ZvStepWaveData::numShapes; ++i)
            {
                const auto area = getShapeArea (i);
                drawFrame (g, area);
                auto path = waves.getIcon (i);
                // Shapes keep their proportions inside the square frame, unlike the divisions
                // below.
                path.applyTransform (path.getTransformToScaleToFit (area, true));
                g.setColour (juce::Colours::black);
                g.strokePath (path, juce::PathStrokeType (2.0f));
                drawLabel (g, i < ZvStepWaveData::numShapes ? "shape " + juce::String (i) : "cross (36-99)",
                           area.withHeight (shapeIcon + 22.0f).expanded (20.0f, 0.0f));
            }

            drawHeading (g, "Division patterns (filled, stretched into the frame)", getDivisionsTop() - heading);
            const char* patterns[] = { "x", "xx", "_x", "xxx", "xx_", "x_x", "_xx", "__x" };
            for (int i = 0; i < ZvStepDivData::numIcons; ++i)
            {
                const auto area = getDivisionArea (i);
                drawFrame (g, area);
                auto path = divisions.getIcon (i);
                const auto b = divisions.iconBox;
                // Maps the three corners of the division's iconBox onto the frame's corners,
                // stretching each axis independently.
                path.applyTransform (juce::AffineTransform::fromTargetPoints (b.getTopLeft(), area.getTopLeft(),
                                                                              b.getTopRight(), area.getTopRight(),
                                                                              b.getBottomLeft(), area.getBottomLeft()));
                g.setColour (juce::Colours::black);
                g.fillPath (path);
                drawLabel (g, "division " + juce::String (i) + " \"" + patterns[i] + "\"",
                           area.withHeight (divIconHeight + 26.0f).withWidth (divCellWidth - 5.0f));
            }
        }

    private:
        static void drawHeading (juce::Graphics& g, const juce::String& text, int y)
        {
            g.setColour (juce::Colours::darkblue);
            g.drawText (text, margin, y + 4, sheetWidth - 2 * margin, heading - 8, juce::Justification::centredLeft);
        }

        static void drawFrame (juce::Graphics& g, juce::Rectangle<float> area)
        {
            g.setColour (juce::Colours::lightgrey);
            // The frame is drawn one pixel outside the area, so getInkShare never counts it. Its
            // light grey is also above the 0.5 brightness cut.
            g.drawRect (area.expanded (1.0f), 1.0f);
        }

        static void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> cell)
        {
            g.setColour (juce::Colours::darkgrey);
            // Labels take the bottom 16 pixels of a cell made taller than the icon, so they sit
            // under the frame.
            g.drawText (text, cell.removeFromBottom (16.0f), juce::Justification::centredLeft);
        }

        // Owned instances supply the step shape and division paths drawn in paint.
        ZvStepWaveData waves;
        ZvStepDivData divisions;
    };

    /** The share of an area's pixels that are dark (drawn). */
    float getInkShare (const juce::Image& image, juce::Rectangle<float> area)
    {
        // Rounds the float area to whole pixels before scanning; a zero-sized area would divide by
        // zero.
        const auto r = area.toNearestInt();
        int dark = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() < 0.5f)
                    ++dark;
        // Share of dark pixels, e.g. 1000 dark pixels in a 96 by 96 area give 1000 / 9216 = 0.11.
        return (float) dark / (float) (r.getWidth() * r.getHeight());
    }
}

TEST (IconPaths, ContactSheetShowsEveryIconShapeAndDivision)
{
    IconContactSheet sheet;
    // saveSnapshot returns the painted image, which is measured below, and writes it into the
    // snapshot folder.
    const auto image = kerfmill::test::saveSnapshot (sheet, "IconContactSheet");
    ASSERT_TRUE (kerfmill::test::getSnapshotFolder().getChildFile ("IconContactSheet.png").existsAsFile());

    // Every cell has ink in its frame.
    for (int i = 0; i < (int) std::size (iconCases); ++i)
    {
        // Filled icons must cover over a tenth of their frame; thin stroked shapes below only need
        // a hundredth.
        EXPECT_GT (getInkShare (image, IconContactSheet::getLargeIconArea (i)), 0.1f) << iconCases[i].name;
        EXPECT_GT (getInkShare (image, IconContactSheet::getSmallIconArea (i)), 0.1f) << iconCases[i].name;
    }
    for (int i = 0; i <= ZvStepWaveData::numShapes; ++i)
        EXPECT_GT (getInkShare (image, IconContactSheet::getShapeArea (i)), 0.01f) << "shape " << i;
    for (int i = 0; i < ZvStepDivData::numIcons; ++i)
        EXPECT_GT (getInkShare (image, IconContactSheet::getDivisionArea (i)), 0.05f) << "division " << i;
}
