/*
 * Turns a slider's name and 0..1 value into what the number box shows, then paints the box.
 * getValueText picks the text, font size or a shape icon by name, indexing the constructor's name
 * tables through getIndexOnScale. drawRotarySlider fills the box, draws that text or icon, and
 * strokes the corner brackets last so they sit on top.
 */
#include "lookandfeel/ZvCLAF_NumbBoxSlider.h"
#include <cmath>

namespace
{
    constexpr int firstNamedSlice = 32;
    constexpr int lastPitchIndex = 96;
    constexpr int pitchCentre = 48;
    constexpr int lastDivision = ZvCLAF_NumbBoxSlider::numDivisionTexts - 1;
    constexpr int lastSlice = ZvCLAF_NumbBoxSlider::numSliceTexts - 1;
    constexpr int lastShape = ZvCLAF_NumbBoxSlider::numShapeIcons - 1;
    constexpr double toPercent = 100.0;
    constexpr double toLevel = 200.0;
    constexpr double switchThreshold = 0.5;
    constexpr int paddedPercentDigits = 3;

    // 0.01 Hz at 0 up to 20 Hz at 1: 0.01 × 2000^v.
    constexpr double lfoLogSpan = 7.600902459542082;
    constexpr double lfoLogStart = -4.605170185988091;
    constexpr double toMillihertz = 1000.0;
    constexpr float fromMillihertz = 0.001f;

    constexpr float smallTextPerHeight = 0.6f;
    constexpr float paddedTextPerHeight = 0.55f;

    /** The percentage rounded down in single precision, as text ("29" for 0.29). */
    juce::String flooredPercent (double value)
    {
        // The float cast absorbs double rounding error: 0.29 × 100 is 28.999999999999996 in double
        // but rounds to exactly 29 in float, so the floor stays at 29.
        return juce::String ((double) std::floor ((float) (value * toPercent)));
    }

    /** The percentage truncated as an integer ("28" for 0.29). */
    juce::String truncatedPercent (double value)
    {
        return juce::String ((int) (value * toPercent));
    }
}

ZvCLAF_NumbBoxSlider::ZvCLAF_NumbBoxSlider()
{
    for (int i = 0; i < firstNamedSlice; ++i)
        sliceTexts[(size_t) i] = "Slice " + juce::String (i + 1);

    sliceTexts[32] = "Random";
    sliceTexts[33] = "Table 1";
    sliceTexts[34] = "Table 2";
    sliceTexts[35] = "-------";

    divisionTexts = { "O", "OO", "XO", "OOO", "OOX", "OXO", "XOO", "XXO" };
}

ZvCLAF_NumbBoxSlider::~ZvCLAF_NumbBoxSlider() = default;

int ZvCLAF_NumbBoxSlider::getIndexOnScale (double value, int last)
{
    const juce::NormalisableRange<double> range (0.0, (double) last, 1.0);
    // Clamping to 0..1 first sends out-of-range input to an end; the range then scales by last and
    // snaps to the nearest whole step, so with last = 7 a value of 0.6 gives 4.2, then 4.
    const auto snapped = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0, 1.0, value)));
    return juce::jlimit (0, last, (int) snapped);
}

