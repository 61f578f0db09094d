#include "lookandfeel/ZvCLAF_BrowserButton.h"
#include "lookandfeel/ZvButtonFaces.h"

namespace
{
    constexpr float minimumHorizontalScale = 0.3f;
}

void ZvCLAF_BrowserButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                 bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    ZvButtonFaces::drawFlatFace (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void ZvCLAF_BrowserButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto w = button.getWidth();
    const auto h = button.getHeight();
    const auto drop = (int) (textDropFactor * (float) h);

    g.setFont (getFontWithPointHeight (boldFace, textHeightFactor * (float) h));
    g.setColour (button.findColour (button.getState() == juce::Button::buttonDown ? juce::TextButton::textColourOnId
                                                                                  : juce::TextButton::textColourOffId));
    g.drawFittedText (button.getButtonText(), 0, drop, w, juce::jmax (0, h - drop), juce::Justification::centred, 1,
                      minimumHorizontalScale);
}
