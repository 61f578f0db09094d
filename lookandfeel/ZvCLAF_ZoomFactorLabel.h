#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the zoom-factor label: its background, and its text centred while it is not being
    edited. Message thread. */
class ZvCLAF_ZoomFactorLabel : public ZvCLAF_Base
{
public:
    ZvCLAF_ZoomFactorLabel() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_ZoomFactorLabel)
};
