/*
 * Paints a step slider as a filled background, a gradient bar and two captions: the value as a
 * whole percentage at the bottom right and the slider's name at the top left. The bar's shape
 * depends on the name. Most sliders fill from the thumb position down, while "LEV" is drawn
 * relative to a level of 1: from the middle up for louder values and from the middle down for
 * quieter ones.
 */
#include "lookandfeel/ZvCLAF_GridSlider.h"

namespace
{
    constexpr int barLeft = 4;
    // Multiplying the saturation by a negative factor clamps it to zero: a grey of the same
    // brightness.
    constexpr float disabledSaturationFactor = -2.10742f;
    constexpr float barAlpha = 0.8f;
    constexpr float plainGradientAmount = 0.38f;
    constexpr float levelGradientAmount = 0.5f;
    constexpr double unityLevel = 1.0;
    const juce::Colour textColour { 0xb2ffffff };
    constexpr float valueTextOfHeight = 0.41f;
    constexpr float valueTopOfHeight = 0.15f;
    constexpr float valueInsetOfBar = 0.05f;
    constexpr float nameTextOfHeight = 0.28f;
    constexpr float nameTopOfHeight = 0.06f;
    constexpr float nameInsetOfBar = 0.04f;
    constexpr float nameBottomInsetOfBar = 0.07f;
    constexpr float minimumTextScale = 0.3f;
}

void ZvCLAF_GridSlider::drawLinearSlider (juce::Graphics& g, int, int, int, int height, float sliderPos, float, float,
                                          juce::Slider::SliderStyle, juce::Slider& slider)
{
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.fillRect (slider.getLocalBounds());

    // The bar starts 4 pixels in and leaves 4 at the right; a slider 8 pixels wide or less gets no
    // bar.
    const auto barWidth = slider.getWidth() > 2 * barLeft ? slider.getWidth() - 2 * barLeft : 0;
    const auto fullHeight = juce::jmax (0, slider.getHeight());
    const auto areaHeight = (float) height;
    const auto value = slider.getValue();
    const auto halfHeight = (float) fullHeight / 2.0f;

    const auto colour = slider.findColour (juce::Slider::thumbColourId)
                            .withMultipliedSaturation (slider.isEnabled() ? 1.0f : disabledSaturationFactor)
                            .withMultipliedAlpha (barAlpha);

    juce::Path bar;

    if (slider.getName() != "LEV")
    {
        // The bar runs from sliderPos to one pixel past the area's bottom.
        bar.addRectangle ((float) barLeft, sliderPos, (float) barWidth, 1.0f + areaHeight - sliderPos);
        g.setGradientFill (juce::ColourGradient (colour.brighter (plainGradientAmount), 0.0f, 0.0f,
                                                 colour.darker (plainGradientAmount), 0.0f, areaHeight, false));
    }
    else if (value > unityLevel)
    {
        // Example, height 100 and sliderPos 30: middle is 51, and the bar starts at y 30 with
        // height 21. A thumb below the middle gives zero height.
        const auto middle = (float) (fullHeight / 2 + 1);
        bar.addRectangle ((float) barLeft, juce::jmin (middle, sliderPos), (float) barWidth,
                          juce::jmax (0.0f, middle - sliderPos));
        g.setGradientFill (juce::ColourGradient (colour.brighter (levelGradientAmount), 0.0f, 0.0f,
                                                 colour.darker (levelGradientAmount), 0.0f, areaHeight / 2.0f, false));
    }
    else if (value < unityLevel)
    {
        const auto top = (int) halfHeight;
        // The bar grows down by half the height per unit below 1: height 100 and value 0.5 give
        // top 50 and bottom 76.
        const auto bottom = (int) ((float) ((double) fullHeight * (unityLevel - value) * 0.5) + halfHeight + 1.0f);
        bar.addRectangle ((float) barLeft, (float) juce::jmin (top, bottom), (float) barWidth,
                          (float) juce::jmax (0, bottom - top));
        g.setGradientFill (juce::ColourGradient (colour, 0.0f, halfHeight, colour.darker (levelGradientAmount), 0.0f,
                                                 areaHeight, false));
    }
    else
    {
        // At exactly 1 the bar is a one-pixel line across the middle in the flat colour.
        bar.addLineSegment ({ (float) barLeft, halfHeight, (float) (barLeft + barWidth), halfHeight }, 1.0f);
        g.setColour (colour);
    }

    g.fillPath (bar);

    g.setColour (textColour);
    const auto heightF = (float) fullHeight;

    const auto valueInset = (int) (valueInsetOfBar * (float) barWidth);
    g.setFont (getFontWithPointHeight (boldFace, valueTextOfHeight * heightF));
    // floor makes 0.756 read 75; the value text's box height is reduced by an inset taken from the
    // bar's width.
    g.drawFittedText (juce::String ((juce::int64) std::floor (value * 100.0)), barLeft + valueInset,
                      (int) (valueTopOfHeight * heightF), juce::jmax (0, barWidth - 2 * valueInset),
                      juce::jmax (0, fullHeight - 2 * valueInset), juce::Justification::bottomRight, 1,
                      minimumTextScale);

    const auto nameInset = (int) (nameInsetOfBar * (float) barWidth);
    const auto nameBottomInset = (int) (nameBottomInsetOfBar * (float) barWidth);
    g.setFont (getFontWithPointHeight (boldFace, nameTextOfHeight * heightF));
    // The name sits from 6 percent of the height down, in a smaller font than the value.
    g.drawFittedText (slider.getName(), barLeft + nameInset, (int) (nameTopOfHeight * heightF),
                      juce::jmax (0, barWidth - 2 * nameInset), juce::jmax (0, fullHeight - 2 * nameBottomInset),
                      juce::Justification::topLeft, 1, minimumTextScale);
}
