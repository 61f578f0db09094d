#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the zoom buttons as icons chosen by the button text: exactly "Up" gives the zoom-in
    icon, any other text the zoom-out icon. The text itself is never drawn. Message thread. */
class ZvCLAF_ScaleButton : public ZvCLAF_Base
{
public:
    ZvCLAF_ScaleButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_ScaleButton)
};
