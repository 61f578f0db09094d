#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A decorative strip along the left or right edge of the window: a flat fill with a thin dark
    line along the edge that faces the window's content. Message thread. */
class SideWood : public juce::Component
{
public:
    static constexpr float lineThickness = 1.3f;

    SideWood (bool lineOnRightEdge, juce::Colour fill, juce::Colour line);

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Rectangle<int> localBounds;
    juce::Rectangle<float> localBoundsF;
    bool lineOnRight;
    juce::Colour fillColour, lineColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SideWood)
};
