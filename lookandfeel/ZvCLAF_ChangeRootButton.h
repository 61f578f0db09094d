#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the file browser's "Change Root" and "Up" buttons: no body, a faint wash while the mouse
    is over one, a teal frame while one is toggled on; "Up" (and "Menu") as an icon, any other text
    as text. One process-wide instance, held through juce::SharedResourcePointer. Message thread. */
class ZvCLAF_ChangeRootButton : public ZvCLAF_Base
{
public:
    ZvCLAF_ChangeRootButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    static constexpr juce::uint32 hoverWash = 0x33ffffff;
    static constexpr juce::uint32 toggledFrame = 0xff539388;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_ChangeRootButton)
};
