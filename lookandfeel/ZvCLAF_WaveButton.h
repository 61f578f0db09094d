#pragma once

#include "lookandfeel/ZvCLAF_Base.h"
#include "views/ZvStepWaveData.h"

/** Draws the shape picker's buttons: "1" to "49" as shape icons 0 to 48 (37 to 49 being the
    empty-slot X), "50", "51" and "52" as the words "Random", "Table1" and "Table2"; a filled
    background that lightens under the mouse and a frame when on. Message thread. */
class ZvCLAF_WaveButton : public ZvCLAF_Base
{
public:
    ZvCLAF_WaveButton();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    /** The button's bounds as drawn last by drawButtonBackground. */
    juce::Rectangle<int> buttonBounds;
    ZvStepWaveData waveData;
    /** "1" to "100": the button text at position i shows shape icon i. */
    juce::StringArray itemTexts;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_WaveButton)
};
