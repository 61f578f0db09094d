/*
 * Draws the root and up buttons with no body of their own. The background pass adds only a hover
 * wash and a toggle frame. The text pass draws either a fitted icon or the text. The button's text
 * picks which: "Up" and "Menu" become icons, and any other text is written out.
 */
#include "lookandfeel/ZvCLAF_ChangeRootButton.h"
#include "lookandfeel/ZvIconPaths.h"

namespace
{
    constexpr float frameThicknessOfHeight = 0.17f;
    constexpr float iconInsetOfHeight = 0.18f;
    constexpr float textHeightOfButton = 0.7f;
    constexpr float minimumHorizontalScale = 0.3f;
}

void ZvCLAF_ChangeRootButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                    bool shouldDrawButtonAsHighlighted, bool)
{
    // The body stays unfilled: the panel behind the button shows through.
    if (shouldDrawButtonAsHighlighted)
    {
        g.setColour (juce::Colour (hoverWash));
        g.fillRect (button.getLocalBounds());
    }

    if (button.getToggleState())
    {
        g.setColour (juce::Colour (toggledFrame));
        // The frame is 17% of the height, truncated and at least 1: a 20-pixel button gets 3.4, so
        // 3.
        g.drawRect (button.getLocalBounds(), juce::jmax (1, (int) (frameThicknessOfHeight * (float) button.getHeight())));
    }
}

void ZvCLAF_ChangeRootButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool shouldDrawButtonAsDown)
{
    g.setColour (button.findColour (shouldDrawButtonAsDown ? juce::TextButton::textColourOnId
                                                           : juce::TextButton::textColourOffId));

    const auto text = button.getButtonText();
    // The text is compared exactly; a null pointer means no icon, and control falls through to the
    // text.
    const auto* icon = text == "Up"     ? &ZvIcons::upArrowSvgData
                     : text == "Menu"   ? &ZvIcons::menuSvgData
                                        : nullptr;

    if (icon != nullptr)
    {
        // The inset comes from the height in both directions.
        const auto inset = (int) (iconInsetOfHeight * (float) button.getHeight());
        // jmax keeps the box from going negative when the button is narrower than twice the inset.
        // Height 30 gives an inset of 5, and a width of 8 then gives a box width of 0.
        const auto box = juce::Rectangle<int> (inset, inset,
                                               juce::jmax (0, button.getWidth() - 2 * inset),
                                               juce::jmax (0, button.getHeight() - 2 * inset));
        ZvIconDrawing::fill (g, *icon, box.toFloat());
        // The return keeps an icon button from also drawing its text.
        return;
    }

    // The size is not rounded: a 20-pixel button gets 14-point text.
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::boldFace, textHeightOfButton * (float) button.getHeight()));
    g.drawFittedText (text, button.getLocalBounds(), juce::Justification::centred, 1, minimumHorizontalScale);
}
