/*
 * Draws flat buttons through ZvButtonFaces: the flat face for the background, and dropped text in
 * the bold face.
 */
#include "lookandfeel/ZvCLAF_FlatButton2.h"
#include "lookandfeel/ZvButtonFaces.h"

void ZvCLAF_FlatButton2::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool highlighted, bool down)
{
    ZvButtonFaces::drawFlatFace (g, button, highlighted, down);
}

void ZvCLAF_FlatButton2::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    // Font size is 0.55 of the button height, so a 40-pixel button gets 22 points; the text colour
    // switches while the button is held down.
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::boldFace, textPointPerHeight * (float) button.getHeight()));
    g.setColour (button.findColour (down ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    ZvButtonFaces::drawDroppedText (g, button, button.getButtonText());
}
