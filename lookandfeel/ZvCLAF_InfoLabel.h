#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws a label as the info icon fitted to it; the label's text and background are not drawn.
    Message thread. */
class ZvCLAF_InfoLabel : public ZvCLAF_Base
{
public:
    ZvCLAF_InfoLabel() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_InfoLabel)
};
