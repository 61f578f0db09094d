#include "lookandfeel/ZvCLAF_GridButton.h"

namespace
{
    constexpr float sideMargin = 2.0f;          // each side of the cell stays free
    constexpr float offInsetOfHeight = 0.15f;   // an off step shrinks by this much of the height
    constexpr float hoverCornerSize = 8.0f;
}

void ZvCLAF_GridButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    const auto isOn = button.getToggleState();
    const auto width = (float) juce::jmax (0, button.getWidth() - 2 * (int) sideMargin);
    const auto height = (float) juce::jmax (0, button.getHeight());
    const auto inset = isOn ? 0.0f : offInsetOfHeight * height;

    g.setColour (button.findColour (isOn ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));
    const juce::Rectangle<float> block (sideMargin + inset, inset, juce::jmax (0.0f, width - 2.0f * inset),
                                        juce::jmax (0.0f, height - 2.0f * inset));

    if (button.isMouseOver())
        g.fillRoundedRectangle (block, hoverCornerSize);
    else
        g.fillRect (block);
}

void ZvCLAF_GridButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
    // The block alone shows the state.
}
