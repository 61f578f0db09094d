/*
 * Paints the zoom-factor label in the Medium face, sized to its height and centred on one line.
 */
#include "lookandfeel/ZvCLAF_ZoomFactorLabel.h"

namespace
{
    constexpr float textPerHeight = 0.6f;
    constexpr float minimumHorizontalScale = 0.3f;
}

void ZvCLAF_ZoomFactorLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While the user types, the label's text editor shows the text instead.
    if (label.isBeingEdited())
        return;

    // The text is 0.6 of the height, so a 30-pixel label gets 18 points; drawFittedText may
    // squeeze the text horizontally down to 0.3 to fit.
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::mediumFace, (float) label.getHeight() * textPerHeight));
    g.setColour (label.findColour (juce::Label::textColourId));
    g.drawFittedText (label.getText(), label.getLocalBounds(), juce::Justification::centred, 1, minimumHorizontalScale);
}
