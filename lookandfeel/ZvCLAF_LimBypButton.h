#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the output panel's limiter and effect-bypass buttons: a dark rounded frame around a
    bevelled face in the button's on or off colour, a tint while the mouse is over it, and the
    text in the on or off text colour; "Limiter" gets the on/off icon at its left.

    One process-wide instance serves both buttons. The inner rectangle is computed by the
    background pass and read by the text pass of the same button, which the framework paints
    right after. Message thread. */
class ZvCLAF_LimBypButton : public ZvCLAF_Base
{
public:
    static constexpr float marginPerHeight = 0.08f;
    static constexpr float minimumMargin = 1.0f;
    static constexpr float cornerSize = 4.0f;

    ZvCLAF_LimBypButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    juce::Rectangle<float> buttonBounds, innerArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_LimBypButton)
};
