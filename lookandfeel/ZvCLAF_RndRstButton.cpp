/*
 * Paints the step tools' text buttons in two calls. drawButtonBackground fills the whole button
 * with its off or on colour and adds a brighter translucent veil on hover. drawButtonText then
 * draws a chevron icon for "<" and ">" and fitted text for anything else.
 */
#include "lookandfeel/ZvCLAF_RndRstButton.h"
#include "lookandfeel/ZvIconPaths.h"

namespace
{
    constexpr float minHorizontalScale = 0.3f;
}

void ZvCLAF_RndRstButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool highlighted, bool down)
{
    const auto offColour = button.findColour (juce::TextButton::buttonColourId);
    g.fillAll (down ? button.findColour (juce::TextButton::buttonOnColourId) : offColour);

    // The veil is laid over the fill already drawn, so hovering lightens both the off and the
    // pressed colour.
    if (highlighted)
        g.fillAll (offColour.brighter (hoverBrightening).withAlpha (hoverAlpha));
}

void ZvCLAF_RndRstButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    const auto area = button.getLocalBounds();
    // The point height follows the button height: a 30-pixel button gets 18-point text.
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::boldFace, textPointPerHeight * (float) area.getHeight()));
    g.setColour (button.findColour (down ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));

    const auto text = button.getButtonText();
    if (text == "<")
        ZvIconDrawing::fill (g, ZvIcons::leftArrowSvgData, area.toFloat());
    else if (text == ">")
        ZvIconDrawing::fill (g, ZvIcons::rightArrowSvgData, area.toFloat());
    else
        g.drawFittedText (text, area, juce::Justification::centred, 1, minHorizontalScale);
}
