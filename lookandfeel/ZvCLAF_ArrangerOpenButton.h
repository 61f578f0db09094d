#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** The sequencer strip's "In Order" and tools buttons (and the hidden "arranger" button): the
    button colour, its on colour while pressed or toggled, a slightly darker face while the mouse
    is over it, and centred text in the semi-bold face. The texts "rnd" and "arranger" are shown
    as "Rnd/SetAll/Rot/Dup" and as eight hyphens; any other text as it is.

    One process-wide instance, held through juce::SharedResourcePointer. Message thread. */
class ZvCLAF_ArrangerOpenButton : public ZvCLAF_Base
{
public:
    static constexpr float hoverDarkening = 0.12f;

    /** The text a button shows, and its point height as a fraction of the button height. */
    struct ShownText
    {
        juce::String text;
        float pointPerHeight;
    };

    ZvCLAF_ArrangerOpenButton() = default;

    static ShownText getShownText (const juce::String& buttonText);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_ArrangerOpenButton)
};
