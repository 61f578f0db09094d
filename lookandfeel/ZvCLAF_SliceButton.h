#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the slice picker's buttons: the on fill when toggled on, a frame in the off text colour
    under the mouse, and the button text ("Slice 5", "Random", "--------") centred. Message
    thread. */
class ZvCLAF_SliceButton : public ZvCLAF_Base
{
public:
    ZvCLAF_SliceButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    /** The button's bounds as drawn last. */
    juce::Rectangle<int> buttonBounds;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_SliceButton)
};
