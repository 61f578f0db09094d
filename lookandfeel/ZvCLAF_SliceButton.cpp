/*
 * Paints the slice picker's buttons through two calls that share the buttonBounds member.
 * drawButtonBackground records the bounds and delegates the face to ZvButtonFaces::drawPickerFace.
 * drawButtonText then insets those stored bounds for its text. The text call therefore relies on
 * the background call having run first for the same button, which is the order a TextButton paints
 * in.
 */
#include "lookandfeel/ZvCLAF_SliceButton.h"
#include "lookandfeel/ZvButtonFaces.h"
#include "lookandfeel/ZvScale.h"

namespace
{
    constexpr float textInset = 0.1f;
    constexpr float textOfHeight = 0.78f;
    constexpr float minimumTextScale = 0.3f;
}

void ZvCLAF_SliceButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool shouldDrawButtonAsHighlighted, bool)
{
    buttonBounds = button.getLocalBounds();
    ZvButtonFaces::drawPickerFace (g, button, shouldDrawButtonAsHighlighted);
}

void ZvCLAF_SliceButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Uses the bounds stored by the background call rather than reading the button again.
    const auto area = ZvScale::insetTruncated (buttonBounds, textInset, textInset);

    // The toggle state, not the pressed state, chooses between the on and off text colours.
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    // The font height follows the inset area's height, not the full button height.
    g.setFont (getFontWithPointHeight (mediumFace, textOfHeight * (float) area.getHeight()));
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1, minimumTextScale);
}
