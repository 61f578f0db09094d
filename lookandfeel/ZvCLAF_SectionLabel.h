#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws section titles ("OUTPUT", "CHAINER"): the label's background framed by a 1-pixel line in
    its text colour, and the text centred on one line in the bold face. "OUTPUT" is sized to 0.62
    of the label height, "CHAINER" to 0.45; any other text keeps the label's own font. One
    process-wide instance, held through juce::SharedResourcePointer. Message thread. */
class ZvCLAF_SectionLabel : public ZvCLAF_Base
{
public:
    static constexpr float outputTextPerHeight = 0.62f;
    static constexpr float chainerTextPerHeight = 0.45f;

    ZvCLAF_SectionLabel() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_SectionLabel)
};
