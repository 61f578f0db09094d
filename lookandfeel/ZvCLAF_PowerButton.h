#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the chainer's on/off button: a dark rounded frame around a bevelled face in the button's
    on or off colour, tinted while the mouse is over it, with the on/off icon in the on or off text
    colour. The button text is not shown.

    One process-wide instance; the background pass stores the rectangles the icon pass of the same
    button reads right after. Message thread. */
class ZvCLAF_PowerButton : public ZvCLAF_Base
{
public:
    static constexpr float marginPerHeight = 0.08f;
    static constexpr float cornerSize = 4.0f;

    ZvCLAF_PowerButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    juce::Rectangle<float> buttonBounds, frameArea, innerArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_PowerButton)
};
