/*
 * Draws the whole face of a direction button in drawButtonBackground, in this order: frame colour
 * fill, an inset inner area in the on or off colour, then an arrow icon or fitted text. A
 * toggled-on button also gets an outline; the text call draws nothing.
 */
#include "lookandfeel/ZvCLAF_SeqDirButton.h"
#include "lookandfeel/ZvIconPaths.h"

namespace
{
    constexpr float minHorizontalScale = 0.3f;
}

void ZvCLAF_SeqDirButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    const auto width = button.getWidth();
    const auto height = button.getHeight();
    const auto on = button.getToggleState();

    g.fillAll (juce::Colour (frameColour));

    // The frame width comes from the height and applies on all sides. A 30-pixel-high button gets
    // d = 3 (3.9 truncated), so a 60-wide button has a 54 × 24 inner area.
    const auto d = (int) (insetPerHeight * (float) height);
    const juce::Rectangle<int> inner (d, d, juce::jmax (0, width - 2 * d), juce::jmax (0, height - 2 * d));
    g.setColour (button.findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));
    g.fillRect (inner);

    g.setColour (button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    const auto text = button.getButtonText();

    if (text == ">" || text == "<")
    {
        // Arrows use a larger inset: at height 30 it is 10 (10.5 truncated), leaving a
        // 10-pixel-high icon area.
        const auto m = (int) (arrowInsetPerHeight * (float) height);
        const juce::Rectangle<int> arrowArea (m, m, juce::jmax (0, width - 2 * m), juce::jmax (0, height - 2 * m));
        ZvIconDrawing::fill (g, text == ">" ? ZvIcons::rightArrowData : ZvIcons::leftArrowData, arrowArea.toFloat());
    }
    else
    {
        // Text is sized from the inner height: 24 × 0.58 gives 13.92 points.
        g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::boldFace, textPointPerInnerHeight * (float) inner.getHeight()));
        g.drawFittedText (text, inner, juce::Justification::centred, 1, minHorizontalScale);
    }

    // The outline is drawn last, so its 2-pixel line, drawn inside the bounds, covers the outer
    // part of the frame.
    if (on)
    {
        g.setColour (button.findColour (juce::TextButton::buttonOnColourId));
        g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), selectedOutline);
    }
}
