/*
 * Paints a step's pitch slider as a flat box with a half-height bar running from the centre
 * towards the pitch's position, plus the signed semitone count. The constructor fills a table of x
 * fractions, one per pitch index, once. Each paint rebuilds the inner box only when the size
 * changes. It then reads the slider's value directly and ignores the proportional position passed
 * in.
 */
#include "lookandfeel/ZvCLAF_StepPitchKnob.h"

namespace
{
    constexpr double pitchStep = 0.01041666666;   // one semitone as a fraction of the box width
    constexpr int boxLeft = 2;
    constexpr juce::uint8 barAlpha = 0x80;
    constexpr float textHeightOfBox = 0.7f;
    constexpr float minimumTextScale = 0.3f;
    constexpr float hoverFrameThickness = 3.0f;
}

ZvCLAF_StepPitchKnob::ZvCLAF_StepPitchKnob()
{
    // Entry k is k / 96 within rounding: k = 48 gives 0.5, the middle; 96 gives 1.0; and 98 lies
    // slightly past the right edge.
    for (size_t k = 0; k < pitchPosTable.size(); ++k)
        pitchPosTable[k] = (double) k * pitchStep;
}

void ZvCLAF_StepPitchKnob::drawRotarySlider (juce::Graphics& g, int, int, int width, int height, float, float, float,
                                             juce::Slider& slider)
{
    // The rebuild is keyed on the width and height passed in, but the box is built from the
    // slider's own size, inset 2 pixels on each side.
    if (width != lastWidth || height != lastHeight)
    {
        lastWidth = width;
        lastHeight = height;
        knobArea = { boxLeft, 0, slider.getWidth() > 2 * boxLeft ? slider.getWidth() - 2 * boxLeft : 0,
                     juce::jmax (0, slider.getHeight()) };
    }

    const auto x = knobArea.getX();
    const auto y = knobArea.getY();
    const auto w = knobArea.getWidth();
    const auto h = knobArea.getHeight();
    const auto value = slider.getValue();

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.fillRect (knobArea);

    // Bar from the middle towards the pitch's position. Values past the table's end stay at its
    // last entry.
    const auto index = (int) std::floor (value);
    const auto centreX = (float) (x + w / 2);
    const auto positionOf = [this, w] (int k)
    {
        // Indices past the table's end are clamped to its last entry. The x value is offset by
        // boxLeft so that fraction 0 falls on the box's left edge: with a box width of 96, index
        // 24 gives 2 + 24 = 26.
        return (float) boxLeft + (float) ((double) w * pitchPosTable[(size_t) juce::jmin (k, numPitchPositions - 1)]);
    };

    g.setColour (slider.findColour (juce::Slider::trackColourId).withAlpha (barAlpha));

    // A lower pitch fills the bottom half from the index's x to the centre. Negative indices draw
    // no bar, and index 48 matches neither branch, so it draws none either.
    if (index >= 0 && index < unchangedPitchIndex)
    {
        const auto left = positionOf (index);
        g.fillRect (juce::Rectangle<float> (left, (float) (y + h / 2), juce::jmax (centreX, left) - left,
                                            (float) juce::jmax (0, h / 2)));
    }
    else if (index > unchangedPitchIndex)
    {
        // A higher pitch fills the top half from the centre rightwards; h - h / 2 includes the odd
        // pixel that h / 2 drops.
        const auto right = positionOf (index);
        g.fillRect (juce::Rectangle<float> (centreX, (float) y, juce::jmax (right, centreX) - centreX,
                                            (float) juce::jmax (0, h - h / 2)));
    }

    const auto isHovered = slider.isMouseOverOrDragging();

    // Floor of the value less 48: 50.7 gives +2st and 47.2 gives -1st. Only positive counts get a
    // plus sign.
    const auto semitones = (int) std::floor (value - (double) unchangedPitchIndex);
    const auto text = (semitones > 0 ? "+" : "") + juce::String (semitones) + "st";
    // The text is two pixels shorter than the box, never negative, and drawn 2 pixels down.
    const auto textHeight = juce::jmax (h, 2) - 2;
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    g.setFont (getFontWithPointHeight (mediumFace, textHeightOfBox * (float) textHeight));
    g.drawFittedText (text, x, y + 2, juce::jmax (0, w), textHeight, juce::Justification::centred, 1, minimumTextScale);

    if (isHovered)
    {
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        g.drawRect (knobArea.toFloat(), hoverFrameThickness);
    }
}
