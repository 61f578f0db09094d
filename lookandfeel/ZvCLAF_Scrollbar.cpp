/*
 * Paints a scroll bar by filling the whole component with its background, then filling and
 * outlining a pill-shaped thumb inset from the track. Both the thumb's alpha and its outline
 * contrast rise while the mouse is over the thumb or pressing it.
 */
#include "lookandfeel/ZvCLAF_Scrollbar.h"

namespace
{
    constexpr float thumbInsetPerThickness = 0.2f;
    constexpr float activeAlpha = 1.0f;
    constexpr float restingAlpha = 0.5f;
    constexpr float activeOutlineContrast = 0.25f;
    constexpr float restingOutlineContrast = 0.1f;
    constexpr float outlineThickness = 1.0f;
}

void ZvCLAF_Scrollbar::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                                      bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                      bool isMouseDown)
{
    g.fillAll (scrollbar.findColour (juce::ScrollBar::backgroundColourId));

    // With no thumb to show, only the background remains.
    if (thumbSize <= 0)
        return;

    // The inset is a fraction of the track's thickness and is the same on all sides. A
    // 10-pixel-wide vertical bar gets m = 2 and a 6-pixel-wide thumb with radius 3, giving fully
    // rounded ends.
    const auto m = thumbInsetPerThickness * (float) (isScrollbarVertical ? width : height);
    juce::Path thumb;

    if (isScrollbarVertical)
    {
        const auto thumbWidth = (float) width - 2.0f * m;
        // The thumb is inset at both ends along the track: size 50 starting at 20 spans 22 to 68.
        thumb.addRoundedRectangle ((float) x + m, (float) thumbStartPosition + m, thumbWidth, (float) thumbSize - 2.0f * m,
                                   thumbWidth * 0.5f);
    }
    else
    {
        const auto thumbHeight = (float) height - 2.0f * m;
        thumb.addRoundedRectangle ((float) thumbStartPosition + m, (float) y + m, (float) thumbSize - 2.0f * m, thumbHeight,
                                   thumbHeight * 0.5f);
    }

    const bool active = isMouseOver || isMouseDown;
    // The true argument lets the colour be found on a parent component when the scroll bar sets
    // none of its own.
    const auto colour = scrollbar.findColour (juce::ScrollBar::thumbColourId, true).withAlpha (active ? activeAlpha : restingAlpha);

    g.setColour (colour);
    g.fillPath (thumb);
    // contrasting shifts the fill colour toward black or white by the given amount, so the outline
    // differs from the fill.
    g.setColour (colour.contrasting (active ? activeOutlineContrast : restingOutlineContrast));
    g.strokePath (thumb, juce::PathStrokeType (outlineThickness));
}
