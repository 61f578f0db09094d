#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** The step tools' text buttons ("Rnd", "Reset", "Set", "<", ">", "Trig"): the button colour (its
    on colour while held down), a light veil of the button colour while the mouse is over it, and
    the text fitted in the bold face; "<" and ">" are drawn as chevrons filling the button.

    One process-wide instance, held through juce::SharedResourcePointer. Message thread. */
class ZvCLAF_RndRstButton : public ZvCLAF_Base
{
public:
    static constexpr float hoverBrightening = 0.5f;
    static constexpr juce::uint8 hoverAlpha = 0x59;
    static constexpr float textPointPerHeight = 0.6f;

    ZvCLAF_RndRstButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_RndRstButton)
};
