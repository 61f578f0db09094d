/*
 * Draws bevelled buttons on a grey surround. drawButtonBackground stores the button bounds and the
 * inner area, and drawButtonText then reads them, so the background must be drawn first in each
 * paint. The "Limiter" caption gets an on/off icon in a left column.
 */
#include "lookandfeel/ZvCLAF_LimBypButton.h"
#include "lookandfeel/ZvButtonFaces.h"
#include "lookandfeel/ZvIconPaths.h"

namespace
{
    const juce::Colour surroundColour { 0xff626a6a };

    constexpr float textPointPerHeight = 0.61f;
    constexpr float iconColumnPerWidth = 0.2f;
    constexpr float iconIndentPerColumn = 0.3f;
    constexpr float iconMarginPerHeight = 0.18f;
    constexpr float textDropPerHeight = 0.07f;
    constexpr float minimumHorizontalScale = 0.3f;
}

void ZvCLAF_LimBypButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool shouldDrawButtonAsHighlighted, bool)
{
    buttonBounds = button.getLocalBounds().toFloat();
    // The margin is a share of the height but at least minimumMargin.
    innerArea = buttonBounds.reduced (juce::jmax (minimumMargin, marginPerHeight * buttonBounds.getHeight()));

    g.fillAll (surroundColour);
    ZvButtonFaces::drawBevelledFace (g, button, buttonBounds, innerArea, cornerSize, shouldDrawButtonAsHighlighted);
}

void ZvCLAF_LimBypButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const juce::Rectangle<int> inner (juce::roundToInt (innerArea.getX()), juce::roundToInt (innerArea.getY()),
                                      juce::roundToInt (innerArea.getWidth()), juce::roundToInt (innerArea.getHeight()));

    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    g.setFont (getFontWithPointHeight (boldFace, innerArea.getHeight() * textPointPerHeight));

    auto textArea = inner;
    const auto text = button.getButtonText();

    if (text == "Limiter")
    {
        // Example, inner 100 x 30: the column is 20 and the text keeps the right 80. The icon
        // margin is max(1, 5) = 5, so the icon is 20 high and 20 wide, at x 6, centred vertically
        // on the inner area.
        const auto column = (int) (iconColumnPerWidth * (float) inner.getWidth());
        textArea = inner.withTrimmedLeft (column);

        const auto iconHeight = juce::jmax (0, inner.getHeight()
                                                   - 2 * juce::jmax (1, (int) (iconMarginPerHeight * (float) inner.getHeight())));
        const auto iconTop = (int) (innerArea.getY() + innerArea.getHeight() / 2.0f) - iconHeight / 2;
        const juce::Rectangle<int> iconBox ((int) (iconIndentPerColumn * (float) column), iconTop, column, iconHeight);
        ZvIconDrawing::fill (g, ZvIcons::onoffSvgData, iconBox.toFloat());
    }

    // The text moves down by 7 percent of its area's height, 2 pixels in a 30-pixel area.
    const auto drop = (int) (textDropPerHeight * (float) textArea.getHeight());
    g.drawFittedText (text, textArea.withTrimmedTop (drop), juce::Justification::centred, 1, minimumHorizontalScale);
}
