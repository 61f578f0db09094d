/*
 * Draws a step number label: a background fill, then the text centred in a bold face sized to 99 %
 * of the label height. The text may shrink horizontally to 30 % to fit the width.
 */
#include "lookandfeel/ZvCLAF_StepPosLabel.h"

namespace
{
    constexpr float textHeightOfLabel = 0.99f;
    constexpr float minimumTextScale = 0.3f;
}

void ZvCLAF_StepPosLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto bounds = label.getLocalBounds();
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillRect (bounds);

    g.setColour (label.findColour (juce::Label::textColourId));
    g.setFont (getFontWithPointHeight (boldFace, textHeightOfLabel * (float) bounds.getHeight()));
    g.drawFittedText (label.getText(), bounds, juce::Justification::centred, 1, minimumTextScale);
}
