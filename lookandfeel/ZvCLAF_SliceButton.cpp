#include "lookandfeel/ZvCLAF_SliceButton.h"

namespace
{
    constexpr float highlightFrame = 2.0f;
    constexpr float textInset = 0.1f;
    constexpr float textOfHeight = 0.78f;
    constexpr float minimumTextScale = 0.3f;
}

void ZvCLAF_SliceButton::drawPickerButtonBackground (juce::Graphics& g, juce::Button& button, bool isHighlighted)
{
    const auto bounds = button.getLocalBounds().toFloat();

    if (isHighlighted)
    {
        g.setColour (button.findColour (juce::TextButton::textColourOffId));
        g.drawRect (bounds, highlightFrame);
    }

    if (button.getToggleState())
    {
        g.setColour (button.findColour (juce::TextButton::buttonOnColourId));
        g.fillRect (bounds);
    }
}

void ZvCLAF_SliceButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool shouldDrawButtonAsHighlighted, bool)
{
    buttonBounds = button.getLocalBounds();
    drawPickerButtonBackground (g, button, shouldDrawButtonAsHighlighted);
}

void ZvCLAF_SliceButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto insetX = (int) (textInset * (float) buttonBounds.getWidth());
    const auto insetY = (int) (textInset * (float) buttonBounds.getHeight());
    const auto area = juce::Rectangle<int> (buttonBounds.getX() + insetX, buttonBounds.getY() + insetY,
                                            juce::jmax (0, buttonBounds.getWidth() - 2 * insetX),
                                            juce::jmax (0, buttonBounds.getHeight() - 2 * insetY));

    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    g.setFont (getFontWithPointHeight (mediumFace, textOfHeight * (float) area.getHeight()));
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1, minimumTextScale);
}
