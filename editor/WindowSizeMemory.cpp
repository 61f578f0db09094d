/*
 * Turns a stored scale and size into the size a window opens at, and a window's size back into the
 * scale to store, so a reopened window keeps its closed size.
 */
#include "editor/WindowSizeMemory.h"
#include "lookandfeel/ZvScale.h"

juce::Point<int> WindowSizeMemory::getSizeForScale (juce::Point<int> base, float scale)
{
    return { ZvScale::truncated (base.x, scale), ZvScale::truncated (base.y, scale) };
}

juce::Point<int> WindowSizeMemory::getOpeningSize (juce::Point<int> base, juce::Point<int> storedSize, float storedScale)
{
    // Written this way round, a scale that is not a number never takes the stored size.
    const auto isNear = [storedScale] (int stored, int baseLength)
    {
        // For example, a base of 800 at scale 1.25 gives 1000, so a stored 1000 is kept and a
        // stored 1002 is not.
        return std::abs ((double) stored - (double) baseLength * (double) storedScale) < 1.0;
    };

    if (isNear (storedSize.x, base.x) && isNear (storedSize.y, base.y))
        return storedSize;

    return getSizeForScale (base, storedScale);
}

float WindowSizeMemory::getScaleToStore (juce::Point<int> base, juce::Point<int> size, float storedScale)
{
    if (std::isfinite (storedScale) && size == getSizeForScale (base, storedScale))
        return storedScale;

    return (float) size.x / (float) base.x;
}
