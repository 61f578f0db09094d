/*
 * Paints the shape picker's buttons. drawButtonBackground fills the face, lays a white overlay on
 * it under the mouse, adds a frame when the button is on, and records the button's bounds.
 * drawButtonText then reuses those bounds to draw either a word or a stroked shape icon. The
 * framework's TextButton paints the background before the text, and this code relies on that
 * order, since buttonBounds is the state the two calls share.
 */
#include "lookandfeel/ZvCLAF_WaveButton.h"
#include "lookandfeel/ZvIconPaths.h"

namespace
{
    constexpr juce::uint8 hoverOverlayAlpha = 0x26;
    constexpr float onFrameThickness = 1.0f;
    constexpr float contentInset = 0.12f;
    constexpr float offHoverBrightening = 0.7f;
    constexpr float wordOfHeight = 0.77f;
    constexpr float minimumTextScale = 0.3f;
    constexpr float iconStroke = 2.5f;

    /** The words of the last three buttons, which stand for no single shape. */
    const char* wordForButtonText (const juce::String& text)
    {
        if (text == "50")
            return "Random";
        if (text == "51")
            return "Table1";
        if (text == "52")
            return "Table2";
        return nullptr;
    }
}

ZvCLAF_WaveButton::ZvCLAF_WaveButton()
{
    for (int i = 1; i <= ZvStepWaveData::numIcons; ++i)
        itemTexts.add (juce::String (i));
}

void ZvCLAF_WaveButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool shouldDrawButtonAsHighlighted, bool)
{
    // Stored for drawButtonText, which gets no bounds of its own.
    buttonBounds = button.getLocalBounds();
    const auto isOn = button.getToggleState();
    const auto onColour = button.findColour (juce::TextButton::buttonOnColourId);

    g.fillAll (isOn ? onColour : button.findColour (juce::TextButton::buttonColourId));

    if (shouldDrawButtonAsHighlighted)
        g.fillAll (juce::Colours::white.withAlpha (hoverOverlayAlpha));

    if (isOn)
    {
        g.setColour (onColour);
        g.drawRect (buttonBounds.toFloat(), onFrameThickness);
    }
}

void ZvCLAF_WaveButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The inset is 0.12 of the width on every side: a 50x40 button gives an inset of 6 and a 38x28
    // area, and jmax keeps the area from going negative.
    const auto inset = (int) (contentInset * (float) buttonBounds.getWidth());
    const auto area = juce::Rectangle<int> (buttonBounds.getX() + inset, buttonBounds.getY() + inset,
                                            juce::jmax (0, buttonBounds.getWidth() - 2 * inset),
                                            juce::jmax (0, buttonBounds.getHeight() - 2 * inset));

    if (button.getToggleState())
        g.setColour (button.findColour (juce::TextButton::textColourOnId));
    else
        g.setColour (button.findColour (juce::TextButton::textColourOffId)
                         .brighter (button.isMouseOver() ? offHoverBrightening : 0.0f));

    const auto text = button.getButtonText();

    // The word buttons are checked first, so their texts never reach the icon lookup.
    if (const auto* word = wordForButtonText (text))
    {
        g.setFont (getFontWithPointHeight (boldFace, wordOfHeight * (float) area.getHeight()));
        g.drawFittedText (word, area, juce::Justification::centred, 1, minimumTextScale);
        return;
    }

    const auto index = itemTexts.indexOf (text);
    if (index < 0)
        return;   // the picker gives no other texts

    // The text's position in itemTexts is the icon index, so "1" gives icon 0.
    auto icon = waveData.getIcon (index);
    icon.applyTransform (ZvIconDrawing::getFitTransform (icon.getBounds(), area.toFloat()));
    g.strokePath (icon, juce::PathStrokeType (iconStroke));
}
