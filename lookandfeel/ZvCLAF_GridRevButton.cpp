/*
 * Draws reverse toggles as a block inset 2 pixels at each side, coloured by toggle state, with the
 * fixed word "Rev" on top.
 */
#include "lookandfeel/ZvCLAF_GridRevButton.h"

namespace
{
    constexpr int sideMargin = 2;
    constexpr float textHeightOfCell = 1.05f;
    constexpr float minimumTextScale = 0.3f;
}

void ZvCLAF_GridRevButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                                 bool)
{
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                            : juce::TextButton::buttonColourId));
    g.fillRect (sideMargin, 0, juce::jmax (0, button.getWidth() - 2 * sideMargin), juce::jmax (0, button.getHeight()));
}

void ZvCLAF_GridRevButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    // Width and height drop by 2 for the 1-pixel inset, never below zero.
    const auto width = button.getWidth() > 2 ? button.getWidth() - 2 : 0;
    const auto height = juce::jmax (2, button.getHeight()) - 2;
    // The font starts slightly taller than the text box, and drawFittedText squeezes it,
    // horizontally down to 30 percent, to fit one line.
    g.setFont (getFontWithPointHeight (boldFace, textHeightOfCell * (float) height));
    g.drawFittedText ("Rev", 1, 1, width, height, juce::Justification::centred, 1, minimumTextScale);
}
