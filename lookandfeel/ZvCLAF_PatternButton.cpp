#include "lookandfeel/ZvCLAF_PatternButton.h"

namespace
{
    constexpr float focusSaturation = 1.3f;
    constexpr float pressedContrast = 0.2f;
    constexpr float hoverContrast = 0.1f;
    constexpr float cornerSize = 4.0f;
    constexpr float disabledAlpha = 0.5f;
    constexpr float outlineThickness = 1.5f;
    constexpr float outlineBrighten = 0.3f;
    constexpr juce::uint8 outlineAlpha = 0xb2;
    constexpr float hoverTextBrighten = 0.3f;
    constexpr float minimumHorizontalScale = 0.3f;
}

void ZvCLAF_PatternButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                                 bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto base = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? focusSaturation : 1.0f);

    if (shouldDrawButtonAsDown)
        base = base.contrasting (pressedContrast);
    else if (shouldDrawButtonAsHighlighted)
        base = base.contrasting (hoverContrast);

    const auto w = (float) button.getWidth() - 1.0f;
    const auto h = (float) button.getHeight() - 1.0f;
    if (w <= 0.0f || h <= 0.0f)
        return;

    // Corners are square where the button joins a neighbour, so a row of buttons reads as one bar.
    const auto left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const auto top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();

    juce::Path shape;
    shape.addRoundedRectangle (0.5f, 0.5f, w, h, cornerSize, cornerSize,
                               ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));

    g.setColour (button.isEnabled() ? base
                                    : button.findColour (juce::TextButton::buttonColourId).withMultipliedAlpha (disabledAlpha));
    g.fillPath (shape);

    if (shouldDrawButtonAsHighlighted)
    {
        g.setColour (button.findColour (juce::TextButton::buttonOnColourId).brighter (outlineBrighten).withAlpha (outlineAlpha));
        g.strokePath (shape, juce::PathStrokeType (outlineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void ZvCLAF_PatternButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    if (! button.isEnabled())
        return;

    const auto textHeight = juce::jmax (2, button.getHeight()) - 2;
    const juce::Rectangle<int> area (2, 1, juce::jmax (0, button.getWidth() - 4), textHeight);

    const auto factor = button.getName() == "section" ? sectionTextPerHeight : snapshotTextPerHeight;
    g.setFont (getFontWithPointHeight (boldFace, (float) (int) (factor * (float) textHeight)));

    auto colour = button.findColour (juce::TextButton::textColourOffId);
    if (button.getToggleState())
        colour = button.findColour (juce::TextButton::textColourOnId);
    else if (button.isMouseOver())
        colour = colour.brighter (hoverTextBrighten);

    g.setColour (colour);
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1, minimumHorizontalScale);
}
