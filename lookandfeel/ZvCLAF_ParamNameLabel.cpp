/*
 * Paints a label by filling its background, then drawing its text centred on one line.
 */
#include "lookandfeel/ZvCLAF_ParamNameLabel.h"

namespace
{
    constexpr float textPerHeight = 0.68f;
    constexpr float minimumHorizontalScale = 0.3f;
}

void ZvCLAF_ParamNameLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    // Text height follows the label: a 25 px label gets 17 pt.
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::boldFace, (float) label.getHeight() * textPerHeight));
    g.setColour (label.findColour (juce::Label::textColourId));
    g.drawFittedText (label.getText(), label.getLocalBounds(), juce::Justification::centred, 1, minimumHorizontalScale);
}
