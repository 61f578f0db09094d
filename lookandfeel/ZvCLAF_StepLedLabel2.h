#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws a label as a block of its Label::backgroundColourId and nothing else: the step LEDs'
    moving highlight and the chainer's step LED. Message thread. */
class ZvCLAF_StepLedLabel2 : public ZvCLAF_Base
{
public:
    ZvCLAF_StepLedLabel2() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_StepLedLabel2)
};
