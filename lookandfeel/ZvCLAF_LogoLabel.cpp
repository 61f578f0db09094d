#include "lookandfeel/ZvCLAF_LogoLabel.h"
#include "lookandfeel/ZvCLAF_TooltipLabel.h"

void ZvCLAF_LogoLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    ZvCLAF_TooltipLabel::drawSingleLineLabel (g, label, textHeightFactor);
}
