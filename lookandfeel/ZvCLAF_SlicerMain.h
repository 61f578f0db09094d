#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** The editor's main look-and-feel: text buttons as a thin light frame that fills dark while
    pressed, with centred "Medium" text. A shared instance is the process-wide default while an
    editor is open (see ZvDefaultLookAndFeelHolder); the menu handler owns plain instances for
    its menus. Message thread. */
class ZvCLAF_SlicerMain : public ZvCLAF_Base
{
public:
    static constexpr juce::uint32 frameColour = 0xffcccccc;
    static constexpr juce::uint32 pressedFillColour = 0xff121212;
    static constexpr float frameThickness = 1.0f;
    static constexpr float textHeightFactor = 0.7f;

    ZvCLAF_SlicerMain() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The text colour comes from this look-and-feel's own text-button colours, never from the
        button's. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_SlicerMain)
};
