/*
 * The centre is x plus half the width, rounded down for any non-negative width (x 10, width 5
 * gives 12). Comparing instead of subtracting keeps the result at -1, 0 or 1.
 */
#include "views/ComponentCentreXComparator.h"

int ComponentCentreXComparator::getCentreX (const juce::Component& component) noexcept
{
    return component.getX() + component.getWidth() / 2;
}

int ComponentCentreXComparator::compareElements (const juce::Component* first, const juce::Component* second) noexcept
{
    const auto a = getCentreX (*first);
    const auto b = getCentreX (*second);
    return a < b ? -1 : (b < a ? 1 : 0);
}
