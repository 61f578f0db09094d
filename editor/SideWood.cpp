/*
 * Fills its bounds and draws one vertical line on the edge chosen at construction.
 */
#include "editor/SideWood.h"

SideWood::SideWood (bool lineOnRightEdge, juce::Colour fill, juce::Colour line)
    : lineOnRight (lineOnRightEdge), fillColour (fill), lineColour (line)
{
}

void SideWood::resized()
{
    localBounds = getLocalBounds();
    localBoundsF = localBounds.toFloat();
}

void SideWood::paint (juce::Graphics& g)
{
    g.setColour (fillColour);
    g.fillRect (localBounds);

    // On the right, x is the right edge itself, so part of the line's width falls outside the
    // bounds.
    const auto x = lineOnRight ? localBoundsF.getRight() : localBoundsF.getX();
    g.setColour (lineColour);
    g.drawLine (x, localBoundsF.getY(), x, localBoundsF.getBottom(), lineThickness);
}
