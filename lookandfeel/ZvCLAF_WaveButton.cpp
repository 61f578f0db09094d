#include "lookandfeel/ZvCLAF_WaveButton.h"

void ZvCLAF_WaveButton::drawButtonBackground (juce::Graphics&, juce::Button& button, const juce::Colour&, bool, bool)
{
    buttonBounds = button.getLocalBounds();
}

void ZvCLAF_WaveButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}
