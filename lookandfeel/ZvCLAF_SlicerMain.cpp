/*
 * Paints text buttons as a fixed light frame that is filled with a fixed dark colour only while
 * pressed. The text is centred, and its height follows the button.
 */
#include "lookandfeel/ZvCLAF_SlicerMain.h"

void ZvCLAF_SlicerMain::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool, bool shouldDrawButtonAsDown)
{
    const auto bounds = button.getLocalBounds().toFloat();

    // When the button is not pressed nothing is filled, so whatever lies behind it shows inside
    // the frame.
    if (shouldDrawButtonAsDown)
    {
        g.setColour (juce::Colour (pressedFillColour));
        g.fillRect (bounds);
    }

    g.setColour (juce::Colour (frameColour));
    g.drawRect (bounds, frameThickness);
}

void ZvCLAF_SlicerMain::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto height = (float) button.getHeight();
    g.setFont (getFontWithPointHeight (mediumFace, textHeightFactor * height));
    // The toggle state, not the pressed state, chooses between the on and off colours.
    g.setColour (findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                     : juce::TextButton::textColourOffId));
    // No minimum horizontal scale is passed, so the default one applies before the text is cut.
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1);
}
