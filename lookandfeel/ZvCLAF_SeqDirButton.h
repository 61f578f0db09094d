#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the sequencer strip's six direction buttons: a light frame round an inner area in the
    button's on or off colour, with an arrow icon for the texts ">" and "<" and the text itself
    otherwise ("><1", "R1", ...) in the bold face. A selected button also gets an outline in its
    on colour. The whole face, text included, is drawn by drawButtonBackground.

    A plain member of each direction panel. Message thread. */
class ZvCLAF_SeqDirButton : public ZvCLAF_Base
{
public:
    static constexpr juce::uint32 frameColour = 0xffe1e1d6;
    static constexpr float insetPerHeight = 0.13f;
    static constexpr float arrowInsetPerHeight = 0.35f;
    static constexpr float textPointPerInnerHeight = 0.58f;
    static constexpr float selectedOutline = 2.0f;

    ZvCLAF_SeqDirButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    /** Draws nothing: the background has drawn the text. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_SeqDirButton)
};
