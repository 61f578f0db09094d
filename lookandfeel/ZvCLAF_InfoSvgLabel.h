#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** The info label at the left end of the tooltip line: the info icon fitted to the label, in a
    light grey; no background and no text. Message thread. */
class ZvCLAF_InfoSvgLabel : public ZvCLAF_Base
{
public:
    static constexpr juce::uint32 iconColour = 0xffcccccc;

    ZvCLAF_InfoSvgLabel() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_InfoSvgLabel)
};
