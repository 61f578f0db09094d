/*
 * Draws the division picker's buttons, whose texts "1" up to the icon count each select one
 * stretched icon. drawButtonBackground stores the bounds in buttonBounds and drawButtonText reads
 * them. TextButton paints the background before the text, so the text uses the bounds of the
 * button just drawn.
 */
#include "lookandfeel/ZvCLAF_DivButton.h"
#include "lookandfeel/ZvButtonFaces.h"
#include "lookandfeel/ZvPathStretch.h"
#include "lookandfeel/ZvScale.h"

namespace
{
    constexpr float insetOfWidth = 0.1f;
    constexpr float insetOfHeight = 0.31f;
    constexpr float iconStroke = 2.0f;
}

ZvCLAF_DivButton::ZvCLAF_DivButton()
{
    // The texts start at 1, so text "1" has index 0 and picks icon 0.
    for (int i = 1; i <= ZvStepDivData::numIcons; ++i)
        itemTexts.add (juce::String (i));
}

void ZvCLAF_DivButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool shouldDrawButtonAsHighlighted, bool)
{
    buttonBounds = button.getLocalBounds();
    ZvButtonFaces::drawPickerFace (g, button, shouldDrawButtonAsHighlighted);
}

void ZvCLAF_DivButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto index = itemTexts.indexOf (button.getButtonText());
    if (index < 0)
        return;   // the picker gives no other texts

    const auto area = ZvScale::insetTruncated (buttonBounds, insetOfWidth, insetOfHeight);

    // The colour follows the toggle state rather than the pressed flag, so the chosen division
    // keeps its on colour.
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    g.strokePath (ZvPathStretch::stretchInto (divData.getIcon (index), area.toFloat()), juce::PathStrokeType (iconStroke));
}
