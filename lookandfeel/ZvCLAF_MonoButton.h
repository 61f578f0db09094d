#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** The sequencer strip's "Mono" switch: the on or off button colour by toggle state, a light veil
    while the mouse is over it, and the text centred in the semi-bold face in the matching text
    colour.

    One process-wide instance, held through juce::SharedResourcePointer. Message thread. */
class ZvCLAF_MonoButton : public ZvCLAF_Base
{
public:
    static constexpr juce::uint32 hoverVeil = 0x33ffffff;
    static constexpr float textPointPerHeight = 0.6f;

    ZvCLAF_MonoButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_MonoButton)
};
