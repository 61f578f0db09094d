#include "lookandfeel/ZvCLAF_PowerButton.h"
#include "lookandfeel/ZvIconPaths.h"

namespace
{
    const juce::Colour frameColour { 0xff050505 };
    constexpr float edgeBrighten = 0.4f;
    constexpr float hoverBrighten = 0.35f;
    constexpr juce::uint8 hoverAlpha = 0x80;
    constexpr float bevelWidth = 1.0f;
    constexpr float iconMarginPerHeight = 0.1f;
}

void ZvCLAF_PowerButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool shouldDrawButtonAsHighlighted, bool)
{
    buttonBounds = button.getLocalBounds().toFloat();
    frameArea = buttonBounds;
    innerArea = frameArea.reduced (juce::jmax (1.0f, marginPerHeight * buttonBounds.getHeight()));

    g.setColour (frameColour);
    g.fillRoundedRectangle (frameArea, cornerSize);

    const auto face = button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                                 : juce::TextButton::buttonColourId);
    g.setColour (face.brighter (edgeBrighten));
    g.fillRoundedRectangle (innerArea, cornerSize);
    g.setColour (face);
    g.fillRoundedRectangle (innerArea.withTrimmedLeft (bevelWidth).withTrimmedTop (bevelWidth), cornerSize);

    if (shouldDrawButtonAsHighlighted)
    {
        g.setColour (face.brighter (hoverBrighten).withAlpha (hoverAlpha));
        g.fillRoundedRectangle (innerArea, cornerSize);
    }
}

void ZvCLAF_PowerButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    ZvIconDrawing::fill (g, ZvIcons::onoffSvgData, innerArea.reduced (iconMarginPerHeight * innerArea.getHeight()));
}
