#include "lookandfeel/ZvCLAF_DivButton.h"
#include "lookandfeel/ZvCLAF_SliceButton.h"
#include "lookandfeel/ZvPathStretch.h"

namespace
{
    constexpr float insetOfWidth = 0.1f;
    constexpr float insetOfHeight = 0.31f;
    constexpr float iconStroke = 2.0f;
}

ZvCLAF_DivButton::ZvCLAF_DivButton()
{
    for (int i = 1; i <= ZvStepDivData::numIcons; ++i)
        itemTexts.add (juce::String (i));
}

void ZvCLAF_DivButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool shouldDrawButtonAsHighlighted, bool)
{
    buttonBounds = button.getLocalBounds();
    ZvCLAF_SliceButton::drawPickerButtonBackground (g, button, shouldDrawButtonAsHighlighted);
}

void ZvCLAF_DivButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto index = itemTexts.indexOf (button.getButtonText());
    if (index < 0)
        return;   // the picker gives no other texts

    const auto insetX = (int) (insetOfWidth * (float) buttonBounds.getWidth());
    const auto insetY = (int) (insetOfHeight * (float) buttonBounds.getHeight());
    const auto area = juce::Rectangle<int> (buttonBounds.getX() + insetX, buttonBounds.getY() + insetY,
                                            juce::jmax (0, buttonBounds.getWidth() - 2 * insetX),
                                            juce::jmax (0, buttonBounds.getHeight() - 2 * insetY));

    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    g.strokePath (ZvPathStretch::stretchInto (divData.getIcon (index), area.toFloat()), juce::PathStrokeType (iconStroke));
}
