#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the output lock: a closed lock in the button's on colour while it is toggled on, an open
    lock in its off colour otherwise, fitted to the button. The button text is never drawn. One
    process-wide instance, held through juce::SharedResourcePointer. Message thread. */
class ZvCLAF_OutLockButton : public ZvCLAF_Base
{
public:
    ZvCLAF_OutLockButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_OutLockButton)
};
