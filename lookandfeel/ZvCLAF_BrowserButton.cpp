/*
 * Draws the browser button by handing the face and the text placement to ZvButtonFaces, while this
 * class picks only the font and the text colour.
 */
#include "lookandfeel/ZvCLAF_BrowserButton.h"
#include "lookandfeel/ZvButtonFaces.h"

void ZvCLAF_BrowserButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                 bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    ZvButtonFaces::drawFlatFace (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void ZvCLAF_BrowserButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The point height scales with the button and is not rounded: a 40-pixel button gets 0.49 × 40
    // = 19.6 points.
    g.setFont (getFontWithPointHeight (boldFace, textHeightFactor * (float) button.getHeight()));
    // Reads the button's own state; the highlighted and down flags passed in are ignored.
    g.setColour (button.findColour (button.getState() == juce::Button::buttonDown ? juce::TextButton::textColourOnId
                                                                                  : juce::TextButton::textColourOffId));
    ZvButtonFaces::drawDroppedText (g, button, button.getButtonText());
}
