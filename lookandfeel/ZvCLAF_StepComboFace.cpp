/*
 * Provides the common face of the step grid's combo boxes. drawComboBox records faceBounds, fills
 * a dark rounded frame and a scaled-down gradient face with light and dark edge strokes, and calls
 * the drawFaceContent hook inside it. It then draws a pair of up and down triangles in the button
 * area. The icon helpers give a font, label placement and icon rectangle sized in proportion to
 * the box or face.
 */
#include "lookandfeel/ZvCLAF_StepComboFace.h"

namespace
{
    const juce::Colour frameColour { 0xff303030 };
    constexpr float cornerSize = 4.0f;
    constexpr float faceScaleX = 0.93f;
    constexpr float faceScaleY = 0.86f;
    constexpr float topBrightening = 0.2f;
    constexpr float bottomDarkening = 0.25f;
    constexpr float edgeAlpha = 0.4f;
    constexpr float edgeCompression = 1.6f;   // pixels taken off the height of the light edge
    constexpr float arrowLeftOfButton = 0.93f;
    constexpr float arrowAlphaEnabled = 0.5f;
    constexpr float arrowAlphaDisabled = 0.3f;

    constexpr float labelLeftOfWidth = 0.04f;
    constexpr float labelTopOfHeight = 0.16f;
    constexpr float arrowsOfWidth = 0.25f;
    constexpr float labelHeightReduction = 0.03f;
    constexpr float minimumTextScale = 0.1f;

    constexpr float iconLeftOfFace = 0.15f;
    constexpr float iconWidthOfFace = 0.55f;

    juce::uint8 alphaOf (float fraction)
    {
        // The clamp to 0..255 keeps out-of-range fractions from wrapping: 0.4 gives 102.
        return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (fraction * 255.0f));
    }
}

void ZvCLAF_StepComboFace::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                         int buttonW, int buttonH, juce::ComboBox& box)
{
    // The face is the box inset by 1 pixel on each side and is sized from the box itself, not from
    // width and height. A box 2 pixels or smaller gives an empty face.
    faceBounds = { 1.0f, 1.0f, (float) juce::jmax (0, box.getWidth() - 2), (float) juce::jmax (0, box.getHeight() - 2) };

    // With no area only the arrows are drawn and drawFaceContent is skipped, though faceBounds has
    // already been updated.
    if (width > 0 && height > 0)
    {
        juce::Path face;
        face.addRoundedRectangle (faceBounds, cornerSize);
        g.setColour (frameColour);
        g.fillPath (face);

        // Scaling about the centre shrinks the face to 93% × 86% of the frame, so a dark border
        // stays visible, wider top and bottom. Example: a 98 × 28 face loses about 3.4 pixels at
        // each side and 2 at top and bottom.
        face.applyTransform (juce::AffineTransform::scale (faceScaleX, faceScaleY, faceBounds.getCentreX(),
                                                            faceBounds.getCentreY()));

        const auto base = box.findColour (juce::ComboBox::backgroundColourId);
        // The gradient spans the full height argument rather than the face, from a brighter to a
        // darker shade of the background colour.
        g.setGradientFill (juce::ColourGradient (base.brighter (topBrightening), 0.0f, 0.0f,
                                                 base.darker (bottomDarkening), 0.0f, (float) height, false));
        g.fillPath (face);

        // A light edge one pixel lower and slightly compressed, brighter for lighter faces.
        const auto brightness = (float) juce::jmax (base.getRed(), base.getGreen(), base.getBlue()) / 255.0f;
        const auto alpha = base.getFloatAlpha();
        // The edge is moved down a pixel, then squeezed so it stays about 1.6 pixels short of the
        // height; at height 30 the factor is about 0.947. The height > 0 test above keeps this
        // division off zero.
        const auto squeeze = ((float) height - edgeCompression) / (float) height;
        g.setColour (juce::Colours::white.withAlpha (alphaOf (edgeAlpha * alpha * brightness * brightness)));
        g.strokePath (face, juce::PathStrokeType (1.0f),
                      juce::AffineTransform::translation (0.0f, 1.0f).scaled (1.0f, squeeze));

        // The dark edge is stroked on the unshifted face at edgeAlpha times the background alpha,
        // whatever the brightness.
        g.setColour (juce::Colours::black.withAlpha (alphaOf (edgeAlpha * alpha)));
        g.strokePath (face, juce::PathStrokeType (1.0f));

        // The hook draws after the edges and before the arrows, and is given faceBounds to draw
        // in.
        drawFaceContent (g, box, faceBounds);
    }

    // The arrows start at 93% of buttonX, truncated: buttonX 80 gives 74. All triangle points are
    // fractions of the button size measured from there.
    const auto ax = (float) (int) (arrowLeftOfButton * (float) buttonX);
    const auto bx = (float) buttonW;
    const auto by = (float) buttonY;
    const auto bh = (float) buttonH;

    juce::Path arrows;
    // The upper triangle points up, from its base at 45% of the button height to its tip at 29%.
    // The lower one mirrors it from 55% down to 71%. Both span 18% to 82% of the button width,
    // leaving a gap around the middle.
    arrows.addTriangle (ax + 0.5f * bx, by + 0.29f * bh, ax + 0.82f * bx, by + 0.45f * bh, ax + 0.18f * bx, by + 0.45f * bh);
    arrows.addTriangle (ax + 0.5f * bx, by + 0.71f * bh, ax + 0.82f * bx, by + 0.55f * bh, ax + 0.18f * bx, by + 0.55f * bh);

    // The alpha is multiplied, so a translucent text colour stays translucent; disabled arrows get
    // the lower factor.
    g.setColour (box.findColour (juce::ComboBox::textColourId)
                     .withMultipliedAlpha (box.isEnabled() ? arrowAlphaEnabled : arrowAlphaDisabled));
    g.fillPath (arrows);
}

juce::Font ZvCLAF_StepComboFace::getIconFaceFont()
{
    return getFontWithPointHeight (boldFace, 0.0f);
}

void ZvCLAF_StepComboFace::positionIconFaceLabel (juce::ComboBox& box, juce::Label& label)
{
    const auto w = (float) box.getWidth();
    const auto h = (float) box.getHeight();
    // Placed like the slice label except at the top: the label starts at 16% of the height and is
    // top-left justified. Example: 100 × 30 gives (4, 5, 75, 29).
    label.setBounds (juce::roundToInt (labelLeftOfWidth * w), juce::roundToInt (labelTopOfHeight * h),
                     box.getWidth() - juce::roundToInt (arrowsOfWidth * w),
                     box.getHeight() - juce::roundToInt (labelHeightReduction * h));
    label.setJustificationType (juce::Justification::topLeft);
    label.setFont (getIconFaceFont());
    label.setMinimumHorizontalScale (minimumTextScale);
}

juce::Rectangle<float> ZvCLAF_StepComboFace::getIconArea (juce::Rectangle<float> face, float marginOfHeight)
{
    // The margin is the same above and below, and the height never goes below 0. Example: face (1,
    // 1, 98, 28) with a margin of 0.1 gives (14.7, 3.8, 53.9, 22.4).
    const auto margin = marginOfHeight * face.getHeight();
    return { iconLeftOfFace * face.getWidth(), face.getY() + margin, iconWidthOfFace * face.getWidth(),
             juce::jmax (0.0f, face.getHeight() - 2.0f * margin) };
}
