/*
 * Fills the info icon over the whole label in the class's iconColour, drawing no text.
 */
#include "lookandfeel/ZvCLAF_InfoSvgLabel.h"
#include "lookandfeel/ZvIconPaths.h"

void ZvCLAF_InfoSvgLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.setColour (juce::Colour (iconColour));
    ZvIconDrawing::fill (g, ZvIcons::infoSvgData, label.getLocalBounds().toFloat());
}
