#include "lookandfeel/ZvCLAF_MonoButton.h"

namespace
{
    constexpr float minHorizontalScale = 0.3f;
}

void ZvCLAF_MonoButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool)
{
    const auto on = button.getToggleState();
    g.fillAll (button.findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));

    if (highlighted)
        g.fillAll (juce::Colour (hoverVeil));
}

void ZvCLAF_MonoButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto height = button.getHeight();
    const auto on = button.getToggleState();
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::semiBoldFace, textPointPerHeight * (float) height));
    g.setColour (button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));

    const auto t = (int) (textDropPerHeight * (float) height);
    g.drawFittedText (button.getButtonText(), 0, t, button.getWidth(), juce::jmax (0, height - t),
                      juce::Justification::centred, 1, minHorizontalScale);
}
