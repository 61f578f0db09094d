/*
 * Paints a two-value slider as a translucent band between its minimum and maximum values plus a
 * stroked handle line at each. Both values are read straight from the slider and turned into pixel
 * columns by valueToColumn. Of the position arguments passed in, only height is used, and only to
 * size the handles.
 */
#include "lookandfeel/ZvCLAF_RangeSlider.h"

namespace
{
    constexpr float bandBrightness = 0.3f;
    constexpr juce::uint8 bandAlpha = 0x54;
    constexpr juce::uint8 handleAlpha = 0xcc;
    constexpr float handleThicknessPerHeight = 0.18f;

    /** A slider value as a pixel column of a slider `width` wide: truncated, clamped to 0..width.
        A value that is not a number counts as 0. */
    int valueToColumn (double value, int width)
    {
        if (! std::isfinite (value))
            value = 0.0;
        // Example: value 0.25 in a 200-wide slider gives column 50; 1.4 clamps to 200 and -0.1 to
        // 0.
        return (int) juce::jlimit (0.0, (double) width, value * (double) width);
    }
}

void ZvCLAF_RangeSlider::drawLinearSlider (juce::Graphics& g, int, int, int, int height, float, float, float,
                                           juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto w = slider.getWidth();
    const auto h = (float) slider.getHeight();
    const auto thumb = slider.findColour (juce::Slider::thumbColourId);

    const auto x1 = valueToColumn (slider.getMinValue(), w);
    const auto x2 = valueToColumn (slider.getMaxValue(), w);

    g.setColour (thumb.brighter (bandBrightness).withAlpha (bandAlpha));
    // If the minimum lies right of the maximum, x2 - x1 is negative, the width becomes 0 and no
    // band is filled.
    g.fillRect ((float) juce::jmin (x1, x2), 0.0f, (float) juce::jmax (0, x2 - x1), h);

    // Thickness follows the height argument, not the slider's own height: at height 40 the handles
    // are 7.2 pixels wide.
    const auto t = handleThicknessPerHeight * (float) height;
    juce::Path handles;
    // Each handle is moved inward by half its thickness, so with butt caps the left handle's left
    // edge sits at x1 and the right handle's right edge at x2.
    handles.startNewSubPath ((float) x1 + t * 0.5f, 0.0f);
    handles.lineTo ((float) x1 + t * 0.5f, h);
    handles.startNewSubPath ((float) x2 - t * 0.5f, 0.0f);
    handles.lineTo ((float) x2 - t * 0.5f, h);

    g.setColour (thumb.withAlpha (handleAlpha));
    g.strokePath (handles, juce::PathStrokeType (t, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
