/*
 * Draws toggle buttons as a tick box followed by left-aligned text, and resizes buttons to fit
 * their text. drawToggleButton sizes the box and font from the button height and hands the box to
 * drawTickBox. drawTickBox outlines the box and fills a tick icon when the button is ticked.
 */
#include "lookandfeel/ZvCLAF_TickButton.h"
#include "lookandfeel/ZvIconPaths.h"

namespace
{
    constexpr float boxCornerSize = 2.0f;
    constexpr float hoverOutline = 2.3f;
    constexpr float outline = 1.0f;
    constexpr float disabledTextOpacity = 0.5f;
    constexpr float textRightPerWidth = 0.98f;
    constexpr int textGap = 10;
    constexpr float minimumHorizontalScale = 0.3f;

    constexpr float maximumFitFontHeight = 15.0f;
    constexpr float fitFontPerHeight = 0.9f;
    constexpr int fitPadding = 14;
    constexpr float fitBoxPerFont = 1.1f;
}

void ZvCLAF_TickButton::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto h = (float) button.getHeight();
    // The text must match exactly. At height 30 the sync button gets text 13.5 high and a 16.2
    // box, while others get text 21 high and a 23.1 box.
    const auto isSync = button.getButtonText() == "SyncToHostPos";
    const auto textSize = (isSync ? syncTextPerHeight : textPerHeight) * h;
    const auto boxSize = (isSync ? syncBoxPerText : boxPerText) * textSize;

    // The box sits 4 pixels in from the left and is centred vertically.
    drawTickBox (g, button, boxX, (h - boxSize) * 0.5f, boxSize, boxSize, button.getToggleState(), button.isEnabled(),
                 shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (getFontWithPointHeight (mediumFace, textSize));
    // The opacity applies to the text colour just set, halving it for disabled buttons.
    if (! button.isEnabled())
        g.setOpacity (disabledTextOpacity);

    const auto right = (int) (textRightPerWidth * (float) button.getWidth());
    // The text starts at the rounded box size plus 10 pixels and ends at 98 % of the width. When
    // those cross, the area collapses to zero width at the right end.
    const auto left = juce::roundToInt (boxSize) + textGap;
    const juce::Rectangle<int> area (juce::jmin (left, right), 0, juce::jmax (0, right - left), button.getHeight());
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centredLeft, 1, minimumHorizontalScale);
}

void ZvCLAF_TickButton::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                     bool ticked, bool, bool shouldDrawButtonAsHighlighted, bool)
{
    const juce::Rectangle<float> box (x, y, w, h);

    // The outline uses tickDisabledColourId in every state; hover thickens it from 1 to 2.3
    // pixels.
    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle (box, boxCornerSize, shouldDrawButtonAsHighlighted ? hoverOutline : outline);

    if (ticked)
    {
        g.setColour (component.findColour (juce::ToggleButton::tickColourId));
        // The tick icon is fitted to the whole box.
        ZvIconDrawing::fill (g, ZvIcons::tickSvgData, box);
    }
}

void ZvCLAF_TickButton::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    // The font height is 90 % of the button height, capped at 15: height 20 gives 15 and height 12
    // gives 10.8.
    const auto fontHeight = juce::jmin (maximumFitFontHeight, fitFontPerHeight * (float) button.getHeight());
    const juce::Font font (fontHeight);
    const auto textWidth = (int) std::ceil (font.getStringWidthFloat (button.getButtonText()));

    // The new width is the text width plus 14 pixels plus a box of 1.1 font heights; a 10.8-high
    // font adds a 12-pixel box. The height is kept.
    button.setSize (textWidth + fitPadding + juce::roundToInt (fitBoxPerFont * fontHeight), button.getHeight());
}
