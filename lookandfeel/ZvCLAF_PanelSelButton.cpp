/*
 * Paints the panel-select buttons from toggle state alone; the passed colour and the hover and
 * pressed flags are ignored.
 */
#include "lookandfeel/ZvCLAF_PanelSelButton.h"

namespace
{
    constexpr float minimumHorizontalScale = 0.3f;
}

void ZvCLAF_PanelSelButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                            : juce::TextButton::buttonColourId));
    g.fillRect (button.getLocalBounds());
}

void ZvCLAF_PanelSelButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The bold face scales with the button: a 40 px button gets 0.48 × 40 = 19.2 pt.
    g.setFont (getFontWithPointHeight (boldFace, textHeightFactor * (float) button.getHeight()));
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    // One centred line, squeezed to as little as 30% width before it is cut short.
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1,
                      minimumHorizontalScale);
}
