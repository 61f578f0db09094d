#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Orders components left to right by the horizontal centre of their bounds (x + width div 2),
    in the form the framework's array sorting takes. */
struct ComponentCentreXComparator
{
    /** The horizontal centre of a component's bounds in its parent, in whole pixels. */
    static int getCentreX (const juce::Component& component) noexcept;

    /** Negative when `first` lies left of `second`, positive when right of it, 0 for one column. */
    static int compareElements (const juce::Component* first, const juce::Component* second) noexcept;
};
