/*
 * Draws outlined text buttons whose caption is fitted inside a 2 x 1 pixel inset, with "On/Off"
 * shown as "ON" or "OFF" from the toggle state.
 */
#include "lookandfeel/ZvCLAF_FlatButton.h"
#include "lookandfeel/ZvButtonFaces.h"

namespace
{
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
    ZvButtonFaces::drawRoundedFace (g, button, backgroundColour, ZvButtonFaces::RoundedFace::outlined,
                                    shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void ZvCLAF_FlatButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Disabled buttons skip the text and keep only their face.
    if (! button.isEnabled())
        return;

    const bool on = button.getToggleState();
    auto text = button.getButtonText();
    if (text == onOffText)
        text = on ? "ON" : "OFF";

    const juce::Rectangle<int> area (textInsetX, textInsetY, juce::jmax (0, button.getWidth() - 2 * textInsetX),
                                     juce::jmax (0, button.getHeight() - 2 * textInsetY));
    // The one-word "Slur" and "Mute" captions get the large factor. In a 30-pixel button the
    // 28-pixel area gives 25 points for them and 16 for other captions, truncated to whole points.
    const auto factor = (text == "Slur" || text == "Mute") ? largeTextPerHeight : textPerHeight;
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::boldFace, (float) (int) ((float) area.getHeight() * factor)));

    auto colour = button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    // Colour follows the toggle state, not the pressed flag, and hover (read from the button
    // itself) brightens only an off button.
    if (! on && button.isOver())
        colour = colour.brighter (hoverTextBrightness);

    g.setColour (colour);
    g.drawFittedText (text, area, juce::Justification::centred, 1, minimumHorizontalScale);
}
