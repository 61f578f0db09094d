#include "lookandfeel/ZvCLAF_FlatButton.h"

namespace
{
    constexpr float focusSaturation = 1.3f;
    constexpr float downContrast = 0.2f;
    constexpr float highlightContrast = 0.1f;
    constexpr float cornerSize = 4.0f;
    constexpr float outlineThickness = 1.0f;
    constexpr float disabledOutlineAlpha = 0.5f;
    constexpr float highlightThickness = 1.5f;
    constexpr float highlightBrightness = 0.3f;
    constexpr juce::uint8 highlightAlpha = 0xb2;

    constexpr int textInsetX = 2;
    constexpr int textInsetY = 1;
    constexpr float largeTextPerHeight = 0.91f; // the one-word switch captions
    constexpr float textPerHeight = 0.6f;
    constexpr float hoverTextBrightness = 0.3f;
    constexpr float minimumHorizontalScale = 0.3f;

    const juce::String onOffText { "On/Off" };
}

void ZvCLAF_FlatButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto base = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? focusSaturation : 1.0f);
    if (shouldDrawButtonAsDown)
        base = base.contrasting (downContrast);
    else if (shouldDrawButtonAsHighlighted)
        base = base.contrasting (highlightContrast);

    const auto width = (float) button.getWidth() - 1.0f;
    const auto height = (float) button.getHeight() - 1.0f;
    if (width <= 0.0f || height <= 0.0f)
        return;

    const bool flatOnLeft = button.isConnectedOnLeft();
    const bool flatOnRight = button.isConnectedOnRight();
    const bool flatOnTop = button.isConnectedOnTop();
    const bool flatOnBottom = button.isConnectedOnBottom();

    juce::Path outline;
    outline.addRoundedRectangle (0.5f, 0.5f, width, height, cornerSize, cornerSize,
                                 ! (flatOnLeft || flatOnTop), ! (flatOnRight || flatOnTop),
                                 ! (flatOnLeft || flatOnBottom), ! (flatOnRight || flatOnBottom));

    g.setColour (button.isEnabled() ? base
                                    : button.findColour (juce::TextButton::buttonColourId).withMultipliedAlpha (disabledOutlineAlpha));
    g.strokePath (outline, juce::PathStrokeType (outlineThickness));

    if (shouldDrawButtonAsHighlighted)
    {
        g.setColour (button.findColour (juce::TextButton::buttonOnColourId).brighter (highlightBrightness).withAlpha (highlightAlpha));
        g.strokePath (outline, juce::PathStrokeType (highlightThickness));
    }
}

void ZvCLAF_FlatButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    if (! button.isEnabled())
        return;

    const bool on = button.getToggleState();
    auto text = button.getButtonText();
    if (text == onOffText)
        text = on ? "ON" : "OFF";

    const juce::Rectangle<int> area (textInsetX, textInsetY, juce::jmax (0, button.getWidth() - 2 * textInsetX),
                                     juce::jmax (0, button.getHeight() - 2 * textInsetY));
    const auto factor = (text == "Slur" || text == "Mute") ? largeTextPerHeight : textPerHeight;
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::boldFace, (float) (int) ((float) area.getHeight() * factor)));

    auto colour = button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    if (! on && button.isOver())
        colour = colour.brighter (hoverTextBrightness);

    g.setColour (colour);
    g.drawFittedText (text, area, juce::Justification::centred, 1, minimumHorizontalScale);
}
