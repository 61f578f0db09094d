#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** The button that opens the file browser: the flat face of ZvButtonFaces (the button's colour,
    its on colour while pressed, a faint white tint while the mouse is over it, a green frame while
    its toggle state is on) and centred "Bold" text. Message thread. */
class ZvCLAF_BrowserButton : public ZvCLAF_Base
{
public:
    static constexpr float textHeightFactor = 0.49f;

    ZvCLAF_BrowserButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The text turns to the button's on text colour only while the button is held down. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_BrowserButton)
};
