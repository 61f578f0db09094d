#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the step LEDs' numbers: the label's background, and its text centred in the label's
    text colour, as tall as the label. Message thread. */
class ZvCLAF_StepPosLabel : public ZvCLAF_Base
{
public:
    ZvCLAF_StepPosLabel() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_StepPosLabel)
};
