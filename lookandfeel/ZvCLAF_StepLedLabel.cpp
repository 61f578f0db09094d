/*
 * Strokes a label's bounds as an unfilled frame in its background colour, with no text drawn.
 */
#include "lookandfeel/ZvCLAF_StepLedLabel.h"

namespace
{
    constexpr float frameOfHeight = 0.25f;
    constexpr float minimumFrame = 2.0f;
}

void ZvCLAF_StepLedLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    // The thickness is truncated to whole pixels: height 20 gives 5, height 30 gives 7, and height
    // 6 gives 1.5, which is raised to the 2-pixel floor.
    const auto thickness = (int) juce::jmax (frameOfHeight * (float) label.getHeight(), minimumFrame);
    g.drawRect (label.getLocalBounds(), thickness);
}
