#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws text buttons as an outline with their text fitted inside; "On/Off" shows as "ON" or
    "OFF" by the toggle state. A disabled button shows only a faint outline. Message thread. */
class ZvCLAF_FlatButton : public ZvCLAF_Base
{
public:
    ZvCLAF_FlatButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_FlatButton)
};
