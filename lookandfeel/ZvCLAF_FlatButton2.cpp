#include "lookandfeel/ZvCLAF_FlatButton2.h"

namespace
{
    constexpr float minHorizontalScale = 0.3f;
}

void ZvCLAF_FlatButton2::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool highlighted, bool down)
{
    g.fillAll (button.findColour (down ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));

    if (highlighted)
        g.fillAll (juce::Colour (hoverVeil));

    if (button.getToggleState())
    {
        const auto thickness = juce::jmax (1, (int) (frameThicknessPerHeight * (float) button.getHeight()));
        g.setColour (juce::Colour (toggledFrame));
        g.drawRect (button.getLocalBounds(), thickness);
    }
}

void ZvCLAF_FlatButton2::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    const auto height = button.getHeight();
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::boldFace, textPointPerHeight * (float) height));
    g.setColour (button.findColour (down ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));

    const auto t = (int) (textDropPerHeight * (float) height);
    g.drawFittedText (button.getButtonText(), 0, t, button.getWidth(), juce::jmax (0, height - t),
                      juce::Justification::centred, 1, minHorizontalScale);
}
