#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the step grid's reverse toggles: a block in the on or off colour with the word "Rev"
    in the on or off text colour, whatever the button's own text. No hover effect. Message
    thread. */
class ZvCLAF_GridRevButton : public ZvCLAF_Base
{
public:
    ZvCLAF_GridRevButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_GridRevButton)
};
