#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the step grid's lock toggles: a padlock (closed when locked, open when not) at the left
    and a switch track at the right with "ON" or "OFF" and a knob at 83 % or 20 % of the track.
    A disabled toggle shows only the padlock's outline. Colours come from the button's
    TextButton colour ids. Message thread. */
class ZvCLAF_StepLockButton : public ZvCLAF_Base
{
public:
    ZvCLAF_StepLockButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_StepLockButton)
};
