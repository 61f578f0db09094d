#pragma once

#include <juce_graphics/juce_graphics.h>

/** Lengths in pixels taken as a fraction of another length, for the panels' layouts and the
    look-and-feels. The product is taken in single precision; the name says how it becomes a whole
    number, and each layout keeps the one its design was measured with, so that a change of rule
    moves no pixel. */
namespace ZvScale
{
    /** int(fraction × length): the product truncated toward zero. */
    inline int truncated (int length, float fraction) noexcept
    {
        return (int) (fraction * (float) length);
    }

    /** The product rounded to the nearest whole number (juce::roundToInt). */
    inline int rounded (int length, float fraction) noexcept
    {
        return juce::roundToInt (fraction * (float) length);
    }

    /** `area` less truncated(width, ofWidth) at its left and right and truncated(height, ofHeight)
        at its top and bottom; an inset that meets itself leaves no width or no height. */
    inline juce::Rectangle<int> insetTruncated (juce::Rectangle<int> area, float ofWidth, float ofHeight) noexcept
    {
        const auto x = truncated (area.getWidth(), ofWidth);
        const auto y = truncated (area.getHeight(), ofHeight);
        return { area.getX() + x, area.getY() + y, juce::jmax (0, area.getWidth() - 2 * x),
                 juce::jmax (0, area.getHeight() - 2 * y) };
    }
}
