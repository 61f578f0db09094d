#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws a label as a frame in its Label::backgroundColourId, a quarter of its height thick
    (at least 2 pixels); no fill, no text. The grid panel's column frame. Message thread. */
class ZvCLAF_StepLedLabel : public ZvCLAF_Base
{
public:
    ZvCLAF_StepLedLabel() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_StepLedLabel)
};
