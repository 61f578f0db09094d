#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the file browser's "Preview" and "Load" buttons: a flat body with a darker lip along the
    bottom, a play icon ("Preview") or a disk icon (any other text) on the left and the text on the
    right; a disabled button dims its icon and text. A plain member of the browser. Message
    thread. */
class ZvCLAF_BrowserFlatButton : public ZvCLAF_Base
{
public:
    ZvCLAF_BrowserFlatButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    static constexpr juce::uint32 enabledIcon = 0xaaffffff;
    static constexpr juce::uint32 disabledIcon = 0x33ffffff;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_BrowserFlatButton)
};
