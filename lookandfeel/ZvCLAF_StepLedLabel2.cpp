/*
 * Paints a label as a solid block of its background colour, ignoring its text.
 */
#include "lookandfeel/ZvCLAF_StepLedLabel2.h"

void ZvCLAF_StepLedLabel2::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
}
