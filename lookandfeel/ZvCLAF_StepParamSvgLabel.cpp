/*
 * Draws each step-grid row's icon label by matching the label's text against a fixed table. It
 * loads that row's icon path, turns it if the row asks for that, and fits it into an area shaped
 * by per-row margins. The working rectangle and path are members that are reset at the start of
 * each paint. A text with no table entry therefore leaves an empty path, and only the background
 * is painted.
 */
#include "lookandfeel/ZvCLAF_StepParamSvgLabel.h"
#include "lookandfeel/ZvIconPaths.h"

namespace
{
    /** Which icon a row label shows, the margins of its area and whether it is drawn turned. */
    struct RowIcon
    {
        const char* text;
        const ZvIconPath& icon;
        float left, top;              // margins in pixels, or fractions of the height below
        // Subtracted from the label's width and height; in every row these are twice the left and
        // top margins, which keeps the icon centred.
        float widthReduction, heightReduction;
        bool marginsScaleWithHeight;
        bool isRotated;
    };

    // The first exact match wins. Rows with all-zero margins fit their icon to the whole label.
    const RowIcon rowIcons[] = {
        { "slice", ZvIcons::pizzaSvgData, 0.0f, 0.0f, 0.0f, 0.0f, false, false },
        { "onoff", ZvIcons::switchSvgData, 1.0f, 1.0f, 2.0f, 2.0f, false, false },
        { "div", ZvIcons::divSvgData, 1.0f, 0.16f, 2.0f, 0.32f, true, false },
        { "shape", ZvIcons::shapeSvgData, 0.0f, 0.0f, 0.0f, 0.0f, false, false },
        { "rev", ZvIcons::revSvgData, 2.0f, 2.0f, 4.0f, 4.0f, false, false },
        { "pitch", ZvIcons::scoreSvgData, 0.0f, 0.0f, 0.0f, 0.0f, false, false },
        { "prob", ZvIcons::proSvg2Data, 1.0f, 2.0f, 2.0f, 4.0f, false, false },
        { "atk", ZvIcons::openSvgData, 0.0f, 0.0f, 0.0f, 0.0f, false, true },
        { "gate", ZvIcons::closeSvgData, 0.0f, 0.0f, 0.0f, 0.0f, false, true },
        { "lev", ZvIcons::volSvgData, 0.0f, 0.0f, 0.0f, 0.0f, false, true },
        { "lock", ZvIcons::lockSvgData, 0.0f, 0.0f, 0.0f, 0.0f, false, false },
    };

    // The attack, gate and level symbols stand at 45 degrees, turned anticlockwise on screen.
    constexpr float rotatedIconAngle = -juce::MathConstants<float>::pi / 4.0f;
}

void ZvCLAF_StepParamSvgLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto width = (float) label.getWidth();
    const auto height = (float) label.getHeight();
    labelBounds = label.getLocalBounds();
    iconArea = { width, height };
    iconPath.clear();

    const auto text = label.getText();

    for (const auto& row : rowIcons)
    {
        if (text != row.text)
            continue;

        // Only the division icon's vertical margins are fractions of the height.
        const auto top = row.marginsScaleWithHeight ? row.top * height : row.top;
        // For "div" at height 25 the top margin is 0.16 * 25 = 4 and the height shrinks by 0.32 *
        // 25 = 8 to 17, while the left margin stays 1 pixel and the width loses 2.
        const auto heightReduction = row.marginsScaleWithHeight ? row.heightReduction * height : row.heightReduction;
        iconArea = { row.left, top, juce::jmax (0.0f, width - row.widthReduction),
                     juce::jmax (0.0f, height - heightReduction) };
        iconPath = ZvIconDrawing::load (row.icon);

        // Rotation comes before fitting, so the fit uses the turned path's bounds and the rotated
        // icon still fills its area.
        if (row.isRotated)
            iconPath.applyTransform (juce::AffineTransform::rotation (rotatedIconAngle));

        iconPath.applyTransform (ZvIconDrawing::getFitTransform (iconPath.getBounds(), iconArea));
        break;
    }

    // The background is painted whether or not the text matched a row.
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillRect (labelBounds);
    g.setColour (label.findColour (juce::Label::textColourId));
    g.fillPath (iconPath);
}
