#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the division picker's buttons "1" to "8" as the division pattern icons 0 to 7,
    stretched and stroked in the on or off text colour; background as the slice picker's.
    Message thread. */
class ZvCLAF_DivButton : public ZvCLAF_Base
{
public:
    ZvCLAF_DivButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    juce::Rectangle<int> buttonBounds;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_DivButton)
};
