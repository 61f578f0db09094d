#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Flat text buttons: the flat face of ZvButtonFaces (the button colour, the on colour while
    pressed, a light veil while the mouse is over, a frame when toggled) and the text centred in
    the bold face. The sequencer strip keeps
    the shared instance alive but attaches it to no control in this edition.

    One process-wide instance, held through juce::SharedResourcePointer. Message thread. */
class ZvCLAF_FlatButton2 : public ZvCLAF_Base
{
public:
    static constexpr float textPointPerHeight = 0.55f;

    ZvCLAF_FlatButton2() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_FlatButton2)
};
