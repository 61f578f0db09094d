/*
 * Paints a section title: the background, a frame around the label in the text colour, then the
 * text centred on one line. The font is chosen by the exact text.
 */
#include "lookandfeel/ZvCLAF_SectionLabel.h"

namespace
{
    constexpr float frameThickness = 1.0f;
    constexpr float minimumHorizontalScale = 0.3f;
}

void ZvCLAF_SectionLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto bounds = label.getLocalBounds();
    const auto text = label.getText();

    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    g.setColour (label.findColour (juce::Label::textColourId));
    g.drawRect (bounds.toFloat(), frameThickness);

    const auto height = (float) label.getHeight();
    // The comparisons are exact and case-sensitive, so "Output" falls through to the label's own
    // font. At height 40, "OUTPUT" gets 24.8 points and "CHAINER" 18.
    if (text == "OUTPUT")
        g.setFont (getFontWithPointHeight (boldFace, height * outputTextPerHeight));
    else if (text == "CHAINER")
        g.setFont (getFontWithPointHeight (boldFace, height * chainerTextPerHeight));
    else
        g.setFont (getLabelFont (label));

    // Squeezed to as little as 0.3 of its width before it is cut.
    g.drawFittedText (text, bounds, juce::Justification::centred, 1, minimumHorizontalScale);
}
