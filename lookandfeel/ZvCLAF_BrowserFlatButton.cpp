/*
 * Paints the browser's flat buttons in two passes. drawButtonBackground lays down the body, the
 * lip and a left-side icon chosen by the button's text. drawButtonText then writes that text in
 * the right-hand part of the width. Both passes size everything from the button's current bounds,
 * so nothing is kept between calls.
 */
#include "lookandfeel/ZvCLAF_BrowserFlatButton.h"
#include "lookandfeel/ZvIconPaths.h"

namespace
{
    constexpr float cornerSize = 4.0f;
    constexpr float focusedSaturation = 1.3f;
    constexpr float lipDarkening = 0.6f;
    constexpr float lipOfHeight = 0.06f;
    constexpr float iconBoxOfWidth = 0.33f;
    constexpr float iconScale = 0.58f;
    constexpr float textAreaOfWidth = 0.7f;
    constexpr float textHeightOfButton = 0.43f;
    constexpr float hoverBrightening = 0.3f;
    constexpr float disabledTextAlpha = 0.3f;
    constexpr float minimumHorizontalScale = 0.3f;
}

void ZvCLAF_BrowserFlatButton::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                     const juce::Colour& backgroundColour, bool, bool)
{
    const auto width = (float) button.getWidth();
    const auto height = (float) button.getHeight();
    // Keyboard focus multiplies the saturation by 1.3, which marks the focused button without an
    // outline.
    const auto base = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? focusedSaturation : 1.0f);

    // The full body in the darker colour, then the face over all of it but a lip at the bottom.
    g.setColour (base.darker (lipDarkening));
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, cornerSize);

    // The lip is 6% of the height, and jmin keeps the face height at zero or more. With height 30
    // the lip is 1.8 pixels and the face is 28.2 pixels.
    const auto faceHeight = height - juce::jmin (height, lipOfHeight * height);
    g.setColour (base);
    g.fillRoundedRectangle (0.0f, 0.0f, width, faceHeight, cornerSize);

    // The text is compared exactly, so any other text, "Load" included, gets the disk icon.
    const auto& icon = button.getButtonText() == "Preview" ? ZvIcons::play2SvgData : ZvIcons::floppyIconData;
    const auto box = juce::Rectangle<float> (0.0f, 0.0f, iconBoxOfWidth * width, faceHeight);
    const auto centre = box.getCentre();

    auto path = ZvIconDrawing::loadFitted (icon, box);
    // Scales by 0.58 about the box's centre rather than the origin. For a centre x of 16, 0.58 ×
    // 16 + 0.42 × 16 = 16, so the centre stays put while the icon shrinks.
    path.applyTransform (juce::AffineTransform::scale (iconScale)
                             .translated ((1.0f - iconScale) * centre.x, (1.0f - iconScale) * centre.y));

    g.setColour (juce::Colour (button.isEnabled() ? enabledIcon : disabledIcon));
    g.fillPath (path);
}

void ZvCLAF_BrowserFlatButton::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The text takes the right 70% of the width: for a 100-pixel button, x runs from 30 to 100.
    const auto textWidth = (int) (textAreaOfWidth * (float) button.getWidth());
    const auto area = juce::Rectangle<int> (button.getWidth() - textWidth, 0, textWidth, button.getHeight());

    // The point height is truncated to whole points: a 30-pixel button gives 0.43 × 30 = 12.9, so
    // 12.
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::boldFace, (float) (int) (textHeightOfButton * (float) button.getHeight())));

    auto colour = shouldDrawButtonAsDown ? button.findColour (juce::TextButton::textColourOnId)
                                         : button.findColour (juce::TextButton::textColourOffId);

    // Brightening is skipped while pressed, so the on colour shows unchanged.
    if (! shouldDrawButtonAsDown && shouldDrawButtonAsHighlighted)
        colour = colour.brighter (hoverBrightening);

    g.setColour (colour.withMultipliedAlpha (button.isEnabled() ? 1.0f : disabledTextAlpha));
    // The text stays on one line and is squeezed down to 30% of its width before it is cut short.
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1, minimumHorizontalScale);
}
