#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** The sample-name label: the prefix "Sample File  :  " in the first quarter, and the label's
    text (the sample's name) centred in the rest, cut with an ellipsis when too long; colours from
    the label. The label's own justification is not used. Message thread. */
class ZvCLAF_SampleNameLabel : public ZvCLAF_Base
{
public:
    static constexpr const char* prefix = "Sample File  :  ";
    static constexpr float prefixWidthFactor = 0.25f;
    static constexpr float prefixHeightFactor = 0.72f;
    static constexpr float nameHeightFactor = 0.8f;
    static constexpr float nameBoxCorner = 2.0f;

    ZvCLAF_SampleNameLabel() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label& label) override { return label.getFont(); }

    /** The box the name is drawn in, for a label of the given size. */
    static juce::Rectangle<int> getNameBox (int width, int height);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_SampleNameLabel)
};
