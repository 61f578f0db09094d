#include "lookandfeel/ZvCLAF_TooltipLabel.h"

namespace
{
    constexpr int textInset = 1;
    constexpr float minimumHorizontalScale = 0.1f;
}

void ZvCLAF_TooltipLabel::drawSingleLineLabel (juce::Graphics& g, juce::Label& label, float heightFactor)
{
    const auto w = label.getWidth();
    const auto h = label.getHeight();

    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    g.setFont (getFontWithPointHeight (boldFace, (float) juce::roundToInt (heightFactor * (float) h)));
    g.setColour (label.findColour (juce::Label::textColourId));
    g.drawFittedText (label.getText(),
                      textInset, textInset, juce::jmax (0, w - 2 * textInset), juce::jmax (0, h - 2 * textInset),
                      label.getJustificationType(), 1, minimumHorizontalScale);
}

void ZvCLAF_TooltipLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    drawSingleLineLabel (g, label, textHeightFactor);
}
