#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the icon label at the left end of every step-grid row. The label's text (never shown)
    chooses the icon, compared exactly: "slice", "onoff", "div", "shape", "rev", "pitch", "prob",
    "atk", "gate", "lev" or "lock"; any other text draws only the background. The icon is filled
    in Label::textColourId over Label::backgroundColourId. Message thread; one shared instance
    serves every row, and its working members are overwritten by each paint. */
class ZvCLAF_StepParamSvgLabel : public ZvCLAF_Base
{
public:
    ZvCLAF_StepParamSvgLabel() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    juce::Rectangle<int> labelBounds;
    juce::Rectangle<float> iconArea;
    juce::Path iconPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_StepParamSvgLabel)
};
