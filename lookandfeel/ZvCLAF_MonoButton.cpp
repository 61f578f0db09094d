/*
 * Paints the Mono switch: the background pass fills the button by toggle state and veils it on
 * hover; the text pass sets font and colour, then hands drawing to the dropped-text helper.
 */
#include "lookandfeel/ZvCLAF_MonoButton.h"
#include "lookandfeel/ZvButtonFaces.h"

void ZvCLAF_MonoButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool)
{
    const auto on = button.getToggleState();
    g.fillAll (button.findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));

    if (highlighted)
        g.fillAll (juce::Colour (hoverVeil));
}

void ZvCLAF_MonoButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto on = button.getToggleState();
    // The point height tracks the button height, so a 20 px button gets 0.6 × 20 = 12 pt.
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::semiBoldFace, textPointPerHeight * (float) button.getHeight()));
    g.setColour (button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    ZvButtonFaces::drawDroppedText (g, button, button.getButtonText());
}
