/*
 * Paints the logo labels through the shared single-line label helper, passing the height factor.
 */
#include "lookandfeel/ZvCLAF_LogoLabel.h"
#include "lookandfeel/ZvButtonFaces.h"

void ZvCLAF_LogoLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    ZvButtonFaces::drawSingleLineLabel (g, label, textHeightFactor);
}
