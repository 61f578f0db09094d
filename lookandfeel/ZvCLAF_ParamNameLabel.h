#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws caption and hint labels: the label's background, then its text centred on one line in
    the bold face, in the label's text colour. The label's own justification and font are not
    used. One process-wide instance, held through juce::SharedResourcePointer by the panels that
    use it. Message thread. */
class ZvCLAF_ParamNameLabel : public ZvCLAF_Base
{
public:
    ZvCLAF_ParamNameLabel() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_ParamNameLabel)
};
