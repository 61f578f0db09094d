/*
 * Paints tooltip labels through the shared single-line label drawer, passing this class's text
 * height factor.
 */
#include "lookandfeel/ZvCLAF_TooltipLabel.h"
#include "lookandfeel/ZvButtonFaces.h"

void ZvCLAF_TooltipLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    ZvButtonFaces::drawSingleLineLabel (g, label, textHeightFactor);
}
