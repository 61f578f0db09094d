#include "lookandfeel/ZvButtonFaces.h"

namespace
{
    const juce::Colour bevelFrameColour { 0xff050505 };
    constexpr float edgeBrighten = 0.4f;
    constexpr float hoverBrighten = 0.35f;
    constexpr juce::uint8 hoverAlpha = 0x80;
    constexpr float bevelWidth = 1.0f;
}

void ZvButtonFaces::drawFlatFace (juce::Graphics& g, juce::Button& button, bool isHighlighted, bool isDown)
{
    const auto bounds = button.getLocalBounds();

    g.setColour (button.findColour (isDown ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));
    g.fillRect (bounds);

    if (isHighlighted)
    {
        g.setColour (juce::Colour (hoverTint));
        g.fillRect (bounds);
    }

    if (button.getToggleState())
    {
        g.setColour (juce::Colour (toggleFrameColour));
        g.drawRect (bounds, juce::jmax (1, (int) (toggleFrameFactor * (float) bounds.getHeight())));
    }
}

void ZvButtonFaces::drawBevelledFace (juce::Graphics& g, juce::Button& button, juce::Rectangle<float> frame,
                                      juce::Rectangle<float> face, float cornerSize, bool isHighlighted)
{
    g.setColour (bevelFrameColour);
    g.fillRoundedRectangle (frame, cornerSize);

    const auto colour = button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                                   : juce::TextButton::buttonColourId);

    // The face drawn over a lighter copy of itself, shifted in by a pixel: a light top and left edge.
    g.setColour (colour.brighter (edgeBrighten));
    g.fillRoundedRectangle (face, cornerSize);
    g.setColour (colour);
    g.fillRoundedRectangle (face.withTrimmedLeft (bevelWidth).withTrimmedTop (bevelWidth), cornerSize);

    if (isHighlighted)
    {
        g.setColour (colour.brighter (hoverBrighten).withAlpha (hoverAlpha));
        g.fillRoundedRectangle (face, cornerSize);
    }
}