ZvCLAF_NumbBoxSlider::ValueText ZvCLAF_NumbBoxSlider::getValueText (const juce::String& name, double v) const
{
    // Names are tested in this order with exact, case-sensitive matches and the first hit wins;
    // longer texts ask for a smaller font.
    if (name == "LFO Rate")
    {
        // At 0.5 this gives about 0.447 Hz, since 0.01 × √2000 ≈ 0.4472; the next line floors it
        // to whole millihertz, 447.
        const auto rate = std::exp (v * lfoLogSpan + lfoLogStart);
        const auto shown = std::floor ((float) (rate * toMillihertz)) * fromMillihertz;
        return { juce::String (shown) + "Hz", smallTextPerHeight };
    }

    if (name == "Smth")
        return { name + " " + flooredPercent (v) + "%", smallTextPerHeight };

    if (name == "Percent")
        return { flooredPercent (v) + "%" };

    if (name == "Groove" || name == "Acc")
        return { name + " " + flooredPercent (v).paddedLeft ('0', paddedPercentDigits) + "%", paddedTextPerHeight };

    if (name == "RndRange")
        return { "Range " + flooredPercent (v).paddedLeft ('0', paddedPercentDigits) + "%" };

    if (name == "Slice")
        return { sliceTexts[(size_t) getIndexOnScale (v, lastSlice)] };

    if (name == "OnOff")
        return { v > switchThreshold ? "On" : "Off" };

    if (name == "Division")
        return { divisionTexts[(size_t) getIndexOnScale (v, lastDivision)] };

    if (name == "Reverse")
        return { v > switchThreshold ? "Rev On" : " RevOff" };

    if (name == "Pitch")
        return { juce::String (getIndexOnScale (v, lastPitchIndex) - pitchCentre) + "st" };

    if (name == "Prob" || name == "GrvRange")
        return { truncatedPercent (v) + "%" };

    if (name == "Attack" || name == "Gate")
        return { truncatedPercent (v) };

    if (name == "Level")
        return { juce::String ((int) (v * toLevel)) };

    if (name == "Shuffle")
        return { "Shuffle " + truncatedPercent (v) + "%" };

    if (name == "Shape")
        return { {}, textPointPerHeight, getIndexOnScale (v, lastShape) };

    return { name };
}

void ZvCLAF_NumbBoxSlider::drawRotarySlider (juce::Graphics& g, int, int, int, int height, float, float, float,
                                             juce::Slider& slider)
{
    const auto w = (float) slider.getWidth();
    const auto h = (float) slider.getHeight();
    const auto background = slider.findColour (juce::Slider::backgroundColourId);

    g.fillAll (background);
    // While hovered or dragged, the box is covered again with a 10% darker shade of the same
    // colour.
    if (slider.isMouseOverOrDragging())
        g.fillAll (background.darker (hoverDarkening));

    const auto shown = getValueText (slider.getName(), slider.getValue());
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    g.setFont (g.getCurrentFont().withPointHeight (shown.pointPerHeight * h));

    if (shown.shapeIcon >= 0)
    {
        auto icon = stepWaveData->getIcon (shown.shapeIcon);
        const auto bounds = icon.getBounds();
        // Scaling is skipped when the path or the slider has no extent, leaving the path as
        // stored; otherwise it is fitted into the slider with its aspect kept.
        if (! bounds.isEmpty() && w > 0.0f && h > 0.0f)
            icon.applyTransform (icon.getTransformToScaleToFit (0.0f, 0.0f, w, h, true));

        g.strokePath (icon, juce::PathStrokeType (shapeStrokeThickness, juce::PathStrokeType::mitered,
                                                  juce::PathStrokeType::butt));
    }
    else
    {
        // One centred line; text too wide is squeezed to as little as 30% width before it is cut
        // short.
        g.drawFittedText (shown.text, 0, 0, slider.getWidth(), slider.getHeight(), juce::Justification::centred, 1,
                          minHorizontalScale);
    }

    // Four corners with arms of a third of the height, drawn on the edges, so only their inner
    // halves show.
    const auto arm = bracketPerHeight * h;
    juce::Path brackets;
    brackets.startNewSubPath (0.0f, arm);
    brackets.lineTo (0.0f, 0.0f);
    brackets.lineTo (arm, 0.0f);
    brackets.startNewSubPath (0.0f, h - arm);
    brackets.lineTo (0.0f, h);
    brackets.lineTo (arm, h);
    brackets.startNewSubPath (w, arm);
    brackets.lineTo (w, 0.0f);
    brackets.lineTo (w - arm, 0.0f);
    brackets.startNewSubPath (w, h - arm);
    brackets.lineTo (w, h);
    brackets.lineTo (w - arm, h);

    // Thickness follows the passed height rather than the slider's: 30 gives 3, 60 would give 6
    // and is held at 5, 8 would give 0.8 and is raised to 1.
    const auto thickness = juce::jlimit (minBracketThickness, maxBracketThickness, bracketThicknessPerHeight * (float) height);
    g.setColour (slider.findColour (juce::Slider::textBoxOutlineColourId));
    g.strokePath (brackets, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
