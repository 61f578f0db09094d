/*
 * Paints one horizontal output slider per call: it first rebuilds the geometry members from the
 * slider's size and the passed track rectangle, then draws end labels, the "width" centre mark, a
 * two-tone track, the shadowed thumb and the hover frame, in that order so later parts cover
 * earlier ones.
 */
#include "lookandfeel/ZvCLAF_OutKnob.h"

namespace
{
    constexpr float centreMarkLeftPerWidth = 0.475f;
    constexpr float centreMarkTopPerHeight = 0.55f;
    constexpr float centreMarkInsetPerHeight = 0.37f;
    constexpr float centreMarkThickness = 1.2f;
    constexpr float thumbShade = 0.2f;
    constexpr float labelMinimumHorizontalScale = 0.5f;

    constexpr float trackThicknessPerHeight = 0.2f;
    constexpr float maximumTrackThickness = 4.0f;
    constexpr float outerTrackShare = 0.93f;
    constexpr float innerTrackShare = 0.7f;
    constexpr float innerTrackDarken = 0.1f;

    const juce::Colour shadowColour { 0x90000000 };
    constexpr int shadowRadius = 4;
    constexpr float shadowShiftX = 0.08f;
    constexpr float shadowShiftY = 0.3f;
    constexpr float hoverFrameThickness = 1.0f;
}

// Names must match exactly; any other name gets two empty strings, which skips the labels.
std::pair<juce::String, juce::String> ZvCLAF_OutKnob::getEndLabels (const juce::String& sliderName)
{
    if (sliderName == "width") return { "0%", "200%" };
    if (sliderName == "gain")  return { "0dB", "12dB" };
    if (sliderName == "level") return { "-60dB", "0dB" };
    return {};
}

void ZvCLAF_OutKnob::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto w = slider.getWidth();
    const auto h = slider.getHeight();
    const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);

    bounds = { 0, 0, w, h };
    // The labels take the bottom 30%: a 40 px slider gives a label strip from y = 28, 12 px tall.
    const auto labelTop = (int) (labelTopPerHeight * (float) h);
    labelArea = { 0, labelTop, w, juce::jmax (0, h - labelTop) };

    // The mark is centred by insetting equally from both sides: w = 200 gives markX = 95 and a 10
    // px wide area around x = 100; with h = 40 it starts at y = 22 and is 40 − 2 × 14 = 12 px
    // tall.
    const auto markX = (int) (centreMarkLeftPerWidth * (float) w);
    const auto markInset = (int) (centreMarkInsetPerHeight * (float) h);
    centreMarkArea = juce::Rectangle<int> (markX, (int) (centreMarkTopPerHeight * (float) h),
                                           juce::jmax (0, w - 2 * markX), juce::jmax (0, h - 2 * markInset)).toFloat();

    const auto trackY = (float) y + (float) height * 0.5f;
    trackLine = { (float) x, trackY, (float) (x + width), trackY };
    trackPath.clear();
    trackPath.startNewSubPath (trackLine.getStart());
    trackPath.lineTo (trackLine.getEnd());

    thumbHalfWidth = thumbHalfWidthPerRadius * (float) getSliderThumbRadius (slider);
    const auto shoulder = (float) (int) (thumbShoulderPerHeight * (float) h);
    thumbPath.clear();
    // The outline climbs from the point on the track to the shoulders, across the top at y = 1,
    // then back to a tip at 90% of the track's y.
    thumbPath.startNewSubPath (sliderPos, trackY);
    thumbPath.lineTo (sliderPos - thumbHalfWidth, shoulder);
    thumbPath.lineTo (sliderPos - thumbHalfWidth, 1.0f);
    thumbPath.lineTo (sliderPos + thumbHalfWidth, 1.0f);
    thumbPath.lineTo (sliderPos + thumbHalfWidth, shoulder);
    thumbPath.lineTo (sliderPos, thumbTipPerTrackY * trackY);
    thumbPath.closeSubPath();

    const auto thumbBox = thumbPath.getBounds();
    // The gradient runs down from y = 0 to the thumb's height, brighter at the top and darker at
    // the bottom.
    thumbGradient = juce::ColourGradient (thumbColour.brighter (thumbShade), thumbBox.getWidth() / 2.0f, 0.0f,
                                          thumbColour.darker (thumbShade), thumbBox.getWidth() / 2.0f, thumbBox.getHeight(),
                                          false);

    const auto [left, right] = getEndLabels (slider.getName());
    if (left.isNotEmpty() || right.isNotEmpty())
    {
        g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
        g.setFont (getFontWithPointHeight (boldFace, (float) labelArea.getHeight() * labelPointPerHeight));
        g.drawFittedText (left, labelArea, juce::Justification::left, 1, labelMinimumHorizontalScale);
        // Both labels share one strip, justified left and right, each squeezed to half width at
        // most.
        g.drawFittedText (right, labelArea, juce::Justification::right, 1, labelMinimumHorizontalScale);
    }

    const auto trackColour = slider.findColour (juce::Slider::backgroundColourId);

    if (slider.getName() == "width")
    {
        g.setColour (trackColour);
        const auto cx = centreMarkArea.getCentreX();
        g.drawLine (cx, centreMarkArea.getY(), cx, centreMarkArea.getBottom(), centreMarkThickness);
    }

    // Thickness is 20% of the passed height, capped at 4: height 10 gives 2, height 30 gives 6,
    // held at 4; a darker, narrower stroke over a wider one leaves a rim.
    const auto thickness = juce::jmin (trackThicknessPerHeight * (float) height, maximumTrackThickness);
    const auto strokeOf = [] (float t) { return juce::PathStrokeType (t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded); };
    g.setColour (trackColour);
    g.strokePath (trackPath, strokeOf (outerTrackShare * thickness));
    g.setColour (trackColour.darker (innerTrackDarken));
    g.strokePath (trackPath, strokeOf (innerTrackShare * thickness));

    if (slider.isEnabled())
    {
        // The shadow comes from a shifted copy, so the thumb path stays put; a half width of 6.5
        // shifts it about 0.5 right and 2 down.
        auto shadowShape = thumbPath;
        shadowShape.applyTransform (juce::AffineTransform::translation (shadowShiftX * thumbHalfWidth, shadowShiftY * thumbHalfWidth));
        juce::DropShadow (shadowColour, shadowRadius, {}).drawForPath (g, shadowShape);

        g.setGradientFill (thumbGradient);
        g.fillPath (thumbPath);
    }

    if (slider.isMouseOverOrDragging())
    {
        g.setColour (thumbColour);
        g.drawRect (bounds.toFloat(), hoverFrameThickness);
    }
}
