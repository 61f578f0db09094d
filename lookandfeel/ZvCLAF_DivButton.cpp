#include "lookandfeel/ZvCLAF_DivButton.h"
#include "lookandfeel/ZvCLAF_SliceButton.h"

void ZvCLAF_DivButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool shouldDrawButtonAsHighlighted, bool)
{
    buttonBounds = button.getLocalBounds();
    ZvCLAF_SliceButton::drawPickerButtonBackground (g, button, shouldDrawButtonAsHighlighted);
}

void ZvCLAF_DivButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}
