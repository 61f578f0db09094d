#pragma once

#include "lookandfeel/ZvCLAF_Base.h"
#include "views/ZvStepDivData.h"

/** Draws the division picker's buttons "1" to "8" as the division pattern icons 0 to 7,
    stretched to the button's inner area and stroked in the on or off text colour; the
    background is the pickers' face of ZvButtonFaces. Message thread. */
class ZvCLAF_DivButton : public ZvCLAF_Base
{
public:
    ZvCLAF_DivButton();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    /** The button's bounds as drawn last by drawButtonBackground. */
    juce::Rectangle<int> buttonBounds;
    ZvStepDivData divData;
    /** "1" to "8": the button text at position i shows division icon i. */
    juce::StringArray itemTexts;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_DivButton)
};
