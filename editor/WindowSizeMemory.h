#pragma once

#include <juce_graphics/juce_graphics.h>

/** How the window's size is kept from one opening to the next in the settings' width, height and
    scale. A window opens at the base size times the stored scale; the stored width and height,
    when they are the size that scale stands for, give a reopened window exactly the size it was
    closed at (the scale of a dragged width, times the base width, can fall a pixel short of it,
    and the height of a dragged size follows the aspect ratio by rounding, not by truncation).
    Pure functions of their arguments. */
struct WindowSizeMemory
{
    /** base × scale, each single-precision product truncated toward zero. */
    static juce::Point<int> getSizeForScale (juce::Point<int> base, float scale);

    /** The stored width and height when each lies within one pixel of base × storedScale,
        otherwise getSizeForScale (base, storedScale). */
    static juce::Point<int> getOpeningSize (juce::Point<int> base, juce::Point<int> storedSize, float storedScale);

    /** The scale to store for a window of `size`: the stored scale while the window has the size
        that scale gives (a "Resize" item's factor stays exactly as chosen), otherwise the width
        over the base width. */
    static float getScaleToStore (juce::Point<int> base, juce::Point<int> size, float storedScale);
};
