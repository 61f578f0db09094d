/*
 * Paints the lock from one choice: the toggle state sets both the fill colour and whether the
 * closed or open lock fills the button's local bounds.
 */
#include "lookandfeel/ZvCLAF_OutLockButton.h"
#include "lookandfeel/ZvIconPaths.h"

void ZvCLAF_OutLockButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    const auto locked = button.getToggleState();
    g.setColour (button.findColour (locked ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));
    ZvIconDrawing::fill (g, locked ? ZvIcons::lockClose2Data : ZvIcons::lockOpen2Data, button.getLocalBounds().toFloat());
}
