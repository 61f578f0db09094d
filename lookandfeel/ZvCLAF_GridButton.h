#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the step grid's on/off toggles: an on step fills its cell, an off step is a smaller
    block centred in it; under the mouse the block has rounded corners. No text. Colours come
    from the button (TextButton::buttonOnColourId, TextButton::buttonColourId). Message thread. */
class ZvCLAF_GridButton : public ZvCLAF_Base
{
public:
    ZvCLAF_GridButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_GridButton)
};
