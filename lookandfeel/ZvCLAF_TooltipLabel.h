#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** The tooltip line: the label's background, then its text on one line in the "Bold" face at
    0.88 of the label height, in the label's text colour and justification. Message thread. */
class ZvCLAF_TooltipLabel : public ZvCLAF_Base
{
public:
    static constexpr float textHeightFactor = 0.88f;

    ZvCLAF_TooltipLabel() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label& label) override { return label.getFont(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_TooltipLabel)
};
