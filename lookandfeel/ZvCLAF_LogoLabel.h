#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** The title and maker labels: the label's background, then its text on one line in the "Bold"
    face at 0.51 of the label height, in the label's colours and justification. Message thread. */
class ZvCLAF_LogoLabel : public ZvCLAF_Base
{
public:
    static constexpr float textHeightFactor = 0.51f;

    ZvCLAF_LogoLabel() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label& label) override { return label.getFont(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_LogoLabel)
};
