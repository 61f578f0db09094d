/*
 * Chooses the shown text and its size for the strip's buttons from their button text, then paints
 * a background in up to three whole-area fills and text dropped below the middle. getShownText is
 * the only place the substituted texts and their size fractions are defined.
 */
#include "lookandfeel/ZvCLAF_ArrangerOpenButton.h"
#include "lookandfeel/ZvButtonFaces.h"

namespace
{
    constexpr float arrangerPointPerHeight = 0.41f;
    constexpr float toolsPointPerHeight = 0.43f;
    constexpr float plainPointPerHeight = 0.5f;
}

ZvCLAF_ArrangerOpenButton::ShownText ZvCLAF_ArrangerOpenButton::getShownText (const juce::String& buttonText)
{
    if (buttonText == "arranger")
        return { "--------", arrangerPointPerHeight };

    if (buttonText == "rnd")
        return { "Rnd/SetAll/Rot/Dup", toolsPointPerHeight };

    return { buttonText, plainPointPerHeight };
}

void ZvCLAF_ArrangerOpenButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                      bool highlighted, bool down)
{
    const auto offColour = button.findColour (juce::TextButton::buttonColourId);
    const auto onColour = button.findColour (juce::TextButton::buttonOnColourId);

    // Each fill covers the whole area, and the toggle fill comes last. So a toggled-on button is
    // painted with its on colour over any press or hover fill.
    g.fillAll (down ? onColour : offColour);

    if (highlighted)
        g.fillAll (offColour.darker (hoverDarkening));

    if (button.getToggleState())
        g.fillAll (onColour);
}

void ZvCLAF_ArrangerOpenButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    const auto shown = getShownText (button.getButtonText());
    // The text colour treats pressed and toggled alike, whereas the background's first fill looks
    // at the press state only.
    const auto on = down || button.getToggleState();

    // The font height follows the button height; "rnd" on a 30-pixel button gets 0.43 × 30 = 12.9
    // points.
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::semiBoldFace, shown.pointPerHeight * (float) button.getHeight()));
    g.setColour (button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    ZvButtonFaces::drawDroppedText (g, button, shown.text);
}
