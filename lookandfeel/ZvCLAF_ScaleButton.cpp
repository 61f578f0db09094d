/*
 * Draws the zoom buttons entirely in drawButtonBackground, as an icon path fitted to the button.
 * drawButtonText is empty, so the button text only picks the icon and is never shown. A disabled
 * button gets a faded outline of the icon; an enabled one gets a filled icon and a frame on hover.
 */
#include "lookandfeel/ZvCLAF_ScaleButton.h"
#include "lookandfeel/ZvIconPaths.h"

namespace
{
    const juce::String zoomInText { "Up" };
    constexpr juce::uint8 hoverFrameAlpha = 0xcc;
    constexpr float hoverFrameThickness = 1.0f;
    constexpr float disabledAlpha = 0.7f;
    constexpr float disabledOutlineThickness = 1.0f;
}

void ZvCLAF_ScaleButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The comparison is exact: only "Up" is the zoom-in button.
    const auto& icon = button.getButtonText() == zoomInText ? ZvIcons::scale1SvgData : ZvIcons::scale2SvgData;
    const auto bounds = button.getLocalBounds().toFloat();
    // The icon is loaded and fitted to the current bounds on every paint, so it follows any
    // resize.
    const auto path = ZvIconDrawing::loadFitted (icon, bounds);
    const auto buttonColour = button.findColour (juce::TextButton::buttonColourId);

    // A disabled button is only outlined, in its faded off colour, and the pressed and hover
    // states are ignored.
    if (! button.isEnabled())
    {
        g.setColour (buttonColour.withMultipliedAlpha (disabledAlpha));
        g.strokePath (path, juce::PathStrokeType (disabledOutlineThickness));
        return;
    }

    g.setColour (shouldDrawButtonAsDown ? button.findColour (juce::TextButton::buttonOnColourId) : buttonColour);
    g.fillPath (path);

    // The hover frame surrounds the whole button rather than the icon, and uses the off colour
    // even while the button is pressed.
    if (shouldDrawButtonAsHighlighted)
    {
        g.setColour (buttonColour.withAlpha (hoverFrameAlpha));
        g.drawRect (bounds, hoverFrameThickness);
    }
}

// Empty: the text only chooses the icon.
void ZvCLAF_ScaleButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}
