/*
 * Paints a label as the info icon filled in light grey across its bounds, ignoring its text.
 */
#include "lookandfeel/ZvCLAF_InfoLabel.h"
#include "lookandfeel/ZvIconPaths.h"

namespace
{
    const juce::Colour iconColour { 0xffcccccc };
}

void ZvCLAF_InfoLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.setColour (iconColour);
    ZvIconDrawing::fill (g, ZvIcons::infoSvgData, label.getLocalBounds().toFloat());
}
