#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** The footer's panel-select buttons: a flat fill in the button's on or off colour by toggle
    state, with centred "Bold" text in its on or off text colour; no frame, hover or pressed
    shading. Message thread. */
class ZvCLAF_PanelSelButton : public ZvCLAF_Base
{
public:
    static constexpr float textHeightFactor = 0.48f;

    ZvCLAF_PanelSelButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_PanelSelButton)
};
