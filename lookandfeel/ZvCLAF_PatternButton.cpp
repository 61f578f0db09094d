/*
 * The background pass hands everything to the shared rounded-face helper with the passed colour
 * and state flags; the text pass sizes and colours the text itself.
 */
#include "lookandfeel/ZvCLAF_PatternButton.h"
#include "lookandfeel/ZvButtonFaces.h"

namespace
{
    constexpr float hoverTextBrighten = 0.3f;
    constexpr float minimumHorizontalScale = 0.3f;
}

void ZvCLAF_PatternButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                                 bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    ZvButtonFaces::drawRoundedFace (g, button, backgroundColour, ZvButtonFaces::RoundedFace::filled,
                                    shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void ZvCLAF_PatternButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    if (! button.isEnabled())
        return;

    // Insets 2 px at the sides and 1 px at the top, leaving the area 2 px shorter: a 20 px button
    // gives 18.
    const auto textHeight = juce::jmax (2, button.getHeight()) - 2;
    const juce::Rectangle<int> area (2, 1, juce::jmax (0, button.getWidth() - 4), textHeight);

    const auto factor = button.getName() == "section" ? sectionTextPerHeight : snapshotTextPerHeight;
    // The point height is truncated to whole points: a section button with an 18 px area gets 0.85
    // × 18 = 15.3, so 15.
    g.setFont (getFontWithPointHeight (boldFace, (float) (int) (factor * (float) textHeight)));

    auto colour = button.findColour (juce::TextButton::textColourOffId);
    // Toggle state wins over hover; only the off colour is brightened.
    if (button.getToggleState())
        colour = button.findColour (juce::TextButton::textColourOnId);
    else if (button.isMouseOver())
        colour = colour.brighter (hoverTextBrighten);

    g.setColour (colour);
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1, minimumHorizontalScale);
}
