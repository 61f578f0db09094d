#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the snapshot buttons and the chainer's section buttons: a rounded face (square where the
    button joins a neighbour) in the button's on or off colour, shaded while pressed or under the
    mouse, with an outline while under the mouse, and the text centred in the bold face. Buttons
    named "section" get larger text than the others. A disabled button shows a half-transparent
    face and no text. One process-wide instance, held through juce::SharedResourcePointer.
    Message thread. */
class ZvCLAF_PatternButton : public ZvCLAF_Base
{
public:
    static constexpr float sectionTextPerHeight = 0.85f;
    static constexpr float snapshotTextPerHeight = 0.6f;

    ZvCLAF_PatternButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_PatternButton)
};
